// The view's clipboard: objects as "Pellon Object" with a picture, pasted at the click point; text before
// objects; copy always starts a new clipboard.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/model/ClipboardHelpers.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/FrameFixture.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

class ViewClipboard : public ::testing::Test, public test::FrameFixture {
 protected:
  int ObjectCount() { return static_cast<int>(view().GetCurPage()->Objects().size()); }
};

TEST_F(ViewClipboard, TwoCopiedShapesArePastedWithTheirTopLeftAtTheClickPoint) {
  CBasicObj* a = AddObject(CRect(100, 100, 300, 200));
  CBasicObj* b = AddObject(CRect(400, 150, 500, 400));
  const int before = ObjectCount();
  view().SelectObj(a, false);
  view().SelectObj(b, true);
  view().OnEditCopy();
  ASSERT_TRUE(platform::IsClipboardFormatAvailable(PellonObjectFormat()));
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage()) << "a picture of the objects for others";

  CTableView::SetLastClickPoint(CPoint(1000, 1200));
  view().OnEditPaste();
  ASSERT_EQ(ObjectCount(), before + 2);
  ASSERT_EQ(view().Selection().size(), 2u) << "exactly the two copies are selected";
  CBasicObj* copyA = view().Selection()[0];
  CBasicObj* copyB = view().Selection()[1];
  EXPECT_NE(copyA, a);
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
  CTableView::SetLastClickPoint(CPoint(100, 100));
  view().OnEditPaste();
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_EQ(view().GetFirstSelObj()->GetRect(), CRect(100, 100, 300, 200));
}

TEST_F(ViewClipboard, TextOnTheClipboardWinsOverObjects) {
  CBasicObj* a = AddObject(CRect(100, 100, 300, 200));
  const std::string objects = WriteObjectsForClipboard({a});
  auto* data = new QMimeData;
  data->setData(platform::ClipboardMimeType(PellonObjectFormat()), QByteArray(objects.data(), objects.size()));
  data->setText(QStringLiteral("pasted"));
  QGuiApplication::clipboard()->setMimeData(data);
  ASSERT_TRUE(platform::IsClipboardFormatAvailable(PellonObjectFormat()));
  const int before = ObjectCount();
  view().SelectObj(nullptr, false);
  view().UseTextTool();
  view().OnEditPaste();
  EXPECT_EQ(ObjectCount(), before) << "no objects pasted";
  EXPECT_EQ(BodyText().substr(0, 6), "pasted");
}

TEST_F(ViewClipboard, CopyEmptiesTheClipboardEvenWithNothingSelected) {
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
  view().OnEditCopy();
  doc().SetProtectionType(1);
  const int before = ObjectCount();
  view().OnEditPaste();
  view().OnEditCut();
  EXPECT_EQ(ObjectCount(), before);
}

TEST_F(ViewClipboard, ThePictureOfObjectsShowsNoSelectionMarks) {
  CBasicObj* a = AddObject(CRect(0, 0, 254, 254));
  view().SelectObj(a, false);
  const QImage selected = view().RenderObjsToBitmap({a}, 100);
  view().SelectObj(nullptr, false);
  const QImage plain = view().RenderObjsToBitmap({a}, 100);
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(plain.size(), QSize(97, 97)) << "one inch at 96 dots per inch, plus one pixel";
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
  platform::ScriptedMessageResponder messages;
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(messages.Messages().empty()) << messages.Last().text.toStdString();
  EXPECT_EQ(DocText(), "abc");

  QGuiApplication::clipboard()->setText("xy");
  QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(DocText(), "abcxy");
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace pellon
