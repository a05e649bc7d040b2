// Each kind of object opens its own property sheet from its context menu: the sheet's caption and pages, a
// change on every page applied to the object, and Undo taking it back.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Rectangle.h"
#include "editor/drawing/Seal.h"
#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/text/Button.h"
#include "editor/text/TextFrame.h"
#include "editor/ui/ArrowPicker.h"
#include "editor/ui/MenuData.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/SmallDialogs.h"
#include "editor/view/FindDialogs.h"
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include <QListWidget>
#include <filesystem>
#include "editor/ui/PageControls.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "platform/text/Cp936.h"
#include "tests/editor/ui/MouseMoves.h"
#include "tests/editor/ui/ScriptedSheets.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

using test::Find;
using test::ScriptedSheets;
using test::Type;

// Drops the arrow picker's grid down with a click and clicks the style's cell.
void PickArrow(CArrowPicker* picker, int style) {
  // A failed ASSERT leaves only this helper, not the test that called it; the caller's later
  // checks then report that the change is missing.
  ASSERT_NE(picker, nullptr);
  QTest::mouseClick(picker, Qt::LeftButton);
  CArrowPopup* popup = picker->Popup();
  ASSERT_NE(popup, nullptr);
  // The style number doubles as the index of the cell in the popup, and the rectangle is in the
  // popup's own coordinates, so the mouse events below go to the popup and not to the picker.
  const QPoint cell = popup->CellRect(style).center();
  test::MoveMouse(popup, cell);
  QTest::mouseClick(popup, Qt::LeftButton, {}, cell);
  EXPECT_EQ(picker->GetArrowStyle(), style);
}

// One change on one page and how to read its effect from the object.
struct PageChange {
  // Runs while the sheet is open, from inside the scripted answer, so it may touch the page's
  // widgets but must not expect the object to have changed yet.
  std::function<void(QWidget* page)> fill;
  // Gives the state the page governs as text. The same probe is read before the sheet, after OK
  // and after Undo, so it has to cover every value that fill changes.
  std::function<std::string(CBasicObj& object)> probe;
};

// One row of the parameter table. Entry i of changes belongs to entry i of pages, and the tests
// use that shared index to select the page, so the two lists must stay equal in length and order.
struct SheetCase {
  const char* name;
  // Makes the object and puts it on the current page; the tests expect it to be the first object
  // there.
  std::function<CBasicObj*(test::FrameFixture& f)> make;
  int command;
  const char* menuText;
  const char* caption;
  std::vector<const char*> pages;
  std::vector<PageChange> changes;  // one per page, in order
  // False skips the undo count, the Undo and the comparison of stored bytes, but the change itself
  // must still reach the object.
  bool undoable = true;
  // The view never selects a sign line: its sheet is reached through the object itself.
  bool fromMenu = true;
};

// GoogleTest finds this overload by its argument type and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.name; }

// Taking a long long lets locks, colours, flags and coordinates go through one overload without
// narrowing.
std::string Str(long long value) { return std::to_string(value); }

// All four edges go into the text, so a change that moves one edge shows, and Undo has to give
// back the whole rectangle. CRect(100, 100, 400, 300) reads "100,100,400,300".
std::string RectText(const CBasicObj& object) {
  const CRect r = object.GetRect();
  std::ostringstream out;
  out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
  return out.str();
}

// The sheet's fields are in millimetres while objects are measured in tenths of one, so "3.0"
// stands for 30 units. The cases that use this place their objects with a top of 100, which makes
// the new value a real change.
PageChange PositionChange() {
  return {[](QWidget* page) { Type(page, "top", QStringLiteral("3.0")); },
          [](CBasicObj& o) { return RectText(o); }};
}

// Two values are joined in the probe: the check after OK passes if either one changed, while the
// check after Undo needs both to be back.
PageChange LineLookChange() {
  return {[](QWidget* page) {
            auto* style = Find<QComboBox>(page, "lineStyle");
            // The style is looked up by its item data, so the order of the entries in the list
            // does not matter. If no entry carries 2, findData gives -1, which clears the
            // selection instead of choosing a style.
            style->setCurrentIndex(style->findData(2));
            FindColourButton(page, "lineColour")->Choose(0x00FF00);
          },
          [](CBasicObj& o) { return Str(o.GetLineStyle(0)) + "/" + Str(o.GetLineColor(0)); }};
}

// Fill and line colour are set on the same visit to the page, so a single undo step has to take
// both back.
PageChange FillLookChange() {
  return {[](QWidget* page) {
            FindColourButton(page, "fillColour")->Choose(0x0000FF);
            FindColourButton(page, "lineColour")->Choose(0x00FF00);
          },
          [](CBasicObj& o) {
            // The no-fill flag is read next to the colour, because a colour restored without its
            // flag would not be the state from before.
            return Str(o.GetFillColor()) + "/" + Str(o.IsNoFill()) + "/" + Str(o.GetLineColor(0));
          }};
}

// The tick on this page is read back as the object's lock, so the new object must start unlocked
// for the change to show.
PageChange OtherChange() {
  return {[](QWidget* page) { Find<QCheckBox>(page, "protect")->setChecked(true); },
          [](CBasicObj& o) { return Str(o.GetLock()); }};
}

// Returns the object as its base type, which lets the makers below be a single expression whatever
// class they create. The tests do not delete an object once it has been handed to the page.
CBasicObj* Place(test::FrameFixture& f, CBasicObj* object) {
  f.view().GetCurPage()->AddObject(&f.view(), object, false);
  return object;
}

