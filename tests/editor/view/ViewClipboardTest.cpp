// The view's clipboard: objects as "Pellon Object" with a picture, pasted at the click point; text before
// objects; copy always starts a new clipboard.

#include <QClipboard>
#include <QScrollBar>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

#include "editor/model/ClipboardHelpers.h"
#include "editor/ui/FormDialog.h"
#include "editor/ui/SmallDialogs.h"
#include "platform/text/Cp936.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/FrameFixture.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

// Drives copy, cut and paste through the view's edit commands and the application clipboard, then
// checks the current page's object list, the selection and the undo step. The clipboard and the
// last click point both live outside the fixture, the click point behind a static call of
// CTableView. A test therefore fills the clipboard it depends on, and sets the click point first
// where the pasted position matters.
class ViewClipboard : public ::testing::Test, public test::FrameFixture {
 protected:
  // Counts the objects of the current page as a signed int, so that sums such as before - 1
  // compare without mixing signed and unsigned values.
  int ObjectCount() { return static_cast<int>(view().GetCurPage()->Objects().size()); }
};

TEST_F(ViewClipboard, TwoCopiedShapesArePastedWithTheirTopLeftAtTheClickPoint) {
  CBasicObj* a = AddObject(CRect(100, 100, 300, 200));
  CBasicObj* b = AddObject(CRect(400, 150, 500, 400));
  const int before = ObjectCount();
  view().SelectObj(a, false);
  // The second argument true adds to the selection, where false starts a new one, so both shapes
  // are copied together.
  view().SelectObj(b, true);
  view().OnEditCopy();
  ASSERT_TRUE(platform::IsClipboardFormatAvailable(PellonObjectFormat()));
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage()) << "a picture of the objects for others";

  // The click point has to be set before the paste, which reads it to place the objects.
  CTableView::SetLastClickPoint(CPoint(1000, 1200));
  view().OnEditPaste();
  ASSERT_EQ(ObjectCount(), before + 2);
  ASSERT_EQ(view().Selection().size(), 2u) << "exactly the two copies are selected";
  CBasicObj* copyA = view().Selection()[0];
  CBasicObj* copyB = view().Selection()[1];
  EXPECT_NE(copyA, a);
  // The copies move as one block. The two shapes together span (100, 100, 500, 400), so bringing
  // that corner to (1000, 1200) shifts everything by +900, +1100. The first becomes (1000, 1200,
  // 1200, 1300), and the second goes from (400, 150) to (1300, 1250), keeping its distance from
  // the first.
  EXPECT_EQ(copyA->GetRect(), CRect(1000, 1200, 1200, 1300));
  EXPECT_EQ(copyB->GetRect(), CRect(1300, 1250, 1400, 1500));
  view().OnEditUndo();
  EXPECT_EQ(ObjectCount(), before) << "the paste is one undo step";
}

TEST_F(ViewClipboard, CutTakesTheObjectsAwayAndPasteBringsThemBack) {
  CBasicObj* a = AddObject(CRect(100, 100, 300, 200));
  const int before = ObjectCount();
  view().SelectObj(a, false);
  view().OnEditCut();
  EXPECT_EQ(ObjectCount(), before - 1);
  // The click point is the old top-left corner of the cut object, so the shift is zero and the
  // pasted object must have exactly the old rectangle.
  CTableView::SetLastClickPoint(CPoint(100, 100));
  view().OnEditPaste();
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_EQ(view().GetFirstSelObj()->GetRect(), CRect(100, 100, 300, 200));
}

TEST_F(ViewClipboard, TextOnTheClipboardWinsOverObjects) {
  CBasicObj* a = AddObject(CRect(100, 100, 300, 200));
  const std::string objects = WriteObjectsForClipboard({a});
  // The clipboard is filled by hand to hold both formats at once, the written objects and plain
  // text, so that the paste has to choose between them.
  auto* data = new QMimeData;
  data->setData(platform::ClipboardMimeType(PellonObjectFormat()), QByteArray(objects.data(), objects.size()));
  data->setText(QStringLiteral("pasted"));
  // The clipboard takes ownership of data, which is why the test does not delete it.
  QGuiApplication::clipboard()->setMimeData(data);
  ASSERT_TRUE(platform::IsClipboardFormatAvailable(PellonObjectFormat()));
  const int before = ObjectCount();
  view().SelectObj(nullptr, false);
  view().UseTextTool();
  view().OnEditPaste();
  EXPECT_EQ(ObjectCount(), before) << "no objects pasted";
  // "pasted" is six characters long and goes in at the front of the body, so only the first six
  // are compared, whatever follows them.
  EXPECT_EQ(BodyText().substr(0, 6), "pasted");
}

