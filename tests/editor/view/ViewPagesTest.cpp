// The view's page commands: inserting, copying, pasting and deleting pages, with undo.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "editor/drawing/DrawRect.h"
#include "editor/drawing/Rectangle.h"
#include "platform/win/Clipboard.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

// Runs the page commands against a framed document and checks the page count, the current page,
// the objects and the undo steps they leave. Some tests call the view directly; others send the
// command numbers through the frame, then process pending events before looking at the result. A
// paste depends on two things set up beforehand: the clipboard filled by a copy, and the current
// page, which decides where a single page lands. The later tests compare the saved bytes to show
// that text and pages return exactly.
class ViewPages : public ::testing::Test, public test::FrameFixture {
 protected:
  int Pages() { return form()->GetPageCount(); }
  int CurrentIndex() { return form()->GetPageIndex(view().GetCurPage()); }
};

TEST_F(ViewPages, APageInsertedBeforeTheFirstBecomesTheFirstAndCurrent) {
  CTablePage* first = form()->GetPage(0);
  view().OnCommand(CTableView::kCmdPageBefore);
  EXPECT_EQ(Pages(), 2);
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(form()->GetPage(1), first);
  view().OnCommand(CTableView::kCmdPageAfter);
  EXPECT_EQ(Pages(), 3);
  EXPECT_EQ(CurrentIndex(), 1);
}

TEST_F(ViewPages, ProtectedDocumentsKeepTheirPages) {
  doc().SetProtectionType(2);
  view().InsertPage(true);
  EXPECT_EQ(Pages(), 1);
  // The copy puts a page on the clipboard, so the disabled paste command below is due to the
  // protection and not to a lack of data.
  ASSERT_TRUE(view().CopyPagesToClipboard(false)) << "copying is allowed";
  EXPECT_FALSE(view().GetCommandState(CTableView::kCmdPastePage).enabled);
  EXPECT_EQ(view().PastePages(), 0);
  EXPECT_EQ(Pages(), 1);
}

TEST_F(ViewPages, ACopiedPageIsPastedAfterTheCurrentOneWithItsObjects) {
  AddObject(CRect(100, 100, 300, 200));
  ASSERT_TRUE(platform::SetClipboardText("kept"));
  ASSERT_TRUE(view().CopyPagesToClipboard(false));
  EXPECT_TRUE(platform::IsClipboardFormatAvailable(platform::CF_TEXT)) << "the clipboard is not emptied first";
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
  view().InsertPage(true);  // page 2, current
  // InsertPage made the new page current. Going back to the first makes the paste land between the
  // two, at index 1.
  view().SetCurPageByIndex(0, 0);
  ASSERT_EQ(view().PastePages(), 1);
  EXPECT_EQ(Pages(), 3);
  EXPECT_EQ(CurrentIndex(), 1);
  EXPECT_EQ(form()->GetPage(1)->Objects().size(), form()->GetPage(0)->Objects().size());
  // One undo takes back the paste alone; the page inserted before it stays.
  view().OnEditUndo();
  EXPECT_EQ(Pages(), 2);
}

// The objects of a pasted page are named after the page they now lie on, so that a name finds one object.
TEST_F(ViewPages, ThePastedPagesObjectsAreNamedAfterTheirPage) {
  auto* named = new CRectangle(&doc(), CRect(100, 100, 300, 200));
  // The number differs on purpose from the page the object lies on. The copy lands at index 1,
  // counted from zero, so the prefix becomes Page1 and the rest of the name is kept; the object
  // without a name gets the bare prefix.
  named->SetObjName("Page7Temperature");
  view().GetCurPage()->AddObject(&view(), named, false);
  auto* unnamed = new CDrawRect(&doc(), CRect(400, 100, 600, 200));
  view().GetCurPage()->AddObject(&view(), unnamed, false);
  view().InsertPage(true);
  view().SetCurPageByIndex(0, 0);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdCopyPage, 0);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdPastePage, 0);
  QApplication::processEvents();
  ASSERT_EQ(Pages(), 3);
  const std::vector<CBasicObj*> pasted(form()->GetPage(1)->Objects().begin(), form()->GetPage(1)->Objects().end());
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0]->GetObjName(), "Page1Temperature");
  EXPECT_EQ(pasted[1]->GetObjName(), "Page1");
  EXPECT_EQ(named->GetObjName(), "Page7Temperature") << "the page copied from keeps its names";
  // The lower-case spelling also checks that the search ignores letter case.
  EXPECT_EQ(form()->FindObjectByName("page1temperature"), pasted[0]);
  // The names are stored.
  CPellonData reopened;
  ASSERT_TRUE(reopened.LoadFromBytes(doc().SaveToBytes()));
  EXPECT_NE(reopened.GetWorkForm(0)->FindObjectByName("Page1Temperature"), nullptr);
}

