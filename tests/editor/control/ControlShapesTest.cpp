// The control's drawing-object methods by dispatch identifier: shapes made at given places, the selection,
// names, rectangles, locks, text wrap, text frames, rectangular seals, the pen and folders.

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/model/DrawTool.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Rectangle.h"
#include "editor/drawing/Seal.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// These numbers are what Call passes as the dispatch identifier, so each must equal the control's
// own number for that method. The enum is unscoped on purpose: its values convert to int where
// Call and CreateCase::dispid take one. Methods reached through CallByName need no entry here.
enum Dispid : int {
  kCreateTableFrame = 34,
  kNewTextFrame = 47,
  kNewLine = 48,
  kNewCircle = 49,
  kNewRectangle = 50,
  kNewRoundRectangle = 51,
  kNewEllipse = 52,
  kSetFileProtectType = 64,
  kLockSelObj = 205,
  kIsLockSelObj = 206,
  kGetObjectLeft = 289,
  kGetObjectTop = 290,
  kGetObjectWidth = 291,
  kGetObjectHeight = 292,
  kChangeObjectName = 293,
  kSetCurObjName = 294,
  kGetSelObjCount = 296,
  kEmptySelectObject = 299,
  kGetCurObjectType = 313,
  kGetRectangleSealID = 345,
  kRenameObjName = 347,
  kGetRectSealString = 400,
  kSetRectSealString = 401,
  kGetTextFrameString = 408,
  kGetTableCellName = 411,
  kSetTableCellName = 410,
  kSetPenColor = 448,
  kGetPenColor = 449,
  kGetPenWidth = 450,
  kSetPenWidth = 451,
  kAdjustTextFrameHeight = 488,
  kSetCurObjRoundType = 507,
  kGetCurObjRoundType = 508,
  kCreateDirectory = 576,
  kGetSealID = 287,
  kGetSealPassword = 288,
  kGetRectangleSealPassword = 346,
  kSetBase64DocString = 556,
  kGetBase64DocString = 557,
  kSetTopSealString = 565,
  kSetBotSealString = 566,
};

// Text goes to the control as UTF-8 and comes back so, while the drawing objects hold it in code
// page 936. Tests that read an object directly therefore convert with Utf8ToCp936 or Cp936ToUtf8
// before they compare.
Variant S(const std::string& text) { return Variant(text); }
// Narrows to short, so only values from -32768 to 32767 arrive unchanged. Which of I2 and I4 is
// used sets the variant's type, not just its value.
Variant I2(int value) { return Variant(static_cast<short>(value)); }
Variant I4(int value) { return Variant(value); }

class ControlShapes : public InProcessControlTest {
 protected:
  // The pointer is borrowed from the view and follows the selection. After another object is
  // created it names that one, so ask again instead of keeping an earlier result.
  CBasicObj* Selected() { return control->View()->GetFirstSelObj(); }
  // A rectangle from (100, 200) to (500, 300), named.
  void MakeNamedRectangle(const std::string& name) {
    // The four numbers are two corners, not a corner and a size: the rectangle is 500 - 100 = 400
    // wide and 300 - 200 = 100 high.
    Call(kNewRectangle, {I4(100), I4(200), I4(500), I4(300)});
    // The name goes to the current selection, which works because creation has just selected the
    // new rectangle.
    Call(kSetCurObjName, {S(name)});
  }
};

// One creation call and what must be selected after it. isKind gets the selected object after the
// null check, and rect is the rectangle expected in the end, not the arguments as given.
struct CreateCase {
  const char* what;
  int dispid;
  std::vector<Variant> args;
  std::function<bool(CBasicObj*)> isKind;
  CRect rect;
};

