/*
 * Opens the property sheets of shapes, polylines and text frames with scripted input and checks
 * what reaches the objects. A handler registered with ScriptedSheets for a page number must be in
 * place before the sheet is shown; it changes the controls, and the sheet then ends with OK unless
 * kCancel was given. The tests then look at which objects took a value, what stayed untouched and
 * how many undo steps were recorded.
 */
#include <gtest/gtest.h>

#include "editor/ui/ArrowPicker.h"
#include "platform/archive/Archive.h"

#include "editor/drawing/DrawRect.h"
#include "editor/drawing/PolyLine.h"
#include "editor/model/Ansi.h"
#include "editor/text/TextFrame.h"
#include "editor/ui/ObjectSheets.h"
#include "editor/ui/PageControls.h"
#include "tests/editor/tables/TableFixture.h"
#include "tests/editor/ui/ScriptedSheets.h"

namespace pellon {
namespace {

using test::Find;
using test::ScriptedSheets;
using test::Type;

class ObjectSheets : public ::testing::Test {
 protected:
  ObjectSheets() {
    for (int i = 0; i < 2; ++i) {
      // Both shapes are 50 wide and 40 high, at left 0 and left 100, so a shared position shows up
      // as a change in the second. The list holds plain pointers; shapes[] owns the objects.
      shapes[i] = std::make_unique<CDrawRect>(&fixture.doc, CRect(100 * i, 0, 100 * i + 50, 40));
      list.push_back(shapes[i].get());
    }
  }
  int UndoCount() { return fixture.view.UndoManager().GetUndoCount(); }
  test::TableFixture fixture;
  // Declared after the fixture, so the shapes are destroyed before the document they were built
  // on.
  std::unique_ptr<CDrawRect> shapes[2];
  CObArray list;
};

TEST_F(ObjectSheets, PositionGoesToEveryObjectAndTheNameToTheFirst) {
  ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) {
    // The boxes show tenths of the stored unit: a width of 50 reads "5.0", and "3.0" typed as the
    // top becomes 30.
    EXPECT_EQ(Find<QLineEdit>(page, "width")->text(), QStringLiteral("5.0"));
    Type(page, "top", QStringLiteral("3.0"));
    Type(page, "objName", QStringLiteral("box"));
  });
  const int undoBefore = UndoCount();
  EXPECT_TRUE(ShowObjPropertySheet(&fixture.view, shapes[0].get(), list, Ansi("对象属性")));
  EXPECT_EQ(shapes[0]->GetRect(), CRect(0, 30, 50, 70));
  // The second shape also moves from left 100 to 0: the position is applied as a whole, not just
  // the box that was edited.
  EXPECT_EQ(shapes[1]->GetRect(), CRect(0, 30, 50, 70));
  EXPECT_EQ(shapes[0]->GetObjName(), "box");
  EXPECT_NE(shapes[1]->GetObjName(), "box");
  // Both objects together make one undo step.
  EXPECT_EQ(UndoCount(), undoBefore + 1);
}

// A box left as it was gives back the value it was given, also one its range does not reach (an object lying
// partly beyond the page's left or top edge).
TEST_F(ObjectSheets, PositionBoxesLeftAsTheyWereKeepTheObjectWhereItLies) {
  shapes[0]->SetRectRaw(-55, -23, 45, 77);
  ScriptedSheets sheets;
  // Only the name is edited, so OK has something to store while the position boxes stay untouched.
  sheets.OnPage(0, [](QWidget* page) { Type(page, "objName", QStringLiteral("box")); });
  CObArray one{shapes[0].get()};
  EXPECT_TRUE(ShowObjPropertySheet(&fixture.view, shapes[0].get(), one, Ansi("对象属性")));
  EXPECT_EQ(shapes[0]->GetObjName(), "box");
  EXPECT_EQ(shapes[0]->GetRect(), CRect(-55, -23, 45, 77));
}

