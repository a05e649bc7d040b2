// Mouse and keyboard in the frame's window reach the view, the page, the text tool and the selected objects.

#include <QLabel>
#include <gtest/gtest.h>

#include "editor/text/TextObj.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

// The tests send keys to the frame and mouse events to port(), and read the results from the view,
// the page or BodyText(), which gives UTF-8.
class ViewInput : public ::testing::Test, public test::FrameFixture {};

TEST_F(ViewInput, TypedKeysGoIntoTheBodyText) {
  const std::string empty = BodyText();
  QTest::keyClicks(&frame, QStringLiteral("ab"));
  EXPECT_EQ(BodyText(), "ab" + empty);
  QTest::keyClick(&frame, Qt::Key_Backspace);
  EXPECT_EQ(BodyText(), "a" + empty);
}

TEST_F(ViewInput, ADoubleByteCharacterIsInsertedWhenItsSecondByteComes) {
  const std::string gb = Ansi("中");
  ASSERT_EQ(gb.size(), 2u);
  const std::string before = BodyText();
  // OnChar receives one byte at a time, so a lead byte has to wait until its partner comes. The
  // result is read as UTF-8, in which this character takes three bytes.
  view().OnChar(static_cast<unsigned char>(gb[0]));
  EXPECT_EQ(BodyText(), before) << "the lead byte alone inserts nothing";
  view().OnChar(static_cast<unsigned char>(gb[1]));
  EXPECT_EQ(BodyText().substr(0, 3), "中");
}

// The Insert key switches typing between inserting and overwriting; the frame's status pane says which, as
// painted beside the horizontal scroll bar.
TEST_F(ViewInput, TheInsertKeySwitchesOverwritingAndTheStatusPaneSaysWhich) {
  QLabel* pane = frame.OvertypePane();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->text(), QStringLiteral("插入"));
  const QImage inserting = pane->grab().toImage();
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  // Home puts the caret before "abc", so the letter typed at the end tells the two modes apart:
  // inserting gives "Yabc", overwriting would give "Ybc".
  QTest::keyClick(&frame, Qt::Key_Home);
  QTest::keyClick(&frame, Qt::Key_Insert);
  EXPECT_TRUE(CTextObj::IsOvertype());
  EXPECT_EQ(pane->text(), QStringLiteral("改写"));
  EXPECT_NE(pane->grab().toImage(), inserting);
  // The switch is static and not tied to one text object, so this second press also keeps
  // overwriting from leaking into whatever runs next in the process.
  QTest::keyClick(&frame, Qt::Key_Insert);
  EXPECT_EQ(pane->text(), QStringLiteral("插入"));
  EXPECT_EQ(pane->grab().toImage(), inserting);
  QTest::keyClicks(&frame, QStringLiteral("Y"));
  EXPECT_EQ(BodyText().substr(0, 4), "Yabc");
  EXPECT_FALSE(CTextObj::IsOvertype());
}

TEST_F(ViewInput, AReadOnlyDocumentTakesNoTyping) {
  doc().SetProtectionType(1);
  const std::string before = BodyText();
  QTest::keyClicks(&frame, QStringLiteral("xyz"));
  QTest::keyClick(&frame, Qt::Key_Return);
  EXPECT_EQ(BodyText(), before);
}

TEST_F(ViewInput, ArrowKeysMoveTheSelectedObjectAndUndoMovesItBack) {
  CBasicObj* box = AddObject(CRect(100, 100, 300, 200));
  view().SelectObj(box, false);
  ASSERT_FALSE(view().IsTextToolCur()) << "selecting an object leaves the text tool";
  // A step is 2 units of 0.1 mm. Each key press is an undo step of its own: Ctrl+Z takes back the
  // Down and leaves the Right, so the left edge stays 102 while the top returns to 100.
  QTest::keyClick(&frame, Qt::Key_Right);
  QTest::keyClick(&frame, Qt::Key_Down);
  EXPECT_EQ(box->GetRect(), CRect(102, 102, 302, 202)) << "two steps of 0.2 mm";
  QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box->GetRect(), CRect(102, 100, 302, 200));
  QTest::keyClick(&frame, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(box->GetRect(), CRect(102, 102, 302, 202));
}