TEST_F(ControlShapes, CreatedObjectsAreSelectedAloneWhereAsked) {
  // The shapes take two opposite corners, but the text frame takes a corner and a size: 50, 60,
  // 400, 100 ends at 50 + 400 = 450 and 60 + 100 = 160.
  const std::vector<CreateCase> cases = {
      {"rectangle", kNewRectangle, {I4(100), I4(200), I4(500), I4(400)},
       [](CBasicObj* o) { return dynamic_cast<CRectangle*>(o) != nullptr; }, CRect(100, 200, 500, 400)},
      {"ellipse", kNewEllipse, {I4(10), I4(20), I4(300), I4(200)},
       [](CBasicObj* o) {
         // Ellipse and rounded rectangle share the class CDrawRect, so the cast alone can't tell
         // them apart and m_kind has to be checked too.
         auto* shape = dynamic_cast<CDrawRect*>(o);
         return shape != nullptr && shape->m_kind == CDrawRect::kEllipse;
       },
       CRect(10, 20, 300, 200)},
      {"rounded rectangle", kNewRoundRectangle, {I4(10), I4(20), I4(300), I4(200), I4(30), I4(40)},
       [](CBasicObj* o) {
         auto* shape = dynamic_cast<CDrawRect*>(o);
         // The last two arguments, 30 and 40, end up as x and y of m_corner.
         return shape != nullptr && shape->m_kind == CDrawRect::kRoundRect && shape->m_corner == CPoint(30, 40);
       },
       CRect(10, 20, 300, 200)},
      {"text frame", kNewTextFrame, {I4(50), I4(60), I4(400), I4(100), S("主诉")},
       [](CBasicObj* o) {
         auto* frame = dynamic_cast<CTextFrame*>(o);
         return frame != nullptr && frame->GetPlainText() == platform::Utf8ToCp936("主诉");
       },
       CRect(50, 60, 450, 160)},
  };
  for (const CreateCase& c : cases) {
    Call(c.dispid, c.args);
    // Nothing clears the selection between cases, so a count of 1 shows that each creation drops
    // the object selected before it.
    EXPECT_EQ(Call(kGetSelObjCount).ToI4(), 1) << c.what;
    ASSERT_NE(Selected(), nullptr) << c.what;
    EXPECT_TRUE(c.isKind(Selected())) << c.what;
    EXPECT_EQ(Selected()->GetRect(), c.rect) << c.what;
  }
}

TEST_F(ControlShapes, LinesAndArcsKeepTheirGivenShape) {
  Call(kNewLine, {I4(0), I4(0), I4(300), I4(100)});
  EXPECT_NE(dynamic_cast<CArrowLine*>(Selected()), nullptr);
  // Centre and radius go in as 32-bit numbers, the two angles and the arc kind as 16-bit ones; the
  // angles are kept as given, 30 and 120.
  Call(kNewCircle, {I4(500), I4(500), I4(100), I2(30), I2(120), I2(1)});
  auto* circle = dynamic_cast<CCircle*>(Selected());
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->m_startAngle, 30);
  EXPECT_EQ(circle->m_endAngle, 120);
  EXPECT_EQ(circle->m_arcKind, 1);
}

TEST_F(ControlShapes, KindsOfTheFirstSelectedObject) {
  // 0 is the answer with nothing selected and also for a plain rectangle below, so it can't serve
  // as a test for an empty selection; kGetSelObjCount does that.
  EXPECT_EQ(Call(kGetCurObjectType).ToI4(), 0);
  Call(kNewTextFrame, {I4(50), I4(60), I4(400), I4(100), S("")});
  EXPECT_EQ(Call(kGetCurObjectType).ToI4(), 1);
  Call(kCreateTableFrame, {I2(1), I2(1), I2(50), I2(100), I4(100), I4(900)});
  EXPECT_EQ(Call(kGetCurObjectType).ToI4(), 2);
  Call(kNewRectangle, {I4(100), I4(200), I4(500), I4(400)});
  EXPECT_EQ(Call(kGetCurObjectType).ToI4(), 0);
  Call(kEmptySelectObject);
  EXPECT_EQ(Call(kGetSelObjCount).ToI4(), 0);
}

TEST_F(ControlShapes, RectanglesOfNamedObjects) {
  MakeNamedRectangle("Box");
  // The name was given as "Box" and is looked up as "box": upper and lower case don't matter here.
  EXPECT_EQ(Call(kGetObjectLeft, {S("box")}).ToI4(), 100);
  EXPECT_EQ(Call(kGetObjectTop, {S("Box")}).ToI4(), 200);
  EXPECT_EQ(Call(kGetObjectWidth, {S("Box")}).ToI4(), 400);
  EXPECT_EQ(Call(kGetObjectHeight, {S("Box")}).ToI4(), 100);
  // An unknown name answers 0 and raises no error, so the host can't tell it from a real measure
  // of 0.
  EXPECT_EQ(Call(kGetObjectWidth, {S("none")}).ToI4(), 0);

}