// OK on the appearance page left as it was stores what was there, also a line style or a pattern that no row of
// the lists shows (from another program's file): the object's stored bytes stay.
TEST_F(ObjectSheets, AnAppearancePageLeftAsItWasKeepsStylesAndPatternsNoRowShows) {
  struct Case {
    int style, width, pattern, noFill;
    COLORREF fill;
  };
  for (const Case c : {Case{4, 7, 42, 0, 0x123456}, Case{101, 3, 5, 1, 0xFF000000}, Case{7, 2, 99, 0, 0x00FF00},
                       Case{5, 0, -3, 0, 0x010101}, Case{102, 15, 0, 1, 0x808080}}) {
    CDrawRect shape(&fixture.doc, CRect(0, 0, 300, 200));
    shape.m_kind = 2;
    shape.SetLineStyle(nullptr, c.style, 0);
    shape.SetLineWidth(nullptr, c.width, 0);
    shape.SetLineColor(nullptr, 0x336699, 0);
    shape.SetFillPattern(nullptr, c.pattern);
    shape.SetPatternColor(nullptr, 0x0000AA);
    shape.SetFillColor(nullptr, c.fill);
    shape.SetNoFill(nullptr, c.noFill != 0);
    // Writes the complete object to bytes, so the comparison also catches a change in a field that
    // no line here names.
    auto stored = [&shape] {
      platform::Archive out = platform::Archive::Storing();
      out.WriteObject(&shape);
      return out.TakeBytes();
    };
    const std::string before = stored();
    ScriptedSheets sheets;
    // An empty handler opens the appearance page and accepts it with nothing touched.
    sheets.OnPage(1, [](QWidget*) {});
    CObArray one{&shape};
    ASSERT_TRUE(ShowObjPropertySheet(&fixture.view, &shape, one, Ansi("对象属性")));
    EXPECT_EQ(stored(), before) << "style " << c.style << " pattern " << c.pattern;
    // Equal bytes would also result if a setter had turned the odd value away at the start; these
    // checks show that it was really stored.
    EXPECT_EQ(shape.GetLineStyle(0), c.style);
    EXPECT_EQ(shape.GetFillPattern(), c.pattern);
  }
  // A row the user chooses counts, also the row the list opened on.
  CDrawRect shape(&fixture.doc, CRect(0, 0, 300, 200));
  shape.SetFillPattern(nullptr, 42);
  ScriptedSheets sheets;
  sheets.OnPage(1, [](QWidget* page) {
    auto* pattern = Find<QComboBox>(page, "pattern");
    ASSERT_EQ(pattern->currentIndex(), 0);
    // The list already stands on row 0, because pattern 42 has no row. Setting the index to 0
    // again would emit no signal, so the user's choice is signalled directly; the shape must then
    // take row 0's pattern, 99.
    pattern->activated(0);
  });
  CObArray one{&shape};
  ASSERT_TRUE(ShowObjPropertySheet(&fixture.view, &shape, one, Ansi("对象属性")));
  EXPECT_EQ(shape.GetFillPattern(), 99);
}

TEST_F(ObjectSheets, OutlookSetsLineAndFillWithoutTouchingTheWidth) {
  const int width = shapes[1]->GetLineWidth(0);
  ScriptedSheets sheets;
  sheets.OnPage(1, [](QWidget* page) {
    // A rectangle has no line ends, so its arrow pickers are disabled.
    EXPECT_FALSE(Find<CArrowPicker>(page, "startArrow")->isEnabled());
    auto* style = Find<QComboBox>(page, "lineStyle");
    // The row is looked up by the style value it carries, which keeps the test independent of the
    // order of the rows.
    style->setCurrentIndex(style->findData(2));
    FindColourButton(page, "lineColour")->Choose(0x00FF00);
    FindColourButton(page, "fillColour")->Choose(0x0000FF);
  });
  ASSERT_TRUE(ShowObjPropertySheet(&fixture.view, shapes[0].get(), list, Ansi("对象属性")));
  for (auto& shape : shapes) {
    EXPECT_EQ(shape->GetLineStyle(0), 2);
    EXPECT_EQ(shape->GetLineColor(0), 0x00FF00u);
    EXPECT_EQ(shape->GetFillColor(), 0x0000FFu);
    EXPECT_FALSE(shape->IsNoFill());
  }
  // The sheet was opened for the first shape; applying its colours and style to the second must
  // not carry the width along.
  EXPECT_EQ(shapes[1]->GetLineWidth(0), width);
}