// The list is built while GoogleTest registers its tests, before any fixture exists. That is why a
// case holds a function that makes its object later, from the running test's document and view,
// and not the object itself.
std::vector<SheetCase> Cases() {
  const std::vector<const char*> three = {"位置尺寸", "外观", "其它"};
  const std::vector<const char*> two = {"外观", "其它"};
  std::vector<SheetCase> cases;
  cases.push_back({"DrawRect",
                   [](test::FrameFixture& f) { return Place(f, new CDrawRect(&f.doc(), CRect(100, 100, 400, 300))); },
                   33158, "对象属性(&O)...", "对象属性", three, {PositionChange(), FillLookChange(), OtherChange()}});
  cases.push_back({"Rectangle",
                   [](test::FrameFixture& f) { return Place(f, new CRectangle(&f.doc(), CRect(100, 100, 400, 300))); },
                   33158, "矩形属性(&O)...", "矩形属性", three, {PositionChange(), FillLookChange(), OtherChange()}});
  // The position page of a circle has a radius instead of edges. The typed 15.0 mm stands against
  // a radius of 100 units, or 10.0 mm, and the arc kind is changed in the same visit, so one undo
  // step must cover both.
  cases.push_back({"Circle",
                   [](test::FrameFixture& f) { return Place(f, new CCircle(&f.doc(), 300, 300, 100, nullptr)); },
                   33158, "圆属性(&O)...", "圆属性", three,
                   {{[](QWidget* page) {
                       Type(page, "radius", QStringLiteral("15.0"));
                       Find<QRadioButton>(page, "pie")->click();
                     },
                     [](CBasicObj& o) {
                       // A cast to a reference throws on a wrong type, which GoogleTest reports as
                       // a failure, where a cast to a pointer would give null and crash on the
                       // next line.
                       auto& c = dynamic_cast<CCircle&>(o);
                       return Str(c.m_radius) + "/" + Str(c.m_arcKind);
                     }},
                    FillLookChange(), OtherChange()}});
  // This kind has no position page, so the appearance page is index 0 here and the changes start
  // with it.
  cases.push_back({"Polygon",
                   [](test::FrameFixture& f) {
                     return Place(f, new COutCirPoly(&f.doc(), 300, 300, 100, 5, 0.0f, nullptr));
                   },
                   33158, "对象属性(&O)...", "对象属性", two, {FillLookChange(), OtherChange()}});
  cases.push_back({"Group",
                   [](test::FrameFixture& f) -> CBasicObj* {
                     // The group starts with an empty rectangle and gets its members before it is
                     // placed. The members are not put on the page themselves, so the group is the
                     // page's first object, which is what the tests look up.
                     auto* group = new CGroupObj(&f.doc(), CRect(), nullptr);
                     CObArray members{new CRectangle(&f.doc(), CRect(100, 100, 300, 200)),
                                      new CCircle(&f.doc(), 500, 300, 80, nullptr)};
                     group->AddChildren(&f.view(), &members);
                     return Place(f, group);
                   },
                   33158, "对象属性(&O)...", "对象属性", {"其它"}, {OtherChange()}});
  // Only the end point is moved: 50.0 mm is 500 units, against the 400 at the right edge of the
  // rectangle the line is made from.
  cases.push_back({"Line",
                   [](test::FrameFixture& f) { return Place(f, new CLine(&f.doc(), CRect(100, 100, 400, 300), nullptr)); },
                   33158, "直线属性(&O)...", "直线属性", three,
                   {{[](QWidget* page) { Type(page, "endX", QStringLiteral("50.0")); },
                     [](CBasicObj& o) { return Str(dynamic_cast<CLine&>(o).EndPoint().x); }},
                    LineLookChange(), OtherChange()}});
  // The other end is typed here, so that between this case and the plain line both end points are
  // covered: 5.0 mm is 50 units, against a start at 100.
  cases.push_back({"ArrowLine",
                   [](test::FrameFixture& f) {
                     return Place(f, new CArrowLine(&f.doc(), CRect(100, 100, 400, 300), nullptr));
                   },
                   33158, "直线属性(&O)...", "直线属性", three,
                   {{[](QWidget* page) { Type(page, "startY", QStringLiteral("5.0")); },
                     [](CBasicObj& o) { return Str(dynamic_cast<CLine&>(o).StartPoint().y); }},
                    {[](QWidget* page) {
                       auto* end = Find<CArrowPicker>(page, "endArrow");
                       // On failure this leaves the fill function early, the end type stays as it
                       // was, and the test then also reports that the change did not reach the
                       // object.
                       ASSERT_TRUE(end->isEnabled());
                       PickArrow(end, 4);
                     },
                     [](CBasicObj& o) { return Str(dynamic_cast<CArrowLine&>(o).m_endType); }},
                    OtherChange()}});
  // Returns a maker for the given kind. The kind is captured by value, since the maker runs long
  // after this function has returned.
  auto polyline = [](int kind) {
    return [kind](test::FrameFixture& f) -> CBasicObj* {
      // The rectangle starts as a single point, the first of the line's points, and is brought up
      // to date by RecalcBounds once the points are in. They span 100,100 to 300,350.
      auto* line = new CPolyLine(&f.doc(), CRect(100, 100, 100, 100), nullptr);
      line->m_kind = kind;
      for (CPoint p : {CPoint(100, 100), CPoint(300, 150), CPoint(200, 350)}) line->AddPoint(p, nullptr);
      line->RecalcBounds(nullptr);
      return Place(f, line);
    };
  };
  cases.push_back({"ClosedPolyLine", polyline(CPolyLine::kClosed), 33158, "对象属性(&O)...", "对象属性", two,
                   {FillLookChange(), OtherChange()}});
  cases.push_back({"OpenPolyLine", polyline(CPolyLine::kOpen), 33158, "对象属性(&O)...", "对象属性", two,
                   {{[](QWidget* page) {
                       // An open line encloses nothing, so its appearance page shows the fill
                       // colour disabled. The change is therefore made on the start arrow instead.
                       EXPECT_FALSE(FindColourButton(page, "fillColour")->isEnabled());
                       PickArrow(Find<CArrowPicker>(page, "startArrow"), 5);
                     },
                     [](CBasicObj& o) { return Str(dynamic_cast<CPolyLine&>(o).m_startType); }},
                    OtherChange()}});
  cases.push_back({"SignLine",
                   [](test::FrameFixture& f) -> CBasicObj* {
                     // The two flags at the end of this case say that Undo is checked as for other
                     // shapes, but that the sheet is opened on the object directly and not through
                     // the menu.
                     auto* sign = new CSignLine(&f.doc(), CRect(100, 100, 100, 100), nullptr);
                     for (CPoint p : {CPoint(100, 100), CPoint(400, 300)}) sign->AddPoint(p, nullptr);
                     sign->RecalcBounds(nullptr);
                     return Place(f, sign);
                   },
                   33158, "对象属性(&O)...", "对象属性", two, {FillLookChange(), OtherChange()}, true, false});
  // A text frame answers to its own menu command, not the one the other kinds share, so the case
  // carries the command number along with the text.
  cases.push_back({"TextFrame",
                   [](test::FrameFixture& f) {
                     return Place(f, new CTextFrame(&f.doc(), CRect(100, 100, 600, 400), Ansi("框")));
                   },
                   33063, "文字框属性(&O)...", "文字框属性", three,
                   {PositionChange(),
                    {[](QWidget* page) { FindColourButton(page, "fillColour")->Choose(0x0000FF); },
                     [](CBasicObj& o) { return Str(o.GetFillColor()); }},
                    OtherChange()}});
  // A picture and a seal make no undo step of their own (a picture's copy leaves out its name).
  cases.push_back({"Picture",
                   [](test::FrameFixture& f) {
                     return Place(f, new CFrameImage(&f.doc(), CRect(100, 100, 400, 300), nullptr));
                   },
                   33158, "图片属性(&O)...", "图片属性", {"位置尺寸", "外观", "其它", "图片印章"},
                   {PositionChange(), LineLookChange(), OtherChange(),
                    {[](QWidget* page) { EXPECT_NE(Find<QLineEdit>(page, "mark"), nullptr); },
                     [](CBasicObj&) { return std::string("page shown"); }}},
                   false});
  cases.push_back({"Seal",
                   [](test::FrameFixture& f) { return Place(f, new CSeal(&f.view(), CRect(100, 100, 500, 500))); },
                   33158, "对象属性(&O)...", "对象属性", {"其它"},
                   {{[](QWidget* page) {
                      // Lock and name are changed in one visit. The probe leaves the name in the
                      // code page it is stored in, as it is only compared with another reading of
                      // itself.
                      Find<QCheckBox>(page, "protect")->setChecked(true);
                      Type(page, "objName", QStringLiteral("印"));
                    },
                     [](CBasicObj& o) { return Str(o.GetLock()) + "/" + o.GetObjName(); }}},
                   false});
  return cases;
}

