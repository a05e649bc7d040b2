#include <QApplication>

#include "platform/gdi/FontAliases.h"
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

namespace {

QtMessageHandler g_qtDefaultHandler = nullptr;

// A Qt warning is a fault of the code under test (an editor closed twice, a connection to a missing slot …):
// it fails the test that caused it, and is still printed.
void FailOnQtWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_qtDefaultHandler) g_qtDefaultHandler(type, context, message);
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // The offscreen platform has no window manager to pass size hints to.
  if (message.contains(QLatin1String("This plugin does not support"))) return;
  if (velmora::test::TakeExpectedQtWarning()) return;
  // The PostgreSQL driver cannot free a prepared statement inside a transaction that a refused write aborted
  // (the tests of refused writes); the rollback that follows ends the transaction.
  if (message.startsWith(QLatin1String("Unable to free statement: ERROR:  current transaction is aborted"))) return;
  ADD_FAILURE() << "Qt warning: " << message.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  velmora::test::PrepareTestEnvironment();
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    QApplication app(argc, argv);
    platform::UseInterfaceFont();
    g_qtDefaultHandler = qInstallMessageHandler(FailOnQtWarnings);
    result = RUN_ALL_TESTS();
    qInstallMessageHandler(g_qtDefaultHandler);
  }
  velmora::test::CleanupTestEnvironment();
  return result;
}