// A polyline's end types that the arrow lists do not show (the markers 4, 5, 7 and 8) stay as stored when its
// sheet's appearance page is used for something else; an arrow chosen in a list is taken.
TEST_F(ObjectSheets, APolylineKeepsTheEndTypesItsListsCannotShow) {
  CPolyLine line(&fixture.doc, CRect(0, 0, 0, 0), nullptr);
  for (CPoint p : {CPoint(0, 0), CPoint(300, 0), CPoint(300, 200)}) line.AddPoint(p, nullptr);
  line.m_startType = 7;
  line.m_endType = 8;
  {
    // The block ends this script before the next one is set up for the same page.
    ScriptedSheets sheets;
    // For a polyline the appearance page is page 0, while the sheets of the shapes above have it
    // as page 1.
    sheets.OnPage(0, [](QWidget* page) { FindColourButton(page, "lineColour")->Choose(0x00FF00); });
    line.ShowPropertySheet(&fixture.view);
  }
  EXPECT_EQ(line.GetLineColor(0), 0x00FF00u);
  EXPECT_EQ(line.m_startType, 7);
  EXPECT_EQ(line.m_endType, 8);
  {
    ScriptedSheets sheets;
    // The two ends are independent: choosing an arrow for the end replaces 8 with 2 and leaves the
    // start at 7.
    sheets.OnPage(0, [](QWidget* page) { Find<CArrowPicker>(page, "endArrow")->SetArrowStyle(2); });
    line.ShowPropertySheet(&fixture.view);
  }
  EXPECT_EQ(line.m_startType, 7);
  EXPECT_EQ(line.m_endType, 2);
}

TEST_F(ObjectSheets, TextFrameCaptionRecordsNoUndoAndCancelChangesNothing) {
  ScriptedSheets sheets;
  // Two handlers for one page serve two sheets in turn: the first is cancelled, the second
  // accepted.
  sheets.OnPage(2, [](QWidget* page) { Find<QCheckBox>(page, "protect")->setChecked(true); }, CCellProSheet::kCancel);
  sheets.OnPage(2, [](QWidget* page) { Find<QCheckBox>(page, "protect")->setChecked(true); });
  const int undoBefore = UndoCount();
  EXPECT_FALSE(ShowObjPropertySheet(&fixture.view, shapes[0].get(), list, Ansi("文字框属性")));
  EXPECT_EQ(shapes[0]->GetLock(), 0);
  EXPECT_TRUE(ShowObjPropertySheet(&fixture.view, shapes[0].get(), list, Ansi("文字框属性")));
  EXPECT_EQ(shapes[1]->GetLock(), 1);
  // The caption makes the difference: under this one the lock is set without an undo step, whereas
  // the position test's caption records one.
  EXPECT_EQ(UndoCount(), undoBefore);
}

TEST_F(ObjectSheets, TextFrameTakesItsMenuAndRowLines) {
  CTextFrame frame(&fixture.doc, CRect(0, 0, 300, 200), "text");
  ScriptedSheets sheets;
  sheets.OnPage(1, [](QWidget* page) {
    Find<QCheckBox>(page, "drawRowLines")->setChecked(true);
    FindColourButton(page, "rowLineColour")->Choose(0x808080);
  });
  // A handler on another page belongs to the next sheet, which is why the frame's sheet is shown
  // twice below: first for the row lines, then for the menu text.
  sheets.OnPage(2, [](QWidget* page) {
    EXPECT_FALSE(Find<QPlainTextEdit>(page, "menuText")->isHidden());
    Find<QPlainTextEdit>(page, "menuText")->setPlainText(QStringLiteral("|甲|乙|"));
  });
  ASSERT_TRUE(ShowTextFrameSheet(frame, &fixture.view));
  EXPECT_EQ(frame.m_attrib.RowLine, 1);
  EXPECT_EQ(frame.m_attrib.RowLineColor, 0x808080u);
  ASSERT_TRUE(ShowTextFrameSheet(frame, &fixture.view));
  EXPECT_EQ(frame.m_attrib.PopMenu, Ansi("|甲|乙|"));
}

TEST_F(ObjectSheets, SeveralObjectsTakeTheLockUnlessTheDocumentIsProtected) {
  shapes[0]->SetLock(1);
  {
    // While the document is protected the call returns false and the scripted tick must not reach
    // the shapes. The block drops that handler, and the protection is lifted before the second
    // half.
    fixture.doc.SetProtectionType(1);
    ScriptedSheets sheets;
    sheets.OnPage(0, [](QWidget* page) { Find<QCheckBox>(page, "noPrint")->setChecked(true); });
    EXPECT_FALSE(ShowMultiSelectionSheet(&fixture.view, list));
    EXPECT_FALSE(shapes[1]->IsNoPrint());
    fixture.doc.SetProtectionType(0);
  }
  ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) {
    // One locked shape is enough for the box to open ticked, and OK then locks the second shape
    // too, although the handler never touches that box.
    EXPECT_TRUE(Find<QCheckBox>(page, "protect")->isChecked());
    Find<QCheckBox>(page, "noPrint")->setChecked(true);
  });
  EXPECT_TRUE(ShowMultiSelectionSheet(&fixture.view, list));
  EXPECT_EQ(shapes[1]->GetLock(), 1);
  EXPECT_TRUE(shapes[1]->IsNoPrint());
}

}  // namespace
}  // namespace pellon
