// The data import of the control by DISPID: the dialog opens modally for the control's view.

#include <QDialog>
#include <gtest/gtest.h>

#include <vector>

#include "editor/ui/ModalRun.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

constexpr int kOnImportOutData = 131;
constexpr int kSetFileProtectType = 64;

class ControlDatabase : public InProcessControlTest {};

TEST_F(ControlDatabase, OnImportOutDataOpensTheImportDialogUnlessTheDocumentIsProtected) {
  std::vector<QString> shown;
  const ModalResponder previous = SetModalResponder([&shown](QDialog& dialog) {
    shown.push_back(dialog.windowTitle());
    return platform::IDCANCEL;
  });
  Call(kOnImportOutData);
  EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("灌入数据")});

  Call(kSetFileProtectType, {platform::Variant(short{1})});
  shown.clear();
  Call(kOnImportOutData);
  SetModalResponder(previous);
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace pellon::test