// Searches the top level of the menu only; items inside a popup need that popup passed in. Null
// means the item is missing. An action without data reads as 0, so 0 is no use as a command to
// look for.
QAction* ItemOf(QMenu* menu, int command) {
  for (QAction* action : menu->actions())
    if (action->data().toInt() == command) return action;
  return nullptr;
}

class ObjectSheetsMenu : public ::testing::TestWithParam<SheetCase>, public test::FrameFixture {
 protected:
  // The tests ask for the object again after a sheet or an Undo, and so read what is on the page
  // now instead of trusting a pointer from before. Null when the page is empty.
  CBasicObj* Only() {
    const auto& objects = view().GetCurPage()->Objects();
    return objects.empty() ? nullptr : objects.front();
  }
  // Selects the object, opens its context menu and chooses its properties item.
  void Choose(CBasicObj* object, const SheetCase& c) {
    // This way skips the checks of the menu item, so for such a case the command and text in the
    // table are not compared with anything.
    if (!c.fromMenu) {
      object->ShowPropertySheet(&view());
      return;
    }
    const int command = c.command;
    const char* text = c.menuText;
    // The menu is built for the selection, so the object has to be selected before the menu is
    // shown.
    view().SelectObj(object, false);
    frame.ShowContextMenu(CPoint(20, 20));
    ASSERT_NE(frame.ContextMenu(), nullptr);
    QAction* item = ItemOf(frame.ContextMenu(), command);
    ASSERT_NE(item, nullptr) << "no item " << command;
    EXPECT_EQ(item->text(), QString::fromUtf8(text));
    ASSERT_TRUE(item->isEnabled());
    // The sheet opens and is answered inside this call, so the scripted answer must be queued
    // beforehand and its results can be read as soon as this returns.
    item->trigger();
  }
};