TEST_F(ViewPages, AllPagesArePastedAfterTheLastAndUndoneOneByOne) {
  view().InsertPage(true);
  view().InsertPage(true);
  ASSERT_EQ(Pages(), 3);
  ASSERT_TRUE(view().CopyPagesToClipboard(true));
  // With the first page current, landing at the end shows that a paste of all pages ignores the
  // current position.
  view().SetCurPageByIndex(0, 0);
  ASSERT_EQ(view().PastePages(), 3);
  EXPECT_EQ(Pages(), 6);
  EXPECT_EQ(CurrentIndex(), 5);
  // Each pasted page is an undo step of its own, so three pages take three undos.
  for (int expected : {5, 4, 3}) {
    view().OnEditUndo();
    EXPECT_EQ(Pages(), expected);
  }
}

TEST_F(ViewPages, DamagedPageDataPastesNothing) {
  // The clipboard takes ownership of this object in setMimeData, so the test must not delete it.
  auto* data = new QMimeData;
  data->setData(platform::ClipboardMimeType(platform::RegisterClipboardFormat(CTableView::kPageFormat)),
                QByteArray("\x03\x00\xff\xff\xd2\x07\x0a\x00", 8));
  QGuiApplication::clipboard()->setMimeData(data);
  // The check accepts the data because the format is present; the bad content only shows when the
  // paste reads it, which then returns 0 and leaves the document alone.
  ASSERT_TRUE(view().CanPastePage());
  EXPECT_EQ(view().PastePages(), 0);
  EXPECT_EQ(Pages(), 1);
}

TEST_F(ViewPages, DeletingTheFirstPageMakesTheSecondCurrentAndTheOnlyPageStays) {
  view().InsertPage(true);
  CTablePage* second = form()->GetPage(1);
  view().SetCurPageByIndex(0, 0);
  EXPECT_TRUE(view().GetCommandState(CTableView::kCmdDeletePage).enabled);
  ASSERT_TRUE(view().DeleteCurPage());
  EXPECT_EQ(view().GetCurPage(), second);
  EXPECT_EQ(Pages(), 1);
  EXPECT_FALSE(view().GetCommandState(CTableView::kCmdDeletePage).enabled);
  EXPECT_FALSE(view().DeleteCurPage());
  // A single undo brings the first page back in front of the second, so the refused deletion just
  // before left no undo step of its own.
  view().OnEditUndo();
  EXPECT_EQ(Pages(), 2);
  EXPECT_EQ(form()->GetPage(1), second);
}

// The body text runs through the pages as one flow: a pasted page brings the objects of the page copied, never a
// second copy of its text into the page before it, and its undo leaves the text that flowed onto it in the flow.
TEST_F(ViewPages, APageOfTextAloneIsPastedWithoutDoublingTheText) {
  QTest::keyClicks(&frame, QStringLiteral("abc def"));
  const std::string before = doc().SaveToBytes();
  // Counted after typing, so the comparison at the end also catches an empty undo step left by a
  // paste that changed nothing.
  const int steps = view().UndoManager().GetUndoCount();
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdCopyPage, 0);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdPastePage, 0);
  QApplication::processEvents();
  EXPECT_EQ(BodyText(), "abc def");
  EXPECT_EQ(doc().SaveToBytes(), before) << "nothing but text to paste: nothing changes";
  EXPECT_EQ(view().UndoManager().GetUndoCount(), steps);
}

TEST_F(ViewPages, APagePastedAmidTheTextIsUndoneAndRedoneToTheStoredBytes) {
  // Seventy lines are more than one page holds, so the text flows onto a second page and the paste
  // has to go in between.
  for (int i = 0; i < 70; ++i) {
    QTest::keyClicks(&frame, QStringLiteral("line %1").arg(i));
    QTest::keyClick(&frame, Qt::Key_Return);
  }
  QApplication::processEvents();
  ASSERT_EQ(Pages(), 2);
  const std::string text = BodyText();
  view().SetCurPageByIndex(0, 0);
  AddObject(CRect(100, 100, 300, 200));
  // Taken after the shape is added, so that undoing the paste must return to a document that still
  // has the shape.
  const std::string before = doc().SaveToBytes();
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdCopyPage, 0);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdPastePage, 0);
  QApplication::processEvents();
  ASSERT_EQ(Pages(), 3);
  EXPECT_EQ(form()->GetPage(1)->Objects().size(), 1u) << "the copy of the page's shape";
  EXPECT_EQ(BodyText(), text);
  const std::string after = doc().SaveToBytes();
  // The second round starts from a redone paste, which shows that redo leaves a state that can be
  // undone again to the same bytes.
  for (int round = 0; round < 2; ++round) {
    QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BodyText(), text) << "round " << round;
    EXPECT_EQ(doc().SaveToBytes(), before) << "round " << round;
    QTest::keyClick(&frame, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc().SaveToBytes(), after) << "round " << round;
  }
}

}  // namespace
}  // namespace pellon

