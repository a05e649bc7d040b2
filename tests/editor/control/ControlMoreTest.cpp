// The control's foot-text methods of round seals by dispatch identifier, on a real seal in the control's view.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Seal.h"
#include "editor/model/CellText.h"
#include "editor/tables/TableCell.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

enum Dispid : int {
  kCreateTableFrame = 34,
  kNewRectangle = 50,
  kGetTableCellText = 262,
  kSetCurObjName = 294,
  kSetTableCellFormula = 459,
  kStopComputeFormula = 461,
  kIsStopComputeFormula = 462,
  kSetTransparenceColor = 464,
  kSetBotFootString1 = 567,
  kSetBotFootString2 = 568,
};

Variant S(const std::string& text) { return Variant(text); }
Variant I2(int value) { return Variant(static_cast<short>(value)); }

class ControlMore : public InProcessControlTest {
 protected:
  // A round seal named "Round" in the current page.
  CSeal* MakeSeal() {
    CTableView* view = control->View();
    auto* seal = new CSeal(view, CRect(100, 100, 490, 490));
    seal->Create(view, platform::Utf8ToCp936("人民医院"), 0);
    seal->SetObjName("Round");
    view->AddObjToCurPage(seal);
    return seal;
  }
};

// A table of one row and two columns whose second cell doubles the first.
class ControlFormulaStop : public InProcessControlTest {
 protected:
  void SetUp() override {
    InProcessControlTest::SetUp();
    if (HasFatalFailure()) return;
    table = Call(kCreateTableFrame, {I2(1), I2(2), I2(50), I2(200), Variant(100), Variant(100)}).Str();
    ASSERT_FALSE(table.empty());
    ASSERT_TRUE(Call(kSetTableCellFormula, {S(table), I2(0), I2(1), S("=A1*2")}).ToBool());
  }
  // Types a value into the first cell as the user's edit does, with the change announced to the formulas.
  void TypeFirst(const std::string& text) {
    CTableCell* cell = control->FindTableCell(table, 0, 0);
    ASSERT_NE(cell, nullptr);
    std::string cells = text;
    ToCharCellText(cells, false);
    cell->SetTextKeepAttrib(control->View(), cells);
  }
  std::string Doubled() { return Call(kGetTableCellText, {S(table), I2(0), I2(1)}).Str(); }

  std::string table;
};

TEST_F(ControlFormulaStop, FlagStartsOffAndFormulasFollowTheirCells) {
  EXPECT_FALSE(Call(kIsStopComputeFormula).ToBool());
  TypeFirst("21");
  EXPECT_EQ(Doubled(), "42");
}

TEST_F(ControlFormulaStop, StoppedFormulasKeepTheirValueUntilTheNextChangeAfterRestart) {
  TypeFirst("5");
  ASSERT_EQ(Doubled(), "10");
  Call(kStopComputeFormula, {Variant(true)});
  EXPECT_TRUE(Call(kIsStopComputeFormula).ToBool());
  TypeFirst("7");
  EXPECT_EQ(Doubled(), "10");
  // Letting formulas run again computes nothing at the call itself.
  Call(kStopComputeFormula, {Variant(false)});
  EXPECT_FALSE(Call(kIsStopComputeFormula).ToBool());
  EXPECT_EQ(Doubled(), "10");
  TypeFirst("8");
  EXPECT_EQ(Doubled(), "16");
}

TEST_F(ControlMore, FootTextsOfARoundSealByName) {
  CSeal* seal = MakeSeal();
  struct Case {
    int dispid;
    const char* text;
    std::function<std::string()> read;
  };
  const std::vector<Case> cases = {
      {kSetBotFootString1, "护理部专用", [&] { return seal->GetFootText1(); }},
      {kSetBotFootString2, "2026年", [&] { return seal->GetFootText2(); }},
  };
  for (const Case& c : cases) {
    Call(c.dispid, {S("round"), S(c.text)});
    EXPECT_EQ(platform::Cp936ToUtf8(c.read()), c.text) << c.dispid;
  }
  // The two foot texts are separate: the first is unchanged by the second.
  EXPECT_EQ(platform::Cp936ToUtf8(seal->GetFootText1()), "护理部专用");
  // An empty text takes the foot text away.
  Call(kSetBotFootString1, {S("Round"), S("")});
  EXPECT_EQ(seal->GetFootText1(), "");
  EXPECT_EQ(platform::Cp936ToUtf8(seal->GetFootText2()), "2026年");
}

TEST_F(ControlMore, FootTextsLeaveOtherObjectsAndUnknownNamesAlone) {
  CSeal* seal = MakeSeal();
  Call(kNewRectangle, {Variant(100), Variant(600), Variant(500), Variant(700)});
  Call(kSetCurObjName, {S("Box")});
  Call(kSetBotFootString1, {S("Box"), S("x")});
  Call(kSetBotFootString2, {S("nobody"), S("y")});
  EXPECT_EQ(seal->GetFootText1(), "");
  EXPECT_EQ(seal->GetFootText2(), "");
  EXPECT_NE(control->FindObjByName("Box", nullptr), nullptr);
}

TEST_F(ControlMore, TransparentColourOfANamedPictureFrame) {
  CTableView* view = control->View();
  auto* image = new CFrameImage(control->Document(), CRect(100, 100, 400, 400), nullptr);
  image->SetObjName("Emblem");
  view->AddObjToCurPage(image);
  const COLORREF before = image->m_transparentColor;
  Call(kSetTransparenceColor, {S("emblem"), Variant(0x00FF00)});
  EXPECT_EQ(image->m_transparentColor, 0x00FF00u);
  // Other objects, unknown names and the dialog request change nothing.
  MakeSeal();
  Call(kSetTransparenceColor, {S("Round"), Variant(0x0000FF)});
  Call(kSetTransparenceColor, {S("nobody"), Variant(0x0000FF)});
  Call(kSetTransparenceColor, {S("Emblem"), Variant(1)});
  EXPECT_EQ(image->m_transparentColor, 0x00FF00u);
  EXPECT_NE(before, 0x00FF00u);
  EXPECT_EQ(control->m_defaultTransparentColor, 0xFFFFFFu);
}

TEST_F(ControlMore, EmptyNameSetsTheDefaultTransparentColour) {
  EXPECT_EQ(control->m_defaultTransparentColor, 0xFFFFFFu);
  Call(kSetTransparenceColor, {S(""), Variant(0x123456)});
  EXPECT_EQ(control->m_defaultTransparentColor, 0x123456u);
  Call(kSetTransparenceColor, {S(""), Variant(1)});
  EXPECT_EQ(control->m_defaultTransparentColor, 0x123456u);
}

}  // namespace
}  // namespace pellon::test