// One object goes through all its pages in turn. Where Undo is checked, each page starts from the
// state Undo gave back; where it is not, the changes add up from page to page.
TEST_P(ObjectSheetsMenu, EachPageChangesTheObjectAndUndoTakesItBack) {
  const SheetCase& c = GetParam();
  CBasicObj* made = c.make(*this);
  ASSERT_NE(made, nullptr);
  for (size_t index = 0; index < c.changes.size(); ++index) {
    SCOPED_TRACE(index);
    CBasicObj* object = Only();
    const std::string before = c.changes[index].probe(*object);
    std::string caption;
    std::vector<std::string> pages;
    // A fresh script for each page, so that the count of sheets asked for starts again and must be
    // exactly 1 each time. The queued function refers to locals of this turn of the loop, which
    // outlive the sheet.
    ScriptedSheets sheets;
    sheets.Queue([&](CCellProSheet& sheet) {
      // Captions are held in code page 936 and the table's literals are UTF-8, so they are
      // converted before they are compared.
      caption = platform::Cp936ToUtf8(sheet.Caption());
      for (CPropertyPage* page : sheet.Pages()) pages.push_back(platform::Cp936ToUtf8(page->Caption()));
      sheet.SelectPage(static_cast<int>(index));
      c.changes[index].fill(sheet.PageWidget(static_cast<int>(index)));
      return static_cast<int>(CCellProSheet::kOk);
    });
    // Both are taken after the object was placed, so the step counted and the bytes compared
    // concern the sheet alone.
    const int undoBefore = view().UndoManager().GetUndoCount();
    const std::string storedBefore = doc().SaveToBytes();
    Choose(object, c);
    EXPECT_EQ(sheets.Asked(), 1);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(pages, std::vector<std::string>(c.pages.begin(), c.pages.end()));
    // The last page's probe gives the same text before and after, so the comparison below could
    // not pass; what this page does is tested with the seal passwords.
    if (std::string(c.name) == "Picture" && index == 3) continue;  // the seal page: its own test
    const std::string after = c.changes[index].probe(*Only());
    EXPECT_NE(after, before) << "the page's change did not reach the object";
    if (!c.undoable) continue;
    // Exactly one step, however many fields the page changed: for the circle, radius and arc kind
    // go back together.
    EXPECT_EQ(view().UndoManager().GetUndoCount(), undoBefore + 1);
    frame.OnCommand(CEditView::kCmdEditUndo);
    EXPECT_EQ(c.changes[index].probe(*Only()), before) << "Undo left the change";
    // The bytes of the whole document also show a difference in values the probe does not read.
    EXPECT_EQ(doc().SaveToBytes(), storedBefore) << "Undo gives back the stored bytes";
  }
}

// OK on any page left as it was stores what was there.
TEST_P(ObjectSheetsMenu, EveryPageLeftAsItWasStoresWhatWasThere) {
  const SheetCase& c = GetParam();
  ASSERT_NE(c.make(*this), nullptr);
  for (size_t index = 0; index < c.pages.size(); ++index) {
    SCOPED_TRACE(c.pages[index]);
    // Taken again for every page. As nothing is typed, a value that was rounded or normalised on
    // its way through the page's fields would show up as a difference in the bytes.
    const std::string before = doc().SaveToBytes();
    ScriptedSheets sheets;
    sheets.Queue([&](CCellProSheet& sheet) {
      sheet.SelectPage(static_cast<int>(index));
      return static_cast<int>(CCellProSheet::kOk);
    });
    Choose(Only(), c);
    EXPECT_EQ(sheets.Asked(), 1);
    EXPECT_EQ(doc().SaveToBytes(), before);
  }
}

TEST_P(ObjectSheetsMenu, CancelChangesNothingAndRecordsNoUndo) {
  const SheetCase& c = GetParam();
  CBasicObj* object = c.make(*this);
  const std::string before = c.changes.front().probe(*object);
  ScriptedSheets sheets;
  sheets.Queue([&](CCellProSheet& sheet) {
    // The first page is filled without being selected. The change is really made in the widgets,
    // so the test shows that Cancel drops it and not that there was nothing to store.
    c.changes.front().fill(sheet.PageWidget(0));
    return static_cast<int>(CCellProSheet::kCancel);
  });
  const int undoBefore = view().UndoManager().GetUndoCount();
  Choose(object, c);
  EXPECT_EQ(sheets.Asked(), 1);
  EXPECT_EQ(c.changes.front().probe(*Only()), before);
  EXPECT_EQ(view().UndoManager().GetUndoCount(), undoBefore);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, ObjectSheetsMenu, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });


// The line sheet: the position page keeps the line's direction (start and end as typed, arrow heads at their
// ends); the appearance page's style sets the width that goes with it; the end types picked on the appearance
// page are taken whichever page shows at OK. Each OK is one undo step back to the stored bytes of before.
class LineSheet : public ::testing::Test, public test::FrameFixture {};

