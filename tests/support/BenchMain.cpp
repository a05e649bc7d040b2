/*
 * Runs the registered benchmarks with a QApplication alive; the inner block destroys it before the
 * temporary test folder is removed.
 */
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/gdi/FontAliases.h"

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  velmora::test::PrepareTestEnvironment();
  benchmark::Initialize(&argc, argv);
  {
    QApplication app(argc, argv);
    platform::UseInterfaceFont();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  velmora::test::CleanupTestEnvironment();
  return 0;
}