TEST_F(ViewInput, DeleteRemovesTheSelectionExceptWhatMayNotBeDeleted) {
  CBasicObj* plain = AddObject(CRect(100, 100, 300, 200));
  CBasicObj* fixed = AddObject(CRect(400, 100, 600, 200));
  // Lock 2 keeps the object from being deleted. Delete passes over it, removes the other and
  // empties the selection all the same.
  fixed->SetLock(2);
  view().SelectObj(plain, false);
  view().SelectObj(fixed, true);
  QTest::keyClick(&frame, Qt::Key_Delete);
  CTablePage* page = view().GetCurPage();
  EXPECT_FALSE(page->ContainsObj(plain));
  EXPECT_TRUE(page->ContainsObj(fixed));
  EXPECT_TRUE(view().Selection().empty());
  view().OnEditUndo();
  EXPECT_TRUE(page->ContainsObj(plain)) << "the undo record kept the removed object";
}

TEST_F(ViewInput, AFormFillDocumentRefusesToDeleteObjects) {
  // Set up before the deletion so that it receives the message. Form-fill protection, type 2,
  // leaves the object on its page and reports this once.
  platform::ScriptedMessageResponder messages;
  CBasicObj* plain = AddObject(CRect(100, 100, 300, 200));
  view().SelectObj(plain, false);
  doc().SetProtectionType(2);
  view().DeleteSelection();
  EXPECT_TRUE(view().GetCurPage()->ContainsObj(plain));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("文档已设置了填表式保护，不能进行删除对象操作。"));
}

TEST_F(ViewInput, EscapeClearsTheSelection) {
  CBasicObj* box = AddObject(CRect(100, 100, 300, 200));
  view().SelectObj(box, false);
  QTest::keyClick(&frame, Qt::Key_Escape);
  EXPECT_TRUE(view().Selection().empty());
}

TEST_F(ViewInput, ClickingAnotherPageMakesItCurrentAndClearsTheSelection) {
  view().AppendPage();
  // Lays out the new page, so that its rectangle and the range of the scroll bar take it in before
  // both are used below.
  frame.RefreshLayout();
  CTablePage* first = form()->GetPage(0);
  CTablePage* second = form()->GetPage(1);
  CBasicObj* box = AddObject(CRect(100, 100, 300, 200));
  view().SelectObj(box, false);
  frame.verticalScrollBar()->setValue(second->GetRect().top);
  ASSERT_EQ(view().GetCurPage(), first);
  const QPoint at = WindowPoint(second, CPoint(500, 300));
  ASSERT_TRUE(port()->rect().contains(at)) << at.x() << "," << at.y();
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(view().GetCurPage(), second);
  EXPECT_NE(view().GetCurPage(), first);
  EXPECT_TRUE(view().Selection().empty());
  // The click point is in page coordinates, tenths of a millimetre. Going to whole window pixels
  // and back loses a little, hence the tolerance of 3.
  EXPECT_NEAR(CTableView::LastClickPoint().x, 500, 3);
  EXPECT_NEAR(CTableView::LastClickPoint().y, 300, 3);
}

TEST_F(ViewInput, ATextClickPutsTheCaretAndTypingGoesThere) {
  QTest::keyClicks(&frame, QStringLiteral("abcd"));
  auto* tool = dynamic_cast<CTextTool*>(view().GetTextTool());
  ASSERT_NE(tool, nullptr);
  const int before = tool->GetCaretOffset(&view());
  // Caret offsets count bytes and a letter takes a cell of two, even a Latin one, so two steps
  // left are 4. The X then lands between b and c.
  QTest::keyClick(&frame, Qt::Key_Left);
  QTest::keyClick(&frame, Qt::Key_Left);
  EXPECT_EQ(tool->GetCaretOffset(&view()), before - 4) << "two characters of two bytes";
  QTest::keyClicks(&frame, QStringLiteral("X"));
  EXPECT_EQ(BodyText().substr(0, 5), "abXcd");
}

TEST_F(ViewInput, ShiftArrowsSelectTextAndTypingReplacesIt) {
  QTest::keyClicks(&frame, QStringLiteral("abcd"));
  QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(platform::Cp936ToUtf8(view().GetSelectedText()), "cd");
  QTest::keyClicks(&frame, QStringLiteral("Z"));
  EXPECT_EQ(BodyText().substr(0, 3), "abZ");
}