TEST_F(LineSheet, PositionStyleAndEndTypesAreTakenAsGiven) {
  auto* line = new CArrowLine(&doc(), CRect(100, 100, 400, 300), nullptr);
  // The two ends get different types, so that a sheet that swapped them, or wrote one to both,
  // would be noticed.
  line->m_startType = 1;
  line->m_endType = 9;
  view().GetCurPage()->AddObject(&view(), line, false);
  // Selects the same pointer for every step, after the Undo and Redo of the step before, so the
  // test relies on both of them keeping this very object on the page.
  auto choose = [&] {
    view().SelectObj(line, false);
    frame.ShowContextMenu(CPoint(20, 20));
    ASSERT_NE(frame.ContextMenu(), nullptr);
    QAction* item = ItemOf(frame.ContextMenu(), 33158);
    ASSERT_NE(item, nullptr);
    item->trigger();
  };
  // The answer runs while the sheet is open; the check runs after OK and before Undo, when the
  // object holds the new values.
  struct Step {
    const char* name;
    std::function<int(CCellProSheet&)> answer;
    std::function<void()> check;
  };
  const Step steps[] = {
      {"a line from (70,5) to (60,20) mm",
       [](CCellProSheet& sheet) {
         sheet.SelectPage(0);
         QWidget* page = sheet.PageWidget(0);
         // The start lies to the right of the end and above it: x falls from 700 to 600 while y
         // rises from 50 to 200. Storing only a rectangle with ordered edges would lose which
         // corner is the start.
         Type(page, "startX", QStringLiteral("70.0"));
         Type(page, "startY", QStringLiteral("5.0"));
         Type(page, "endX", QStringLiteral("60.0"));
         Type(page, "endY", QStringLiteral("20.0"));
         return static_cast<int>(CCellProSheet::kOk);
       },
       [&] {
         EXPECT_EQ(line->StartPoint(), CPoint(700, 50));
         EXPECT_EQ(line->EndPoint(), CPoint(600, 200));
         EXPECT_EQ(line->m_startType, 1);
         EXPECT_EQ(line->m_endType, 9);
       }},
      {"style 101",
       [](CCellProSheet& sheet) {
         sheet.SelectPage(1);
         auto* style = Find<QComboBox>(sheet.PageWidget(1), "lineStyle");
         style->setCurrentIndex(style->findData(101));
         return static_cast<int>(CCellProSheet::kOk);
       },
       [&] {
         EXPECT_EQ(line->GetLineStyle(0), 101);
         // No width is entered anywhere in this step; the 8 comes from choosing style 101.
         EXPECT_EQ(line->GetLineWidth(0), 8);
       }},
      {"an end type picked, then the other page",
       [](CCellProSheet& sheet) {
         sheet.SelectPage(1);
         PickArrow(Find<CArrowPicker>(sheet.PageWidget(1), "endArrow"), 2);
         // Leaving the appearance page before OK shows that the picked end type is kept when
         // another page is in front.
         sheet.SelectPage(2);
         return static_cast<int>(CCellProSheet::kOk);
       },
       [&] {
         EXPECT_EQ(line->m_startType, 1);
         EXPECT_EQ(line->m_endType, 2);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::string before = doc().SaveToBytes();
    const int undo = view().UndoManager().GetUndoCount();
    ScriptedSheets sheets;
    sheets.Queue(step.answer);
    choose();
    ASSERT_EQ(sheets.Asked(), 1);
    step.check();
    const std::string after = doc().SaveToBytes();
    EXPECT_EQ(view().UndoManager().GetUndoCount(), undo + 1);
    frame.OnCommand(CEditView::kCmdEditUndo);
    EXPECT_EQ(doc().SaveToBytes(), before);
    // Redo puts the step's change back, so the next step builds on it: the end type goes from 9 to
    // 2 on a line that already has the new points and style 101.
    frame.OnCommand(CEditView::kCmdEditRedo);
    EXPECT_EQ(doc().SaveToBytes(), after);
  }
}


// A text frame being edited offers the decoration popup "修饰(&S)" in its context menu, with the character and
// paragraph items and the other effects; its bold item bolds the frame's selected text as one undo step.
class EditedTextMenu : public ::testing::Test, public test::FrameFixture {};

TEST_F(EditedTextMenu, ATextFrameBeingEditedOffersTheDecorationPopup) {
  auto* text = new CTextFrame(&doc(), CRect(300, 300, 1500, 700));
  view().GetCurPage()->AddObject(&view(), text, false);
  // The text is first brought into the document's code page and then turned, in place, into the
  // cell form that the frame takes.
  std::string cells = Ansi("abcdef");
  ToCharCellText(cells, false);
  text->SetTextKeepAttrib(&view(), cells);
  // Into the frame's text as a person goes: a click selects the frame, the next one edits it; then the text is
  // selected with the keys.
  const QPoint at = WindowPoint(view().GetCurPage(), CPoint(text->GetRect().left + 60, text->GetRect().top + 40));
  // Stops as soon as the frame is being edited, so a frame that becomes active on the first click
  // does not get a second one.
  for (int click = 0; click < 2 && !text->IsActive(); ++click) QTest::mouseClick(port(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(text->IsActive());
  QTest::keyClick(&frame, Qt::Key_Home);
  // Shift+End from the start of the line selects all of "abcdef"; without a selection the bold
  // item would have no text to work on.
  QTest::keyClick(&frame, Qt::Key_End, Qt::ShiftModifier);
  ASSERT_TRUE(text->HasTextSel());
  frame.ShowContextMenu(CPoint(20, 20));
  ASSERT_NE(frame.ContextMenu(), nullptr);
  QMenu* decoration = nullptr;
  for (QAction* action : frame.ContextMenu()->actions())
    if (action->text() == QStringLiteral("修饰(&S)")) decoration = action->menu();
  ASSERT_NE(decoration, nullptr);
  std::vector<int> ids;
  QMenu* effects = nullptr;
  for (QAction* action : decoration->actions()) {
    // The one entry that has a popup of its own is taken as the effects menu. Separators are left
    // out, as they would add zeros to the list of commands.
    if (action->menu() != nullptr) effects = action->menu();
    else if (!action->isSeparator()) ids.push_back(action->data().toInt());
  }
  // The lists are compared in order, so moving an item within the popup fails here as well as
  // adding or removing one.
  EXPECT_EQ(ids, (std::vector<int>{181, 207, 208, 205, 193, 194, 195, 2951, 2952}));
  ASSERT_NE(effects, nullptr);
  // This count includes separators, if the popup has them.
  EXPECT_EQ(effects->actions().size(), 7);
  const std::string before = doc().SaveToBytes();
  QAction* bold = ItemOf(decoration, 181);
  ASSERT_TRUE(bold->isEnabled());
  bold->trigger();
  EXPECT_EQ(text->GetWeight(), 700);
  frame.OnCommand(CEditView::kCmdEditUndo);
  EXPECT_EQ(doc().SaveToBytes(), before);
}

class ObjectSheetsProtected : public ::testing::Test, public test::FrameFixture {};

TEST_F(ObjectSheetsProtected, ShapesOpenNoSheetWhileTheSealOpensAndWrites) {
  auto* circle = new CCircle(&doc(), 300, 300, 100, nullptr);
  view().GetCurPage()->AddObject(&view(), circle, false);
  auto* seal = new CSeal(&view(), CRect(1000, 1000, 1400, 1400));
  view().GetCurPage()->AddObject(&view(), seal, false);
  // Protection is switched on after both objects are in place, so it does not bear on adding them.
  doc().SetProtectionType(1);
  ScriptedSheets sheets;
  // A single answer serves both attempts. The circle must leave it unused, which the count of 0
  // shows, and the seal then takes it.
  sheets.Queue([](CCellProSheet& sheet) {
    Find<QCheckBox>(sheet.PageWidget(0), "protect")->setChecked(true);
    return static_cast<int>(CCellProSheet::kOk);
  });
  view().SelectObj(circle, false);
  view().OnCommand(CTableView::kCmdObjectSheet);
  EXPECT_EQ(sheets.Asked(), 0) << "a circle's sheet does not open in a protected document";
  view().SelectObj(seal, false);
  view().OnCommand(CTableView::kCmdObjectSheet);
  EXPECT_EQ(sheets.Asked(), 1);
  EXPECT_EQ(seal->GetLock(), 1);
}

TEST_F(ObjectSheetsProtected, TwoSelectedObjectsShareTheLockSheet) {
  auto* a = new CDrawRect(&doc(), CRect(100, 100, 300, 300));
  auto* b = new CCircle(&doc(), 800, 800, 100, nullptr);
  view().GetCurPage()->AddObject(&view(), a, false);
  view().GetCurPage()->AddObject(&view(), b, false);
  view().SelectObj(a, false);
  // The second argument adds to the selection; with false, b would replace a and the sheet would
  // be about one object.
  view().SelectObj(b, true);
  std::string caption;
  size_t pages = 0;
  ScriptedSheets sheets;
  sheets.Queue([&](CCellProSheet& sheet) {
    caption = platform::Cp936ToUtf8(sheet.Caption());
    pages = sheet.Pages().size();
    Find<QCheckBox>(sheet.PageWidget(0), "protect")->setChecked(true);
    return static_cast<int>(CCellProSheet::kOk);
  });
  frame.ShowContextMenu(CPoint(20, 20));
  QAction* item = ItemOf(frame.ContextMenu(), 33158);
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(caption, "对象属性");
  EXPECT_EQ(pages, 1u);
  EXPECT_EQ(a->GetLock(), 1);
  EXPECT_EQ(b->GetLock(), 1);
  // One Undo has to unlock both objects, so the shared sheet records a single step for the whole
  // selection.
  frame.OnCommand(CEditView::kCmdEditUndo);
  EXPECT_EQ(a->GetLock(), 0);
  EXPECT_EQ(b->GetLock(), 0);
}

// Opening the picture's sheet can ask for text and open dialogs, so both kinds of scripted answer
// are members and stand ready before the test body starts. Answers are queued before the command,
// which runs through to its end in one call.
class SealPasswords : public ::testing::Test, public test::FrameFixture {
 protected:
  // The picture is left selected, because the sheet and password commands work on the view's
  // selection.
  CFrameImage* Picture() {
    auto* picture = new CFrameImage(&doc(), CRect(100, 100, 400, 300), nullptr);
    view().GetCurPage()->AddObject(&view(), picture, false);
    view().SelectObj(picture, false);
    return picture;
  }
  test::ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
};

TEST_F(SealPasswords, ThePictureSealPageSetsTheDesignPasswordAndMakesWhiteTransparent) {
  CFrameImage* picture = Picture();
  ScriptedSheets sheets;
  // The password is entered in the dialog and then asked for again in a message; the text queued
  // next must be the same for it to be taken.
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](CPasswordSetDlg& d) { d.m_password = "seal"; });
  messages.QueueText(QStringLiteral("seal"));  // the confirmation
  sheets.OnPage(3, [](QWidget* page) { Find<QPushButton>(page, "designPassword")->click(); });
  view().OnCommand(CTableView::kCmdObjectSheet);
  EXPECT_EQ(picture->GetDesignPassword(), "seal");
  // Nothing on the page touched the colour: white becomes transparent as a result of setting the
  // design password.
  EXPECT_EQ(picture->m_transparentColor, 0xFFFFFFu);

  // Now the sheet asks for the design password first; cancelling there opens nothing.
  messages.QueueCancel();
  // This answer must stay unused. The count remains 1 from the first sheet, and the lock remains 0
  // because the tick was never made.
  sheets.OnPage(2, [](QWidget* page) { Find<QCheckBox>(page, "protect")->setChecked(true); });
  view().OnCommand(CTableView::kCmdObjectSheet);
  EXPECT_EQ(sheets.Asked(), 1);
  EXPECT_EQ(picture->GetLock(), 0);
}

TEST_F(SealPasswords, ThePicturesPositionPageSetsItsProportionsAndNameAndACancelledSheetKeepsThePasswords) {
  CFrameImage* picture = Picture();
  // States the starting point, so that the 0 expected later is known to come from the sheet.
  ASSERT_EQ(picture->m_keepProportions, 1);
  ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) {
    auto* lock = Find<QCheckBox>(page, "lockAspect");
    ASSERT_TRUE(lock->isEnabled()) << "a picture's sheet offers the lock of its proportions";
    ASSERT_TRUE(lock->isChecked());
    // The lock is taken off before the width is typed, so the width is entered on its own: 50.0 mm
    // gives 500 units, where the picture was 300 wide.
    lock->setChecked(false);
    Type(page, "objName", QStringLiteral("签名"));
    Type(page, "width", QStringLiteral("50.0"));
  });
  view().OnCommand(CTableView::kCmdObjectSheet);
  EXPECT_EQ(picture->m_keepProportions, 0);
  EXPECT_EQ(platform::Cp936ToUtf8(picture->GetObjName()), "签名");
  EXPECT_EQ(picture->GetRect().Width(), 500);
  // Passwords set on the seal page go when the sheet is cancelled.
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](CPasswordSetDlg& d) { d.m_password = "new"; });
  messages.QueueText(QStringLiteral("new"));
  sheets.OnPage(3, [](QWidget* page) { Find<QPushButton>(page, "usePassword")->click(); }, CCellProSheet::kCancel);
  view().OnCommand(CTableView::kCmdObjectSheet);
  // The usage password is kept as the object's auxiliary text. The dialog and its confirmation
  // were both answered with OK, so an empty value here is the work of the sheet's Cancel.
  EXPECT_EQ(picture->GetAuxText(), "");
  EXPECT_EQ(picture->GetDesignPassword(), "");
}

