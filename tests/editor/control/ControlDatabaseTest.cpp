// The data import of the control by DISPID: the dialog opens modally for the control's view.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/editor/control/ControlHost.h"

namespace pellon::test {
namespace {

constexpr int kOnImportOutData = 131;
constexpr int kSetFileProtectType = 64;

TEST(ControlDatabase, OnImportOutDataOpensTheImportDialogUnlessTheDocumentIsProtected) {
  HostedControl control;
  QString caption;
  QTimer::singleShot(0, [&caption] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      caption = dialog->windowTitle();
      dialog->reject();
    }
  });
  control.Call(kOnImportOutData);
  EXPECT_EQ(caption, QStringLiteral("灌入数据"));

  control.Call(kSetFileProtectType, {platform::Variant(short{1})});
  caption.clear();
  bool opened = false;
  QTimer::singleShot(0, [&opened] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      dialog->reject();
    }
  });
  control.Call(kOnImportOutData);
  QApplication::processEvents();
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace pellon::test