// The position setters answer FALSE once the change is made and TRUE when nothing was applied.
TEST_F(ControlShapes, PositionSettersAnswerZeroWhenApplied) {
  MakeNamedRectangle("Box");
  struct Case {
    const char* method;
    int value;
    bool nothingApplied;
    CRect rect;
  };
  // The cases build on one another and must stay in order. Left 1000 keeps the width of 400, so
  // the right edge becomes 1400; top 500 keeps the height of 100. In the overflow cases the far
  // edge is what fails: with a height of 40, a top of the largest int - 20 would put the bottom 20
  // past it.
  const Case cases[] = {
      {"SetObjectLeft", 1000, false, CRect(1000, 200, 1400, 300)},
      {"SetObjectTop", 500, false, CRect(1000, 500, 1400, 600)},
      {"SetObjectWidth", 250, false, CRect(1000, 500, 1250, 600)},
      {"SetObjectHeight", 40, false, CRect(1000, 500, 1250, 540)},
      {"SetObjectWidth", 0, true, CRect(1000, 500, 1250, 540)},
      {"SetObjectHeight", -5, true, CRect(1000, 500, 1250, 540)},
      // An edge beyond the numbers a rectangle holds: nothing is applied.
      {"SetObjectTop", std::numeric_limits<int>::max() - 20, true, CRect(1000, 500, 1250, 540)},
      {"SetObjectLeft", std::numeric_limits<int>::max() - 100, true, CRect(1000, 500, 1250, 540)},
      {"SetObjectWidth", std::numeric_limits<int>::max(), true, CRect(1000, 500, 1250, 540)},
      {"SetObjectHeight", std::numeric_limits<int>::max() - 400, true, CRect(1000, 500, 1250, 540)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallByName(c.method, {S("box"), I4(c.value)}).ToBool(), c.nothingApplied) << c.method << " " << c.value;
    // Checked after refused calls as well, so a setter that changes the rectangle and then reports
    // failure is caught.
    EXPECT_EQ(Selected()->GetRect(), c.rect) << c.method << " " << c.value;
  }
  for (const char* method : {"SetObjectLeft", "SetObjectTop", "SetObjectWidth", "SetObjectHeight"}) {
    EXPECT_TRUE(CallByName(method, {S("none"), I4(5)}).ToBool()) << method;
    // An empty name answers FALSE, the reverse of an unknown name. Only the answer is fixed here;
    // the rectangle isn't read again.
    EXPECT_FALSE(CallByName(method, {S(""), I4(5)}).ToBool()) << method;
  }
}

TEST_F(ControlShapes, TablesKeepTheirPlace) {
  // Creation returns the table's name, which the setters below need.
  const std::string table = Call(kCreateTableFrame, {I2(1), I2(1), I2(50), I2(100), I4(100), I4(100)}).Str();
  const CRect before = Selected()->GetRect();
  for (const char* method : {"SetObjectLeft", "SetObjectTop", "SetObjectWidth", "SetObjectHeight"}) {
    // TRUE means nothing was applied. 900 is an ordinary value that a rectangle would accept, so
    // the refusal comes from the object being a table.
    EXPECT_TRUE(CallByName(method, {S(table), I4(900)}).ToBool()) << method;
    EXPECT_EQ(Selected()->GetRect(), before) << method;
  }
}

TEST_F(ControlShapes, NamesChangeOnObjectsAndOnCells) {
  MakeNamedRectangle("Box");
  // An empty new name is refused and the old one stays, which the next call relies on to find
  // "Box".
  EXPECT_FALSE(Call(kChangeObjectName, {S("Box"), S("")}).ToBool());
  ASSERT_TRUE(Call(kChangeObjectName, {S("Box"), S("Frame")}).ToBool());
  EXPECT_EQ(Call(kGetObjectLeft, {S("Frame")}).ToI4(), 100);

  const std::string table = Call(kCreateTableFrame, {I2(1), I2(2), I2(50), I2(100), I4(100), I4(900)}).Str();
  // Row and column count from 0, so 0, 1 is the second cell of this table of one row and two
  // columns.
  Call(kSetTableCellName, {S(table), I2(0), I2(1), S("temp")});
  // The rename gets no table name: it finds the cell by the cell's own name.
  ASSERT_TRUE(Call(kRenameObjName, {S("temp"), S("temperature")}).ToBool());
  EXPECT_EQ(Call(kGetTableCellName, {S(table), I2(0), I2(1)}).Str(), "temperature");
  EXPECT_FALSE(Call(kRenameObjName, {S("nobody"), S("x")}).ToBool());
}