TEST_F(SealPasswords, ThePasswordDialogsOpenWithTheCurrentPasswordAndAnUntouchedOkKeepsIt) {
  CFrameImage* picture = Picture();
  picture->SetDesignPassword("seal");
  picture->SetAuxText("use");
  std::vector<std::string> shown;
  // The dialogs' fields are only read, not changed, so OK hands back whatever password the dialog
  // opened with.
  for (int i = 0; i < 2; ++i)
    dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [&](CPasswordSetDlg& d) { shown.push_back(d.m_password); });
  // The order of these three texts matters: the picture already has a design password, so the
  // sheet asks for it before opening, and the confirmations follow in the order the buttons are
  // clicked.
  messages.QueueText(QStringLiteral("seal"));  // the sheet's design password question
  messages.QueueText(QStringLiteral("seal"));  // confirming the untouched design password
  messages.QueueText(QStringLiteral("use"));   // confirming the untouched usage password
  ScriptedSheets sheets;
  sheets.OnPage(3, [](QWidget* page) {
    Find<QPushButton>(page, "designPassword")->click();
    Find<QPushButton>(page, "usePassword")->click();
  });
  view().OnCommand(CTableView::kCmdObjectSheet);
  EXPECT_EQ(shown, (std::vector<std::string>{"seal", "use"}));
  EXPECT_EQ(picture->GetDesignPassword(), "seal");
  EXPECT_EQ(picture->GetAuxText(), "use");

  // The rectangular seal's password command opens with its password too.
  auto* seal = new CRectSeal(&doc(), CRect(1000, 1000, 1200, 1230), Ansi("印"));
  view().GetCurPage()->AddObject(&view(), seal, false);
  seal->SetAuxText("red");
  view().SelectObj(seal, false);
  // A value that is neither empty nor the password, so a dialog that never opened is told apart
  // from one that opened with nothing in it.
  std::string preset = "unseen";
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kCancel, [&](CPasswordSetDlg& d) { preset = d.m_password; });
  view().OnCommand(CTableView::kCmdSealPassword);
  EXPECT_EQ(preset, "red");
  EXPECT_EQ(seal->GetAuxText(), "red");
}