TEST_F(ViewClipboard, CopyEmptiesTheClipboardEvenWithNothingSelected) {
  // Text is put on the clipboard first, so its absence after the copy shows that the copy emptied
  // the clipboard rather than finding it empty.
  ASSERT_TRUE(platform::SetClipboardText("old"));
  CBasicObj* a = AddObject(CRect(100, 100, 300, 200));
  view().SelectObj(a, false);
  view().SelectObj(nullptr, false);  // nothing selected, and the text tool is not current
  ASSERT_FALSE(view().IsTextToolCur());
  view().OnEditCopy();
  EXPECT_FALSE(platform::IsClipboardFormatAvailable(platform::CF_TEXT));
}

TEST_F(ViewClipboard, ProtectedDocumentsTakeNoPaste) {
  CBasicObj* a = AddObject(CRect(100, 100, 300, 200));
  view().SelectObj(a, false);
  // The copy comes before the protection, so there is an object ready to paste and the object
  // still selected gives the cut something to take. Neither command is idle for lack of content.
  view().OnEditCopy();
  doc().SetProtectionType(1);
  const int before = ObjectCount();
  view().OnEditPaste();
  view().OnEditCut();
  EXPECT_EQ(ObjectCount(), before);
}

TEST_F(ViewClipboard, ThePictureOfObjectsShowsNoSelectionMarks) {
  // The sides are 254 units of a tenth of a millimetre, 25.4 mm or one inch. That is 96 pixels at
  // 96 dots per inch, and the extra pixel makes the 97 expected below.
  CBasicObj* a = AddObject(CRect(0, 0, 254, 254));
  view().SelectObj(a, false);
  const QImage selected = view().RenderObjsToBitmap({a}, 100);
  view().SelectObj(nullptr, false);
  const QImage plain = view().RenderObjsToBitmap({a}, 100);
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(plain.size(), QSize(97, 97)) << "one inch at 96 dots per inch, plus one pixel";
  // Comparing two QImages compares their pixels, so a single selection mark drawn in the first
  // picture would make them differ.
  EXPECT_EQ(selected, plain);
  EXPECT_EQ(a->GetRect(), CRect(0, 0, 254, 254)) << "the objects are put back";
}

// Ctrl+V typed in the control's window: with nothing to paste on the clipboard it does nothing (no message about
// an object that cannot be made); with text it pastes at the caret.
class ClipboardKeys : public test::HostedControlTest {
 protected:
  std::string DocText() { return Call(432).Str(); }  // GetDocText
};

TEST_F(ClipboardKeys, CtrlVPastesOnlyWhatTheClipboardOffers) {
  QTest::keyClicks(frame, "abc");
  ASSERT_EQ(DocText(), "abc");
  // Installed before the key is pressed, so that a message raised by the paste is recorded here
  // and can be counted.
  platform::ScriptedMessageResponder messages;
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
  // The streamed text is evaluated only when the expectation fails, so Last() is not asked for a
  // message while the list is empty.
  EXPECT_TRUE(messages.Messages().empty()) << messages.Last().text.toStdString();
  EXPECT_EQ(DocText(), "abc");

  QGuiApplication::clipboard()->setText("xy");
  QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
  // The caret still stands behind the typed "abc", so the pasted "xy" is appended to it.
  EXPECT_EQ(DocText(), "abcxy");
  EXPECT_TRUE(messages.Messages().empty());
}