// Naming objects in turn selects them together; a name already selected or not found changes nothing.
TEST_F(ControlShapes, SelectObjectAddsToTheSelection) {
  MakeNamedRectangle("r1");
  Call(kNewEllipse, {I4(600), I4(200), I4(900), I4(400)});
  Call(kSetCurObjName, {S("e1")});
  // The ellipse is still selected from its creation; without this the counts below wouldn't start
  // from 0.
  CallByName("EmptySelectObject");
  ASSERT_EQ(CallByName("GetSelObjCount").ToI4(), 0);
  // The second "r1" answers true while the count stays 2: the result says that the name was found,
  // not that the selection grew.
  const struct {
    const char* name;
    bool found;
    int count;
  } steps[] = {{"r1", true, 1}, {"e1", true, 2}, {"r1", true, 2}, {"nobody", false, 2}};
  for (const auto& step : steps) {
    EXPECT_EQ(CallByName("SelectObject", {S(step.name)}).ToBool(), step.found) << step.name;
    EXPECT_EQ(CallByName("GetSelObjCount").ToI4(), step.count) << step.name;
  }
  CWorkForm* form = control->WorkForm();
  for (const char* name : {"r1", "e1"}) {
    // The count can't say which objects are selected, so both are looked up on the first page and
    // checked one by one.
    EXPECT_TRUE(control->View()->IsSelected(form->GetPage(0)->FindObjByName(name))) << name;
  }
}

TEST_F(ControlShapes, SelectionLocksOnlyWithoutProtection) {
  Call(kNewRectangle, {I4(100), I4(200), I4(500), I4(400)});
  Call(kLockSelObj, {Variant(true)});
  EXPECT_TRUE(Call(kIsLockSelObj).ToBool());
  Call(kLockSelObj, {Variant(false)});
  EXPECT_FALSE(Call(kIsLockSelObj).ToBool());
  // The object has to be unlocked before protection is set. Were it still locked, the last check
  // couldn't show that the lock call had no effect.
  Call(kSetFileProtectType, {I2(1)});
  Call(kLockSelObj, {Variant(true)});
  EXPECT_FALSE(Call(kIsLockSelObj).ToBool());
}

TEST_F(ControlShapes, WrapTypeOfTheSelectedObject) {
  Call(kNewRectangle, {I4(100), I4(200), I4(500), I4(400)});
  Call(kSetCurObjRoundType, {I2(2)});
  EXPECT_EQ(Call(kGetCurObjRoundType).ToI4(), 2);
  // 6 is not accepted, and the 2 set before it stays in force.
  Call(kSetCurObjRoundType, {I2(6)});
  EXPECT_EQ(Call(kGetCurObjRoundType).ToI4(), 2);
}

TEST_F(ControlShapes, TextFrameGrowsToItsText) {
  // A height of 20 is too little for these four lines, which gives the adjustment something to do.
  Call(kNewTextFrame, {I4(50), I4(60), I4(400), I4(20), S("第一行\r\n第二行\r\n第三行\r\n第四行")});
  Call(kSetCurObjName, {S("Note")});
  EXPECT_EQ(Call(kGetTextFrameString, {S("Note")}).Str().find("第一行"), 0u);
  ASSERT_TRUE(Call(kAdjustTextFrameHeight, {S("Note")}).ToBool());
  auto* frame = dynamic_cast<CTextFrame*>(Selected());
  ASSERT_NE(frame, nullptr);
  EXPECT_GT(frame->GetRect().Height(), 20);
  // Rows are measured from the frame's own top, not the page's, so the bottom of the last row is
  // directly the height needed.
  EXPECT_EQ(frame->GetRect().Height(), frame->Rows().back()->GetRect().bottom);

  MakeNamedRectangle("Box");
  EXPECT_FALSE(Call(kAdjustTextFrameHeight, {S("Box")}).ToBool());
  EXPECT_EQ(Call(kGetTextFrameString, {S("Box")}).Str(), "");
}

