// Resting the pointer on the body text: revised runs show who changed them and when in the view's tooltip, runs
// with an action show the hand cursor, plain text the I-beam.

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "editor/control/ControlCursors.h"
#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/ControlOptions.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextFrame.h"
#include "editor/model/DateText.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/ui/TipWindows.h"
#include "platform/text/Cp936.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

class ViewHover : public ::testing::Test, public test::FrameFixture {
 protected:
  // Types plain text, then tracked text behind it: two runs in the first row, the second one revised.
  void TypePlainThenTracked() {
    QTest::keyClicks(&frame, QStringLiteral("abcdefgh"));
    doc().SetEmendState(1);
    QTest::keyClicks(&frame, QStringLiteral("WXYZWXYZ"));
    doc().SetEmendState(0);
    CTextObj* body = view().GetCurPage()->GetBodyObj(0);
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->GetRowCount(), 0);
    CTextRow* row = body->GetRow(0);
    for (CSentence* run : row->Runs()) (run->Attrib().EmendInfo != nullptr ? revised : plain) = run;
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(revised, nullptr);
    ASSERT_NE(plain, revised);
    // A known reviser and time instead of the clock's.
    revised->MutableAttrib().EmendInfo->RemoveAll();
    revised->AddEmend(Ansi("张三"), CEmend::kInserted, MakeOleDate({2024, 3, 5, 9, 7, 0}));
  }
  // The window point over the middle of a run of the first row.
  QPoint Over(const CSentence* run) {
    CTextObj* body = view().GetCurPage()->GetBodyObj(0);
    const CTextRow* row = body->GetRow(0);
    const CRect rect = body->GetRect();
    const CPoint mm(rect.left + row->GetLeft() + (run->GetLeft() + run->GetRight()) / 2,
                    rect.top + (row->GetTop() + row->GetBottom()) / 2);
    return WindowPoint(view().GetCurPage(), mm);
  }
  // Rests the pointer at a window point.
  void RestAt(QPoint at) {
    const bool there = QCursor::pos() == port()->mapToGlobal(at);
    QTest::mouseMove(port(), at);  // moves the system cursor, which moves over the window
    if (there) {  // the cursor stayed where an earlier test left it: the window sees the move itself
      QMouseEvent move(QEvent::MouseMove, QPointF(at), port()->mapToGlobal(QPointF(at)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(port(), &move);
    }
  }
  static QImage CursorImage(const QCursor& cursor) { return cursor.pixmap().toImage(); }

  CSentence* plain = nullptr;
  CSentence* revised = nullptr;
};

TEST_F(ViewHover, ARevisedRunShowsWhoChangedItAndWhenInTheTooltip) {
  TypePlainThenTracked();
  CTopCellTip* tip = view().CellTip();
  ASSERT_NE(tip, nullptr);
  RestAt(Over(revised));
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
  ASSERT_TRUE(tip->IsWaiting());
  tip->OnTimer();  // the delay ran out with the pointer still there
  ASSERT_TRUE(tip->IsTipShown());
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->Text(), QStringLiteral("张三, 2024-3-5 9:7插入的内容\r"));
  const QPoint global = port()->mapToGlobal(Over(revised));
  EXPECT_EQ(tip->pos(), global + QPoint(20 - 6, 5 - 3));
  // What it paints: the text on the tooltip colour.
  const QImage shot = tip->grab().toImage();
  const QColor base = tip->palette().color(QPalette::ToolTipBase);
  int inked = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) inked += shot.pixelColor(x, y) != base ? 1 : 0;
  EXPECT_GT(inked, 20);
  EXPECT_EQ(shot.pixelColor(1, 1), base);

  RestAt(Over(plain));  // away from the revised run: the tip goes and no new one is asked for
  EXPECT_FALSE(tip->IsTipShown());
  EXPECT_FALSE(tip->IsWaiting());
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(ViewHover, PlainTextAndTheEmptyPageShowNoTip) {
  TypePlainThenTracked();
  CTopCellTip* tip = view().CellTip();
  ASSERT_NE(tip, nullptr);
  RestAt(Over(plain));
  EXPECT_FALSE(tip->IsWaiting());
  tip->OnTimer();
  EXPECT_FALSE(tip->IsTipShown());
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
  RestAt(QPoint(3, 3));  // the grey outside the page: the arrow
  EXPECT_FALSE(tip->IsWaiting());
  EXPECT_EQ(port()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewHover, ARunWithAnActionShowsTheHandUnlessRevisionsAreMarked) {
  TypePlainThenTracked();
  plain->MutableAttrib().SenMacro = "BEEP()";
  RestAt(Over(plain));
  EXPECT_EQ(port()->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(CursorImage(port()->cursor()), CursorImage(CursorOfTool(kToolCursorRowMargin)));
  doc().SetEmendState(1);
  RestAt(Over(plain) + QPoint(1, 0));
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(ViewHover, TheTextOfThePageUnderThePointerDecidesNotTheCurrentPage) {
  TypePlainThenTracked();
  const QPoint at = Over(revised);
  CTablePage* second = view().AppendPage();
  ASSERT_NE(second, nullptr);
  view().SetCurPage(second, 0);
  ASSERT_EQ(view().GetCurPage(), second);
  RestAt(at);
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
  ASSERT_TRUE(view().CellTip()->IsWaiting());
  view().CellTip()->OnTimer();
  EXPECT_EQ(view().CellTip()->Text(), QStringLiteral("张三, 2024-3-5 9:7插入的内容\r"));
  EXPECT_EQ(view().GetCurPage(), second) << "a move with the button up leaves the current page";
}

TEST_F(ViewHover, AClickOnARunWithAnActionRunsItUnlessRevisionsAreMarked) {
  TypePlainThenTracked();
  CTablePage* first = view().GetCurPage();
  CTablePage* second = view().AppendPage();
  ASSERT_NE(second, nullptr);
  view().SetCurPage(first, 0);
  plain->MutableAttrib().SenMacro = "GOTOPAGE(2)";
  const QPoint at = Over(plain);
  doc().SetEmendState(1);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(view().GetCurPage(), first) << "tracked: a click only places the caret";
  doc().SetEmendState(0);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(view().GetCurPage(), second);
  view().SetCurPage(first, 0);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, Over(revised));
  EXPECT_EQ(view().GetCurPage(), first) << "a run without an action";
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

// The host's side of a clicked action: what it answers the web-function question with, and the clicks it hears.
class ActionHost : public CControlOptions {
 public:
  std::string FireWebFunction(const std::string& name, const std::string& input, const std::string& output) override {
    asked.push_back(name + "|" + input);
    (void)output;
    return answer;
  }
  void FireClickMacro(const std::string& macro) override { clicked.push_back(macro); }
  std::string answer;
  std::vector<std::string> asked, clicked;
};

class ViewActions : public ViewHover {};

// A clicked run with an action runs it in the body text, in a text frame and in a table cell, once, after the
// host was asked; the host's "FALSE" or "0" cancels it.
TEST_F(ViewActions, AClickedActionRunsWhereverItsRunStandsUnlessTheHostRefuses) {
  ActionHost host;
  view().SetOcxCtrl(&host);
  CTablePage* first = view().GetCurPage();
  QTest::keyClicks(&frame, QStringLiteral("abcdefgh"));
  auto* textFrame = new CTextFrame(&doc(), CRect(300, 900, 1500, 1300));
  first->AddObject(&view(), textFrame, false);
  std::string frameText = Ansi("ijklmnop");
  ToCharCellText(frameText, false);
  textFrame->SetTextKeepAttrib(&view(), frameText);
  auto* table = new CTableFrame(nullptr, &view(), 300, 1500, 1500, 1700, 1, 1);
  first->AddObject(&view(), table, false);
  CTableCell* cell = table->GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  std::string cellText = Ansi("qrstuvwx");
  ToCharCellText(cellText, false);
  cell->SetTextKeepAttrib(&view(), cellText);
  CTablePage* second = view().AppendPage();
  ASSERT_NE(second, nullptr);
  frame.RefreshLayout();
  textFrame->Relayout(&view(), 0, false);
  cell->Relayout(&view(), 0, false);
  view().SetCurPage(first, 0);
  // The window point over the second character of a text object's first run, `offset` its position on the page.
  auto over = [this](CTextObj* text, CPoint offset) {
    const CTextRow* row = text->GetRow(0);
    const CSentence* run = row->Runs().front();
    const CPoint mm(offset.x + text->GetRect().left + row->GetLeft() + run->GetLeft() + 30,
                    offset.y + text->GetRect().top + (row->GetTop() + row->GetBottom()) / 2);
    return WindowPoint(view().GetCurPage(), mm);
  };
  struct Place {
    const char* name;
    CTextObj* text;
    CPoint offset;
  };
  const Place places[] = {{"body", view().GetCurPage()->GetBodyObj(0), CPoint(0, 0)},
                          {"text frame", textFrame, CPoint(0, 0)},
                          {"cell", cell, CPoint(table->GetRect().left, table->GetRect().top)}};
  for (const Place& place : places) {
    for (const char* answer : {"FALSE", "0", ""}) {
      SCOPED_TRACE(std::string(place.name) + " answered '" + answer + "'");
      ASSERT_NE(place.text, nullptr);
      ASSERT_GT(place.text->GetRowCount(), 0);
      CSentence* run = place.text->GetRow(0)->Runs().front();
      run->MutableAttrib().SenMacro = "GOTOPAGE(2)";
      run->MutableAttrib().LockSen = 0;
      view().SetCurPage(first, 0);
      host.answer = answer;
      host.asked.clear();
      host.clicked.clear();
      const QPoint at = over(place.text, place.offset);
      // A first click takes an object that is not being edited into editing; the click in its text follows.
      for (int click = 0; click < 2 && host.asked.empty(); ++click) {
        view().SetCurPage(first, 0);
        QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, at);
      }
      ASSERT_EQ(host.asked, std::vector<std::string>{"GOTOPAGE|GOTOPAGE(2)"});
      const bool runs = *answer == 0;
      EXPECT_EQ(host.clicked.size(), runs ? 1u : 0u);
      EXPECT_EQ(view().GetCurPage(), runs ? second : first);
    }
  }
  view().SetOcxCtrl(nullptr);
}

}  // namespace
}  // namespace pellon