class ObjectCommands : public ::testing::Test, public test::FrameFixture {
 protected:
  // The responder is global to the process and may refer to locals of the test that set it, so it
  // is cleared before the next test can open a dialog.
  ~ObjectCommands() override { SetModalResponder({}); }
};

TEST_F(ObjectCommands, TheAutoCommandOfAButtonIsSetFromItsContextMenuAndPutsItInEffect) {
  auto* button = new TButton(&doc(), 100, 100, 500, 300, view().GetCurPage());
  view().GetCurPage()->AddObject(&view(), button, false);
  view().SelectObj(button, false);
  test::ScriptedDialogs dialogs;
  std::string shown = "unseen";
  dialogs.Queue<CAutoCommandDlg>(CFormDialog::kOk, [&](CAutoCommandDlg& d) {
    shown = d.m_command;
    // Entered with a closing semicolon and expected back without it: "Beep();" is stored as
    // "Beep()".
    d.m_command = "Beep();";
  });
  frame.ShowContextMenu(CPoint(20, 20));
  ASSERT_NE(frame.ContextMenu(), nullptr);
  QAction* item = ItemOf(frame.ContextMenu(), CTableView::kCmdAutoCommand);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  // Placing the button may already have marked the document, so the flag is cleared to show that
  // the command itself sets it.
  doc().SetModified(0);
  item->trigger();
  EXPECT_EQ(dialogs.Shown(), std::vector<int>{CAutoCommandDlg::kId});
  EXPECT_EQ(shown, "");
  EXPECT_EQ(button->GetCommand(), "Beep()");
  EXPECT_EQ(button->GetLock(), 1) << "a button with an auto command is in effect";
  EXPECT_NE(doc().IsModified(), 0);
  // Cancelled: nothing changes; protected: the dialog does not open.
  dialogs.Queue<CAutoCommandDlg>(CFormDialog::kCancel, [](CAutoCommandDlg& d) { d.m_command = ""; });
  view().OnCommand(CTableView::kCmdAutoCommand);
  EXPECT_EQ(button->GetCommand(), "Beep()");
  doc().SetProtectionType(1);
  EXPECT_FALSE(view().GetCommandState(CTableView::kCmdAutoCommand).enabled);
  view().OnCommand(CTableView::kCmdAutoCommand);
  // The count stays at the accepted dialog and the cancelled one; the command given under
  // protection added no third.
  EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(ObjectCommands, TheRevisionReviewCommandShowsItsWindowOnceAndCloseHidesIt) {
  // The command returns while the window is still open, so the test can go on working in the
  // document beside it.
  ASSERT_TRUE(frame.OnCommand(CTableView::kCmdReviewRevisions));
  CEmendDlg* review = view().RevisionReview();
  ASSERT_NE(review, nullptr);
  QDialog* window = review->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("接受或拒绝修订"));
  QStringList buttons;
  // The names are listed in the order of the expected captions below, and a missing button stops
  // the test before its text is read.
  for (const char* name : {"previous", "next", "accept", "acceptAll", "refuse", "refuseAll", "undo", "close"}) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    buttons << button->text();
  }
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("<- 查找(&I)"), QStringLiteral("-> 查找(&F)"), QStringLiteral("接受(&A)"),
                                  QStringLiteral("全部接受(&C)"), QStringLiteral("拒绝(&R)"), QStringLiteral("全部拒绝(&J)"),
                                  QStringLiteral("撤消(&U)"), QStringLiteral("关闭")}));
  // 撤消(&U) takes back the last step of the document.
  auto* shape = new CDrawRect(&doc(), CRect(100, 100, 300, 300));
  view().GetCurPage()->AddObject(&view(), shape, false);
  view().SelectObj(shape, false);
  // Locking gives the document a step that the window's undo button can take back, and the lock
  // shows whether it did.
  view().OnCommand(CTableView::kCmdLock);
  ASSERT_EQ(shape->GetLock(), 1);
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("undo")), Qt::LeftButton);
  EXPECT_EQ(shape->GetLock(), 0);
  // Closing hides the window without destroying it, which is why the same pointer can be read here
  // and again after the command reopens it.
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  frame.OnCommand(CTableView::kCmdReviewRevisions);
  EXPECT_EQ(view().RevisionReview(), review) << "one window per view";
  EXPECT_TRUE(window->isVisible());
}