TEST_F(ControlShapes, RectangularSealTextAndMark) {
  auto* seal = new CRectSeal(control->Document(), CRect(100, 100, 600, 300), platform::Utf8ToCp936("护理部"));
  seal->m_mark = 4711;
  seal->SetObjName("Seal1");
  // The seal is built directly, not through a creation call, so it must be put on the page before
  // the control can find it by name. The test doesn't delete it afterwards.
  control->View()->AddObjToCurPage(seal);
  control->View()->SelectObj(seal, false);
  // The same number as for a text frame; a round seal answers 4.
  EXPECT_EQ(Call(kGetCurObjectType).ToI4(), 1);
  EXPECT_EQ(Call(kGetRectangleSealID, {S("Seal1")}).ToI4(), 4711);
  EXPECT_EQ(Call(kGetTextFrameString, {S("Seal1")}).Str(), Call(kGetRectSealString, {S("Seal1")}).Str());
  ASSERT_TRUE(Call(kSetRectSealString, {S("Seal1"), S("医务科")}).ToBool());
  EXPECT_EQ(Call(kGetRectSealString, {S("Seal1")}).Str(), "医务科");
  // TRUE even though no object has this name, so the result doesn't prove that any text was
  // changed.
  EXPECT_TRUE(Call(kSetRectSealString, {S("nobody"), S("x")}).ToBool());
  Call(kNewTextFrame, {I4(50), I4(900), I4(400), I4(100), S("文字")});
  Call(kSetCurObjName, {S("Plain")});
  ASSERT_TRUE(Call(kSetRectSealString, {S("Plain"), S("x")}).ToBool());  // not a seal: unchanged
  EXPECT_EQ(Call(kGetTextFrameString, {S("Plain")}).Str(), "文字");
  EXPECT_EQ(Call(kGetRectSealString, {S("Plain")}).Str(), "");
  EXPECT_EQ(Call(kGetRectangleSealID, {S("nobody")}).ToI4(), 0);
}

TEST_F(ControlShapes, RoundSealTextsAndMark) {
  CTableView* view = control->View();
  auto* seal = new CSeal(view, CRect(100, 100, 490, 490));
  seal->Create(view, platform::Utf8ToCp936("人民医院"), 0);
  seal->m_mark = 321;
  seal->SetObjName("Round");
  view->AddObjToCurPage(seal);
  view->SelectObj(seal, false);
  EXPECT_EQ(Call(kGetCurObjectType).ToI4(), 4);
  EXPECT_EQ(Call(kGetSealID, {S("round")}).ToI4(), 321);
  struct Case {
    int dispid;
    const char* text;
    // Reads the text back from the seal itself, in code page 936, so the check doesn't depend on
    // another control method.
    std::function<std::string()> read;
  };
  const std::vector<Case> cases = {
      {kSetTopSealString, "护理部", [&] { return seal->GetTopText(); }},
      {kSetBotSealString, "专用章", [&] { return seal->GetBotText(); }},
  };
  for (const Case& c : cases) {
    Call(c.dispid, {S("Round"), S(c.text)});
    EXPECT_EQ(platform::Cp936ToUtf8(c.read()), c.text) << c.dispid;
  }
  EXPECT_EQ(Call(kGetSealID, {S("nobody")}).ToI4(), 0);
}

TEST_F(ControlShapes, PenSettingsAreTheModules) {
  // The pen settings belong to the module and outlast this control, so the values found are kept
  // and put back at the end. The checks between use EXPECT, which lets the restoring calls run
  // even after a failure.
  const int color = Call(kGetPenColor).ToI4();
  const int width = Call(kGetPenWidth).ToI4();
  Call(kSetPenColor, {I4(0x0000FF)});
  Call(kSetPenWidth, {I2(5)});
  EXPECT_EQ(GetPenColor(), 0x0000FFu);
  EXPECT_EQ(Call(kGetPenWidth).ToI4(), 5);
  Call(kSetPenColor, {I4(color)});
  Call(kSetPenWidth, {I2(width)});
}

TEST_F(ControlShapes, OneFolderIsMadeWithoutItsParents) {
  const std::string folder = TempPath("made");
  Call(kCreateDirectory, {S(folder)});
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
  const std::string nested = TempPath("missing/child");
  Call(kCreateDirectory, {S(nested)});
  // Only the last folder of a path is made. The parent "missing" doesn't exist, so the call makes
  // nothing.
  EXPECT_FALSE(QFileInfo(QString::fromStdString(nested)).exists());
}