TEST_F(ViewInput, TheAutoscrollTimerScrollsWhileTheButtonIsHeldBelowTheWindow) {
  view().AppendPage();
  frame.RefreshLayout();
  const QPoint inside = WindowPoint(form()->GetPage(0), CPoint(400, 400));
  QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_TRUE(frame.IsAutoScrolling());
  const QPoint below(inside.x(), port()->height() + 30);
  // Built by hand because it must carry the held left button; the point lies 30 pixels below the
  // window, where a tick has to scroll down.
  QMouseEvent move(QEvent::MouseMove, below, port()->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(port(), &move);
  const int before = view().Scroll().vPos;
  frame.AutoScrollTick();
  EXPECT_GT(view().Scroll().vPos, before);
  QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_FALSE(frame.IsAutoScrolling());
}

TEST_F(ViewInput, PageKeysTakeTheCaretAlongToTheTextAtItsHeight) {
  std::string text = "甲";
  // Sixty short paragraphs, parted by \r, are enough to need a second page, which the assertion
  // confirms, so Page Down has somewhere to go.
  for (int i = 1; i < 60; ++i) text += "\r甲";
  view().InsertString(test::Cells(text));
  frame.RefreshLayout();
  ASSERT_GE(form()->GetPageCount(), 2);
  auto* tool = dynamic_cast<CTextTool*>(view().GetTextTool());
  // Caret and scroll position both start at the top, so a larger offset after Page Down shows that
  // the caret moved with the view.
  tool->GoBodyStart(&view());
  frame.verticalScrollBar()->setValue(0);
  const int start = tool->GetCaretOffset(&view());
  QTest::keyClick(&frame, Qt::Key_PageDown);
  const int down = tool->GetCaretOffset(&view());
  EXPECT_GT(down, start) << "the caret went down with the page";
  EXPECT_GT(view().Scroll().vPos, 0);
  QTest::keyClick(&frame, Qt::Key_PageUp);
  EXPECT_LT(tool->GetCaretOffset(&view()), down);
}

TEST_F(ViewInput, InputMethodTextIsInserted) {
  QInputMethodEvent event;
  event.setCommitString(QStringLiteral("病历"));
  QApplication::sendEvent(&frame, &event);
  EXPECT_EQ(BodyText().substr(0, 6), "病历");
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

// A drag that selects text and is released in the grey beside the page ends there: moving the mouse afterwards
// changes nothing, and the next drag selects what it passes over.
TEST_F(ViewInput, ATextDragReleasedBesideThePageEndsAndTheNextDragSelects) {
  QTest::keyClicks(&frame, QStringLiteral("abcdefghij"));
  QTest::keyClick(&frame, Qt::Key_Home);
  // The window points before each character, from the caret.
  std::vector<QPoint> at;
  // Steps the caret through the line and notes where it stands: at[0] lies before a, at[6] before
  // g. One pixel right of the caret's edge and at half its height, the point falls on the text
  // line.
  for (int i = 0; i <= 6; ++i) {
    const QRect caret = view().CaretClientRect().ToQRect();
    at.push_back(QPoint(caret.left() + 1, caret.center().y()));
    QTest::keyClick(&frame, Qt::Key_Right);
  }
  CPoint pageLeft(0, 0);
  const QPoint pageCorner = WindowPoint(view().GetCurPage(), pageLeft);
  ASSERT_GT(pageCorner.x(), 10) << "grey to the left of the page";
  // Halfway between the window's left edge and the page, at the height of the line, so outside the
  // page yet inside the window. The check above makes sure that there is room.
  const QPoint grey(pageCorner.x() / 2, at[0].y());
  auto move = [this](QPoint point, Qt::MouseButtons buttons) {
    QMouseEvent event(QEvent::MouseMove, point, port()->mapToGlobal(point), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(port(), &event);
  };
  QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, at[2]);
  move(at[4], Qt::LeftButton);
  move(grey, Qt::LeftButton);
  QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, grey);
  const std::string afterRelease = view().GetSelectedText();
  // No button is held now. If the release in the grey had been missed, this move would still
  // stretch the selection, here up to before g.
  move(at[6], Qt::NoButton);
  EXPECT_EQ(view().GetSelectedText(), afterRelease) << "the drag ended with the release";

  // From before b to before e: the selection is "bcd", whatever the first drag left. Typing X
  // replaces these three letters and gives "aXefghij".
  QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, at[1]);
  move(at[2], Qt::LeftButton);
  move(at[4], Qt::LeftButton);
  QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, at[4]);
  EXPECT_EQ(platform::Cp936ToUtf8(view().GetSelectedText()), "bcd");
  QTest::keyClicks(&frame, QStringLiteral("X"));
  EXPECT_EQ(BodyText().substr(0, 8), "aXefghij");
}

}  // namespace
}  // namespace pellon