TEST_F(ObjectCommands, TheQuickInputMenuCommandOpensTheMenuDataWindowWithTheStoredNames) {
  // Starts without a stored file, so that names left by an earlier run, even one that stopped
  // halfway, do not appear in the list.
  std::filesystem::remove(platform::ProfilePath(kMenuDataFile));
  AddMenuType(Ansi("内科"));
  // Items are stored as one text with a bar before, between and after them, so this one holds two
  // items and no empty ones.
  WriteMenuItems(Ansi("内科"), Ansi("|咳嗽|发热|"));
  QStringList names;
  QStringList items;
  QString title;
  // Called in place of the dialog's own loop. What it finds is copied out and checked afterwards,
  // as the dialog need not exist any longer by then.
  SetModalResponder([&](QDialog& dialog) {
    title = dialog.windowTitle();
    auto* types = dialog.findChild<QListWidget*>(QStringLiteral("menuTypes"));
    // A missing list leaves the names empty, so the comparison below fails with a message instead
    // of a crash.
    for (int i = 0; types != nullptr && i < types->count(); ++i) names << types->item(i)->text();
    // The items shown belong to the selected type, so a row is selected before the second list is
    // read.
    if (types != nullptr) types->setCurrentRow(0);
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("menuItems"));
    for (int i = 0; list != nullptr && i < list->count(); ++i) items << list->item(i)->text();
    return platform::IDCANCEL;
  });
  ASSERT_TRUE(view().GetCommandState(CTableView::kCmdQuickMenuData).enabled);
  EXPECT_TRUE(frame.OnCommand(CTableView::kCmdQuickMenuData));
  EXPECT_EQ(title, QStringLiteral("快速输入菜单数据"));
  EXPECT_EQ(names, QStringList{QStringLiteral("内科")});
  EXPECT_EQ(items, (QStringList{QStringLiteral("咳嗽"), QStringLiteral("发热")}));
  std::filesystem::remove(platform::ProfilePath(kMenuDataFile));
}

}  // namespace
}  // namespace pellon