// The passwords of both kinds of seal answer the host, also after the document is stored and read back.
TEST_F(ControlShapes, SealPasswordsAnswerTheHost) {
  CTableView* view = control->View();
  auto* round = new CSeal(view, CRect(100, 100, 490, 490));
  round->Create(view, platform::Utf8ToCp936("人民医院"), 0);
  // The double and single quotes are there to show that such characters survive storing and
  // reading back.
  round->SetAuxText(platform::Utf8ToCp936("口令\"1'"));
  round->SetObjName("Round");
  view->AddObjToCurPage(round);
  auto* rect = new CRectSeal(control->Document(), CRect(600, 100, 1100, 300), platform::Utf8ToCp936("护理部"));
  rect->SetAuxText(platform::Utf8ToCp936("密码2"));
  rect->SetObjName("Square");
  view->AddObjToCurPage(rect);
  // Stores the document and loads the result in its place. From here on the seals are reached by
  // name only; round and rect point to objects from before the load and must not be used.
  ASSERT_TRUE(Call(kSetBase64DocString, {S(Call(kGetBase64DocString).Str())}).ToBool());

  EXPECT_EQ(Call(kGetSealPassword, {S("round")}).Str(), "口令\"1'");
  EXPECT_EQ(Call(kGetRectangleSealPassword, {S("SQUARE")}).Str(), "密码2");
  // Each answers only for its own kind of seal, and "" for a name no seal bears.
  EXPECT_EQ(Call(kGetSealPassword, {S("Square")}).Str(), "");
  EXPECT_EQ(Call(kGetRectangleSealPassword, {S("Round")}).Str(), "");
  EXPECT_EQ(Call(kGetSealPassword, {S("")}).Str(), "");
  EXPECT_EQ(Call(kGetRectangleSealPassword, {S("nobody")}).Str(), "");
}

// A chart stands where the host asks in millimetres; a place beyond the numbers a rectangle holds, or not a number
// at all, makes no chart.
TEST_F(ControlShapes, ChartsArePlacedInMillimetres) {
  // Fixes the arguments that don't vary, so each call below shows just place, name and values. The
  // result is true when a chart was made.
  auto chart = [&](double left, double top, const std::string& name, const std::string& values) {
    return CallByName("CreateChart", {Variant(left), Variant(top), S(name), S(values), I2(3), S("体温"), I2(0), S("")})
        .ToBool();
  };
  const size_t before = control->WorkForm()->GetPage(0)->Objects().size();
  ASSERT_TRUE(chart(150.0, 20.0, "c1", "|一|二|三|1|2|3|4|5|6|"));
  // Millimetres become tenths: 150.0 gives 1500 and 20.0 gives 200. The size isn't asked for; the
  // chart gets 1000 by 550, that is 100 by 55 millimetres.
  EXPECT_EQ(Call(kGetObjectLeft, {S("C1")}).ToI4(), 1500);
  EXPECT_EQ(Call(kGetObjectTop, {S("c1")}).ToI4(), 200);
  EXPECT_EQ(Call(kGetObjectWidth, {S("c1")}).ToI4(), 1000);
  EXPECT_EQ(Call(kGetObjectHeight, {S("c1")}).ToI4(), 550);
  // Three labels with no numbers after them make no chart.
  EXPECT_FALSE(chart(10.0, 10.0, "c2", "|一|二|三"));
  EXPECT_FALSE(chart(1e300, 10.0, "c3", "|一|二|三|1|2|3|"));
  EXPECT_FALSE(chart(10.0, -1e300, "c4", "|一|二|三|1|2|3|"));
  // Not-a-number is false in every ordered comparison, so a check that only asks whether a value
  // is too small or too large would let it through.
  EXPECT_FALSE(chart(std::numeric_limits<double>::quiet_NaN(), 10.0, "c5", "|一|二|三|1|2|3|"));
  // The left edge alone would still fit: 214748364 * 10 = 2147483640, 7 below the largest int.
  // Adding the width of 1000 takes the right edge past it.
  EXPECT_FALSE(chart(214748364.0, 10.0, "c6", "|一|二|三|1|2|3|"));
  // Exactly one more than before: the refused calls left no half-made chart on the page.
  EXPECT_EQ(control->WorkForm()->GetPage(0)->Objects().size(), before + 1);

  // Must exist before the call that reports an error, since it takes the message box's place and
  // records the text.
  platform::ScriptedMessageResponder responder;
  EXPECT_FALSE(CallByName("SetChartType", {S("c1"), I2(7)}).ToBool());
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QStringLiteral("不存在类型为7的图表！"));
  EXPECT_TRUE(CallByName("SetChartType", {S("c1"), I2(3)}).ToBool());
}

}  // namespace
}  // namespace pellon::test