// With the text tool current, objects pasted and a rotated character inserted go to the caret, in a window
// scrolled down the record: their top-left stands where the caret stands in the window.
class AtTheCaret : public ::testing::Test, public test::FrameFixture {
 protected:
  // Puts the earlier dialog responder back even when an assertion has ended the test early. A test
  // that does not fill previous installs an empty responder here.
  ~AtTheCaret() override { SetDialogResponder(std::move(previous)); }
  // Lines of text down the page, the window scrolled, the caret placed by a click in a line left in sight.
  void CaretDownTheScrolledPage() {
    // Thirty lines make the page long enough to scroll and leave text in the middle of the window,
    // where the click below lands.
    for (int i = 0; i < 30; ++i) {
      QTest::keyClicks(&frame, QStringLiteral("line of text"));
      QTest::keyClick(&frame, Qt::Key_Return);
    }
    frame.verticalScrollBar()->setValue(frame.verticalScrollBar()->maximum() / 3);
    QApplication::processEvents();
    // The page origin differs from the top of the page's rectangle once the window is scrolled.
    // Unscrolled, a mix-up of page and window positions could go unnoticed.
    ASSERT_NE(view().PageOrigin().y, view().GetCurPage()->GetRect().top) << "the window is scrolled";
    QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(port()->width() / 2, port()->height() / 2));
    ASSERT_TRUE(view().IsTextToolCur());
    // Taken after the click, in pixels of the window, the same measure that TopLeftInWindow gives
    // for an object.
    caret = view().CaretClientRect().TopLeft();
    ASSERT_GT(view().CaretClientRect().Height(), 0) << "the caret is shown";
  }
  // Turns the object's corner from page units into window pixels, so it can be compared with
  // caret.
  QPoint TopLeftInWindow(const CBasicObj* object) {
    return WindowPoint(view().GetCurPage(), CPoint(object->GetLeft(), object->GetTop()));
  }
  // Filled by CaretDownTheScrolledPage and meaningless before that call.
  CPoint caret;
  DialogResponder previous;
};

TEST_F(AtTheCaret, ObjectsPastedWhileTheTextToolIsCurrentLandAtTheCaret) {
  CBasicObj* shape = AddObject(CRect(100, 100, 300, 200));
  view().SelectObj(shape, false);
  view().OnEditCopy();
  view().SelectObj(nullptr, false);
  CaretDownTheScrolledPage();
  // A failed ASSERT inside the helper returns from the helper alone, so the test has to look for
  // the failure and stop itself.
  if (HasFatalFailure()) return;
  QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(view().Selection().size(), 1u);
  // The selected object must be the pasted copy. The original would also make a selection of one.
  ASSERT_NE(view().GetFirstSelObj(), shape);
  const QPoint at = TopLeftInWindow(view().GetFirstSelObj());
  // The horizontal and vertical distances are added and may come to two pixels: off by one each
  // way passes, off by two and one fails.
  EXPECT_LE(std::abs(at.x() - caret.x) + std::abs(at.y() - caret.y), 2)
      << "pasted at " << at.x() << "," << at.y() << ", the caret at " << caret.x << "," << caret.y;
}

TEST_F(AtTheCaret, ARotatedCharacterInTextModeStandsAtTheCaret) {
  previous = SetDialogResponder([](CFormDialog& dialog) {
    // Each form dialog is answered with OK, but only the one for rotated characters is filled in.
    // Its text is held in code page 936, hence the conversion.
    if (auto* rotated = dynamic_cast<CRotateCharDlg*>(&dialog)) rotated->m_text = platform::Utf8ToCp936("字");
    return CFormDialog::kOk;
  });
  CaretDownTheScrolledPage();
  if (HasFatalFailure()) return;
  // Counted after the lines are typed, so the difference below is the inserted character alone.
  const size_t before = view().GetCurPage()->Objects().size();
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdRotateChar, 0);
  ASSERT_EQ(view().GetCurPage()->Objects().size(), before + 1);
  ASSERT_EQ(view().Selection().size(), 1u);
  const QPoint at = TopLeftInWindow(view().GetFirstSelObj());
  EXPECT_LE(std::abs(at.x() - caret.x) + std::abs(at.y() - caret.y), 2)
      << "placed at " << at.x() << "," << at.y() << ", the caret at " << caret.x << "," << caret.y;
}

}  // namespace
}  // namespace pellon
