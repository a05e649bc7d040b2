// The frame's command routing: the view's commands, the table commands and the frame's own, with their states,
// and the messages of the pickers.

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

#include "editor/tables/TableFrame.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/editor/ui/MouseMoves.h"
#include "tests/editor/ui/ScriptedSheets.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

// Drives the editor's frame the way its menus, pickers, keys and mouse do, and checks what reaches
// the view and the document. FrameFixture supplies the frame, view, document and port, and the
// fixtures here add helpers or cleanup where a group of tests needs them. A command goes in
// through OnCommand, through OnUiMessage with a command number, or as real key and mouse events;
// its state is read back with GetCommandState. Undo and redo are often checked by comparing
// SaveToBytes, so those snapshots must be taken after the setup and before the command under test.
class FrameCommands : public ::testing::Test, public test::FrameFixture {};

TEST_F(FrameCommands, WorkFormCommandsFollowTheirRules) {
  // Deleting a work form asks a question first, so the responder must exist before that command
  // runs, and an answer is queued ahead of each delete.
  platform::ScriptedMessageResponder messages;
  EXPECT_FALSE(frame.GetCommandState(COFrame::kCmdDeleteWorkForm).enabled) << "a single work form stays";
  ASSERT_TRUE(frame.OnCommand(COFrame::kCmdInsertWorkFormAfter));
  EXPECT_EQ(doc().GetWorkFormCount(), 2);
  EXPECT_TRUE(frame.GetCommandState(COFrame::kCmdDeleteWorkForm).enabled);
  messages.QueueAnswer(platform::IDCANCEL);
  frame.OnCommand(COFrame::kCmdDeleteWorkForm);
  EXPECT_EQ(doc().GetWorkFormCount(), 2);
  EXPECT_EQ(messages.Last().text, QStringLiteral("真的要删除工作表?"));
  // The same command with the other answer: cancelling left two work forms, confirming brings the
  // count down to one.
  messages.QueueAnswer(platform::IDOK);
  frame.OnCommand(COFrame::kCmdDeleteWorkForm);
  EXPECT_EQ(doc().GetWorkFormCount(), 1);
  // Protection type 1 makes the document refuse edits. The command is run as well as its state
  // read, because a disabled state alone would not stop a caller that goes straight to OnCommand.
  doc().SetProtectionType(1);
  EXPECT_FALSE(frame.GetCommandState(COFrame::kCmdInsertWorkFormAtEnd).enabled);
  frame.OnCommand(COFrame::kCmdInsertWorkFormAtEnd);
  EXPECT_EQ(doc().GetWorkFormCount(), 1);
}

TEST_F(FrameCommands, TheViewTakesItsCommandsFirst) {
  CBasicObj* a = AddObject(CRect(100, 100, 200, 200));
  CBasicObj* b = AddObject(CRect(300, 300, 400, 400));
  view().SelectObj(a, false);
  // The second argument extends the selection instead of replacing it, so both objects are
  // selected when the alignment runs.
  view().SelectObj(b, true);
  EXPECT_TRUE(frame.GetCommandState(CTableView::kCmdAlignLeft).enabled);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdAlignLeft, 0);
  // The left edge of b moves from 300 to 100, the left edge of a. Since a is both selected first
  // and furthest left, this does not tell which of the two makes it the reference.
  EXPECT_EQ(b->GetRect().left, 100);
  // OnCommand returns false when nothing along the route takes the number.
  EXPECT_FALSE(frame.OnCommand(1)) << "no one knows command 1";
}

TEST_F(FrameCommands, ThePickedTableSizeInsertsATable) {
  // The resulting 800 by 240 fits three rows of 80 and four columns of 200, so the row count comes
  // first in the message and the column count second.
  frame.OnUiMessage(COFrame::kMsgTableSizePicked, 3, 4);
  // The insertion leaves the new table selected. The cast gives null both for an empty selection
  // and for an object of another type, so the assertion below covers the two cases.
  auto* table = dynamic_cast<CTableFrame*>(view().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRect().Width(), 800);
  EXPECT_EQ(table->GetRect().Height(), 240);
  EXPECT_TRUE(frame.GetCommandState(CTableView::kCmdInsertRowAfter).enabled);
  // A single undo has to empty the page again, so the whole insertion must be one step.
  view().OnEditUndo();
  EXPECT_EQ(view().GetCurPage()->Objects().size(), 0u);
}

TEST_F(FrameCommands, APickedSymbolIsTyped) {
  const std::string symbol = Ansi("※");
  // The symbol's two ANSI bytes travel as two separate numbers. The casts to unsigned char keep a
  // byte above 0x7F from becoming negative where plain char is signed.
  frame.OnUiMessage(COFrame::kMsgSymbolPicked, static_cast<unsigned char>(symbol[0]),
                    static_cast<unsigned char>(symbol[1]));
  // The body text is compared as UTF-8, where this symbol takes three bytes, although it was sent
  // as two.
  EXPECT_EQ(BodyText().substr(0, 3), "※");
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class FrameRulers : public ::testing::Test, public test::FrameFixture {};

TEST_F(FrameRulers, RulersAreToggledAndTheChoiceIsWritten) {
  ASSERT_NE(frame.HorRuler(), nullptr);
  // isHidden reports only whether the ruler itself was hidden; isVisible would also depend on its
  // parents being shown.
  EXPECT_FALSE(frame.HorRuler()->isHidden());
  EXPECT_TRUE(frame.GetCommandState(COFrame::kCmdHorRuler).checked);
  const int withRuler = port()->geometry().top();
  // QRect::bottom() is the last row inside the rectangle, so the first row below the ruler is one
  // further down.
  EXPECT_EQ(withRuler, frame.HorRuler()->geometry().bottom() + 1) << "the view starts below the ruler";
  frame.OnCommand(COFrame::kCmdHorRuler);
  EXPECT_TRUE(frame.HorRuler()->isHidden());
  EXPECT_FALSE(frame.GetCommandState(COFrame::kCmdHorRuler).checked);
  EXPECT_LT(port()->geometry().top(), withRuler);
  // The default of -1 tells an entry that was never written from a written 0.
  EXPECT_EQ(platform::ApplicationProfile().GetProfileInt("BarState", "HorRuler", -1), 0);
  frame.OnCommand(COFrame::kCmdHorRuler);
  EXPECT_EQ(platform::ApplicationProfile().GetProfileInt("BarState", "HorRuler", -1), 1);
}

TEST_F(FrameRulers, DraggingTheVerticalThumbNamesThePageItPointsAtAndLettingGoHidesIt) {
  for (int i = 0; i < 5; ++i) ASSERT_NE(view().AppendPage(), nullptr);
  // The layout is refreshed before the bar is read, so that its range takes in the added pages.
  // With a maximum of 0 the thumb would have nowhere to go and the drag would prove nothing.
  frame.RefreshLayout();
  QScrollBar* bar = frame.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  CPageTipWnd* tip = frame.PageTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->isVisible());
  // The thumb taken at its top and dragged to the bottom of the bar.
  QStyleOptionSlider option;
  // initFrom copies only what all widgets share, such as rectangle, state and palette. The
  // slider's range, position and steps have to be filled in by hand, or the style would compute
  // the thumb's rectangle for a different bar.
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.pageStep = bar->pageStep();
  option.singleStep = bar->singleStep();
  const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  ASSERT_FALSE(handle.isEmpty());
  QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
  // Five pixels are enough to bring up the tip while the thumb still points at page 1.
  test::MoveMouse(bar, QPoint(handle.center().x(), handle.center().y() + 5), Qt::LeftButton);
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->Text(), QStringLiteral("第1页"));
  // The last pixel row of the bar lies at height() - 1. Dragging the pointer there pushes the
  // thumb against its end, so the value must equal the maximum.
  test::MoveMouse(bar, QPoint(handle.center().x(), bar->height() - 1), Qt::LeftButton);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(tip->Text(), QStringLiteral("第%1页").arg(view().PageUnderThumb(bar->maximum())));
  // The expected text above comes from the view's own PageUnderThumb, so on its own it would also
  // match if that stayed at page 1. This check makes sure the drag reached a later page.
  EXPECT_GT(view().PageUnderThumb(bar->maximum()), 3);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(handle.center().x(), bar->height() - 1));
  EXPECT_FALSE(tip->isVisible());
}

}  // namespace
}  // namespace pellon

#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "editor/text/Sentence.h"
#include <QMenu>
#include "editor/view/FormulaInputDlg.h"
#include "editor/drawing/Rectangle.h"
#include "editor/model/Ansi.h"
#include "editor/ui/TableDialogs.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon {
namespace {

class FrameVerAlign : public ::testing::Test, public test::FrameFixture {
 protected:
  // Collects the vertical alignment of each row of the body text, in row order. The result is
  // empty when there is no text tool or no body, so callers must check the size before comparing,
  // or two empty lists would count as equal.
  std::vector<int> BodyVerAlignments() {
    std::vector<int> values;
    auto* tool = dynamic_cast<CTextTool*>(view().GetTextTool());
    CTextObj* body = tool != nullptr ? tool->FindBodyObj(&view(), 0) : nullptr;
    if (body == nullptr) return values;
    for (const CTextRow* row : body->Rows()) values.push_back(row->GetVerAlignment());
    return values;
  }
  // Sends the command as a message, not through OnCommand, so the frame's message handling is
  // exercised too. The message gives no result here; callers look at the state or the document
  // afterwards.
  void Trigger(int id) { frame.OnUiMessage(COFrame::kMsgCommandNumber, id, 0); }
};

TEST_F(FrameVerAlign, TheSelectedParagraphsTakeTheVerticalAlignmentAndUndoGivesItBack) {
  QTest::keyClicks(&frame, QStringLiteral("ab"));
  // Return starts a second paragraph, which is why at least two rows are expected below.
  QTest::keyClick(&frame, Qt::Key_Return);
  QTest::keyClicks(&frame, QStringLiteral("cd"));
  frame.OnCommand(CTableView::kCmdSelectAll);
  const std::vector<int> before = BodyVerAlignments();
  ASSERT_GE(before.size(), 2u);
  struct Case { int id, value; };
  // The cases run one after another with no undo between them, so they leave three undo steps
  // behind and the rows at 2. The undo checks after the loop depend on this order.
  for (const Case c : {Case{CTableView::kCmdVerAlignTop, 0}, Case{CTableView::kCmdVerAlignCenter, 1},
                       Case{CTableView::kCmdVerAlignBottom, 2}}) {
    Trigger(c.id);
    EXPECT_EQ(BodyVerAlignments(), std::vector<int>(before.size(), c.value)) << c.id;
    EXPECT_TRUE(frame.GetCommandState(c.id).checked) << c.id;
    // The three alignments exclude each other: ticking one must clear the ticks of the other two.
    for (int other : {CTableView::kCmdVerAlignTop, CTableView::kCmdVerAlignCenter, CTableView::kCmdVerAlignBottom})
      if (other != c.id) {
        EXPECT_FALSE(frame.GetCommandState(other).checked) << c.id << " " << other;
      }
  }
  // A fourth command takes the rows from 2 to 0, and one undo must bring back exactly the 2 that
  // the last case of the loop left.
  Trigger(CTableView::kCmdVerAlignTop);
  QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BodyVerAlignments(), std::vector<int>(before.size(), 2)) << "one undo step per command";
  // Three more undos walk back through the loop: from 2 to 1, from 1 to 0, and from 0 to the
  // starting values.
  for (int i = 0; i < 3; ++i) QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BodyVerAlignments(), before);
  EXPECT_EQ(BodyText().substr(0, 2), "ab") << "undo leaves the writing";
}

TEST_F(FrameVerAlign, SelectedTextFramesTakeItAndReadOnlyDocumentsRefuseIt) {
  auto* box = new CTextFrame(&doc(), CRect(100, 100, 600, 300), Ansi("甲"));
  view().GetCurPage()->AddObject(&view(), box, false);
  view().SelectObj(box, false);
  // With the text tool current the command could act on the text at the caret instead of the
  // selected frame.
  ASSERT_FALSE(view().IsTextToolCur());
  const int before = box->GetVerAlignment();
  // The target always differs from the starting value, so a command that does nothing cannot pass:
  // a frame at 2 is sent to 0, and one at 0 or 1 is sent to 2. The target is never 1, so the
  // centring refused further down would show if it got through.
  const int target = before == 2 ? 0 : 2;
  const int id = target == 0 ? CTableView::kCmdVerAlignTop : CTableView::kCmdVerAlignBottom;
  Trigger(id);
  EXPECT_EQ(box->GetVerAlignment(), target);
  EXPECT_TRUE(frame.GetCommandState(id).checked);
  doc().SetProtectionType(1);
  Trigger(CTableView::kCmdVerAlignCenter);
  EXPECT_EQ(box->GetVerAlignment(), target) << "a read-only document keeps its alignment";
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class FrameParagraphCommands : public ::testing::Test, public test::FrameFixture {};

TEST_F(FrameParagraphCommands, CtrlMIsEnabledInTheTextAndTickedWhileTheIndentIsSet) {
  QTest::keyClicks(&frame, QStringLiteral("ab"));
  auto* tool = dynamic_cast<CTextTool*>(view().GetTextTool());
  ASSERT_NE(tool, nullptr);
  // The member pointer chooses which paragraph attribute is read for the selection.
  const int before = tool->GetSelParagraphValue(&view(), &RowAttrib::FirstLineIndent);
  EXPECT_TRUE(frame.GetCommandState(CTableView::kCmdFirstIndent).enabled);
  EXPECT_EQ(frame.GetCommandState(CTableView::kCmdFirstIndent).checked, before != 0);
  QTest::keyClick(&frame, Qt::Key_M, Qt::ControlModifier);
  // The key toggles: an indent of 0 becomes 2, and any other value becomes 0. The expectations are
  // derived from the starting value, so the test holds whichever default the document has.
  EXPECT_EQ(tool->GetSelParagraphValue(&view(), &RowAttrib::FirstLineIndent), before == 0 ? 2 : 0);
  EXPECT_EQ(frame.GetCommandState(CTableView::kCmdFirstIndent).checked, before == 0);
}

TEST_F(FrameParagraphCommands, AnObjectFollowsTheTextAndUndoPutsItBackOnThePage) {
  CBasicObj* object = AddObject(CRect(100, 100, 200, 200));
  view().SelectObj(object, false);
  ASSERT_TRUE(frame.GetCommandState(CTableView::kCmdFollowText).enabled);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdFollowText, 0);
  // An object is either in the page's own list or carried by the text through its parent, so
  // following the text takes it out of the one and gives it the other.
  EXPECT_FALSE(view().GetCurPage()->ContainsObj(object)) << "the object is now carried by the text";
  EXPECT_NE(object->GetParent(), nullptr);
  view().OnEditUndo();
  // The size must be asserted before front() is used, since front() on an empty container is
  // undefined. The object is fetched from the page again, so the check does not depend on the
  // earlier pointer.
  ASSERT_EQ(view().GetCurPage()->Objects().size(), 1u);
  EXPECT_EQ(view().GetCurPage()->Objects().front()->GetParent(), nullptr);
  view().SelectObj(nullptr, false);
  EXPECT_FALSE(frame.GetCommandState(CTableView::kCmdFollowText).enabled) << "nothing selected";
}

// Where an object carried by the text is shown on its page: its own place plus its run's, row's and text's.
CPoint ShownAt(const CBasicObj* object) {
  const CRect bound = object->GetBoundRect();
  CPoint at(bound.left, bound.top);
  // Each parent's position is relative to the next one up, so the offsets add up. An object at 5
  // in a run at 40, in a row at 0, in a text at 100 is shown at 145. The text's own offset is
  // added before the loop stops, and nothing above it counts. An object without a parent keeps its
  // own corner.
  for (const CBasicObj* up = object->GetParent(); up != nullptr; up = up->GetParent()) {
    at.Offset(up->GetLeft(), up->GetTop());
    if (dynamic_cast<const CTextObj*>(up) != nullptr) break;
  }
  return at;
}

// Searches depth first, testing an entry's own text before going into its submenu. The text must
// match in full, including the "&" of the shortcut and trailing dots. Returns null when no entry
// matches, so callers must check before using the result; the menu itself must not be null.
QAction* FindAction(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
    if (action->menu() != nullptr)
      if (QAction* inner = FindAction(action->menu(), text)) return inner;
  }
  return nullptr;
}

TEST_F(FrameParagraphCommands, AnObjectInTheTextIsClickedAndItsMenuPutsItBackOnThePageWhereItStood) {
  QTest::keyClicks(&frame, QStringLiteral("abcd"));
  // Kept to show that following the text adds characters to the body and that releasing the object
  // takes them out again.
  const std::string typed = BodyText();
  CBasicObj* object = AddObject(CRect(300, 300, 400, 380));
  view().SelectObj(object, false);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdFollowText, 0);
  ASSERT_NE(dynamic_cast<CSentence*>(object->GetParent()), nullptr) << "the object is carried by the text";
  EXPECT_NE(BodyText(), typed);
  const std::string followed = doc().SaveToBytes();
  CTablePage* page = view().GetCurPage();
  // The place must be worked out while the object is still carried by the text; once released it
  // has no parents left to add up.
  const CPoint shown = ShownAt(object);
  const CRect size = object->GetBoundRect();
  const QPoint centre = WindowPoint(page, CPoint(shown.x + size.Width() / 2, shown.y + size.Height() / 2));

  // A click on it selects it; its menu offers to take it out of the text, and no wrapping.
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_EQ(view().GetFirstSelObj(), object);
  QTest::mouseClick(port(), Qt::RightButton, Qt::NoModifier, centre);
  QMenu* menu = frame.ContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(FindAction(menu, QStringLiteral("文字绕排(&N)")), nullptr);
  QAction* follow = FindAction(menu, QStringLiteral("对象跟随文字"));
  QAction* unfollow = FindAction(menu, QStringLiteral("取消对象跟随"));
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(unfollow, nullptr);
  EXPECT_FALSE(follow->isEnabled()) << "it already follows the text";
  ASSERT_TRUE(unfollow->isEnabled());
  unfollow->trigger();

  EXPECT_EQ(object->GetParent(), nullptr);
  EXPECT_TRUE(page->ContainsObj(object));
  // Releasing the object turns its position in the text into page coordinates, so it must not
  // jump: the corner is the one recorded before, and the size is unchanged.
  EXPECT_EQ(object->GetBoundRect(), CRect(shown.x, shown.y, shown.x + size.Width(), shown.y + size.Height()));
  ASSERT_EQ(view().Selection().size(), 1u);
  EXPECT_EQ(view().GetFirstSelObj(), object);
  EXPECT_EQ(BodyText(), typed) << "its two characters left the text";
  EXPECT_FALSE(frame.GetCommandState(CTableView::kCmdUnfollowText).enabled) << "it lies on the page now";
  const std::string released = doc().SaveToBytes();
  // Grabbed while the object is selected, so the picture includes whatever the selection draws.
  // The comparison at the end therefore has to select the object again.
  const QImage releasedImage = port()->grab().toImage();

  // The second round shows that a redo leaves the history fit to be undone again. The raw pointer
  // is used throughout, so undo and redo must put back the same object and not a copy.
  for (int round = 0; round < 2; ++round) {
    QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(dynamic_cast<CSentence*>(object->GetParent()), nullptr) << "undo, round " << round;
    EXPECT_EQ(doc().SaveToBytes(), followed) << "undo, round " << round;
    QTest::keyClick(&frame, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(page->ContainsObj(object)) << "redo, round " << round;
    EXPECT_EQ(doc().SaveToBytes(), released) << "redo, round " << round;
  }
  // Clearing and restoring the selection, with events processed after each step, lets the view
  // repaint both changes. The result must match the earlier picture pixel for pixel, which would
  // reveal traces left by the undo rounds.
  view().SelectObj(nullptr, false);
  QApplication::processEvents();
  view().SelectObj(object, false);
  QApplication::processEvents();
  EXPECT_EQ(port()->grab().toImage(), releasedImage);
}

TEST_F(FrameParagraphCommands, AProtectedDocumentKeepsAnObjectInTheText) {
  QTest::keyClicks(&frame, QStringLiteral("ab"));
  CBasicObj* object = AddObject(CRect(300, 300, 400, 380));
  view().SelectObj(object, false);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdFollowText, 0);
  ASSERT_NE(object->GetParent(), nullptr);
  // Selected again so that the protection, and not an empty selection, is what disables the
  // command below.
  view().SelectObj(object, false);
  const std::string followed = doc().SaveToBytes();
  doc().SetProtectionType(1);
  EXPECT_FALSE(frame.GetCommandState(CTableView::kCmdUnfollowText).enabled);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdUnfollowText, 0);
  EXPECT_NE(object->GetParent(), nullptr);
  // Protection is lifted before saving, so both snapshots are taken under the same protection type
  // and only a change to the content could make them differ.
  doc().SetProtectionType(0);
  EXPECT_EQ(doc().SaveToBytes(), followed);
}


TEST_F(FrameParagraphCommands, TheTablesMenuOpensTheStyleGalleryAndItsChoiceIsOneUndoStep) {
  CTableFrame* table = view().InsertTableFrame(3, 3, 80, 300);
  ASSERT_NE(table, nullptr);
  table->SetActive(&view(), false);
  view().SelectObj(table, false);
  const std::string before = doc().SaveToBytes();
  const CRect r = table->GetRect();
  const QPoint centre = WindowPoint(view().GetCurPage(), CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  QTest::mouseClick(port(), Qt::RightButton, Qt::NoModifier, centre);
  ASSERT_NE(frame.ContextMenu(), nullptr);
  QAction* look = FindAction(frame.ContextMenu(), QStringLiteral("表格外观格式(&F)..."));
  ASSERT_NE(look, nullptr);
  ASSERT_TRUE(look->isEnabled());
  // The dialog opens inside trigger(), so its script has to be queued before the menu entry is
  // fired.
  test::ScriptedDialogs dialogs;
  int shown = -1;
  // The callback stands in for the person: it notes the style the dialog opened with, then chooses
  // 3, and kOk confirms. As shown starts at -1, a dialog that never opened fails the check on it.
  dialogs.Queue<CTableStyleDlg>(CFormDialog::kOk, [&](CTableStyleDlg& d) {
    shown = d.m_style;
    d.m_style = 3;
  });
  look->trigger();
  EXPECT_EQ(shown, 1) << "a table without a style shows the first";
  EXPECT_EQ(table->m_styleIndex, 3);
  const std::string styled = doc().SaveToBytes();
  EXPECT_NE(styled, before);
  // One undo must restore the exact bytes from before, however much of the table the style
  // changed.
  view().OnEditUndo();
  EXPECT_EQ(doc().SaveToBytes(), before);
  view().OnEditRedo();
  EXPECT_EQ(doc().SaveToBytes(), styled);
  view().SelectObj(nullptr, false);
  EXPECT_FALSE(frame.GetCommandState(CTableView::kCmdTableAppearance).enabled) << "no table selected";
}

TEST_F(FrameParagraphCommands, AQuickInputItemIsAppliedByTheTextAtTheCaret) {
  QTest::keyClicks(&frame, QStringLiteral("ab"));
  auto* tool = dynamic_cast<CTextTool*>(view().GetTextTool());
  ASSERT_NE(tool, nullptr);
  CTextObj* body = tool->GetCaretTextObj(&view());
  ASSERT_NE(body, nullptr);
  // The items are separated by bars and numbered from kCmdQuickItemFirst, so adding 1 picks the
  // second one, 咳嗽.
  body->m_attrib.PopMenu = Ansi("|发热|咳嗽|");
  body->m_attrib.MenuFieldNameStyle = 0;  // the item is added at the end
  // Taken after the attributes were set directly on the body, so that undoing the item can lead
  // back to exactly these bytes.
  const std::string before = doc().SaveToBytes();
  ASSERT_TRUE(frame.GetCommandState(CTableView::kCmdQuickItemFirst + 1).enabled);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdQuickItemFirst + 1, 0);
  // Eight bytes of UTF-8: two for "ab" and three for each of the two Chinese characters.
  EXPECT_EQ(BodyText().substr(0, 8), "ab咳嗽");
  EXPECT_TRUE(doc().IsModified());
  const std::string applied = doc().SaveToBytes();
  for (int round = 0; round < 2; ++round) {
    QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().SaveToBytes(), before) << "the typed text stays, round " << round;
    QTest::keyClick(&frame, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc().SaveToBytes(), applied) << round;
  }
  // With two objects selected and the select tool current nothing applies it.
  view().SelectObj(AddObject(CRect(100, 100, 200, 200)), false);
  view().SelectObj(AddObject(CRect(300, 100, 400, 200)), true);
  // The snapshot comes after both objects were added, so only the command itself could cause a
  // difference.
  const std::string two = doc().SaveToBytes();
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdQuickItemFirst, 0);
  EXPECT_EQ(doc().SaveToBytes(), two);
}


TEST_F(FrameParagraphCommands, ATableIsNotDeletedWhileTheFormulaWindowWorksOnItsCell) {
  platform::ScriptedMessageResponder messages;
  CTableFrame* table = view().InsertTableFrame(2, 2, 80, 300);
  ASSERT_NE(table, nullptr);
  view().SelectObj(table, false);
  table->SetActive(&view(), true);
  // The formula window opened next works on the current cell, so the table has to be active with a
  // cell chosen first.
  table->SetCurCell(&view(), table->GetCell(1, 1));
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdFormulaInput, 0);
  ASSERT_NE(view().GetAuxWnd(), nullptr);
  // The table goes from cell editing to being selected as a whole, so that Delete is aimed at the
  // table while the formula window is still open.
  table->SetActive(&view(), false);
  view().SelectObj(table, false);
  const std::string before = doc().SaveToBytes();
  // A refused deletion must not leave an empty record either, as that would cost the person an
  // undo that does nothing.
  const int records = view().UndoManager().GetUndoCount();
  QTest::keyClick(&frame, Qt::Key_Delete);
  EXPECT_TRUE(view().GetCurPage()->ContainsObj(table));
  EXPECT_EQ(doc().SaveToBytes(), before);
  EXPECT_EQ(view().UndoManager().GetUndoCount(), records);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请退出公式输入状态，再删除!"));
  // Nothing but the closed window differs from the refused attempt, so the same key now showing an
  // effect proves that the window was what blocked it.
  view().DestroyAuxWnd();
  QTest::keyClick(&frame, Qt::Key_Delete);
  EXPECT_FALSE(view().GetCurPage()->ContainsObj(table)) << "with the window closed it goes";
}

}  // namespace
}  // namespace pellon

#include <QColorDialog>

#include "editor/model/SenAttrib.h"
#include "editor/ui/ModalRun.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

class FrameTextColour : public ::testing::Test, public test::FrameFixture {
 protected:
  // The responder is set outside the fixture, and the tests' lambdas hold references to their
  // local variables. Resetting it here, which also happens when an assertion ends a test early,
  // keeps a later dialog from calling into variables that are gone.
  ~FrameTextColour() override { SetModalResponder({}); }
};

TEST_F(FrameTextColour, TheChosenColourGoesToTheSelectionAndUndoTakesItBack) {
  QTest::keyClicks(&frame, QStringLiteral("ab"));
  frame.OnCommand(CTableView::kCmdSelectAll);
  const int before = view().GetCharFormat(kCodeFontColor);
  int asked = 0;
  // Receives the modal dialog the command runs and cancels it if it is not a colour dialog. The
  // casts make both returns int, as a lambda with a deduced return type needs them to agree.
  SetModalResponder([&asked](QDialog& dialog) {
    ++asked;
    auto* colours = dynamic_cast<QColorDialog*>(&dialog);
    if (colours == nullptr) return static_cast<int>(platform::IDCANCEL);
    colours->setCurrentColor(QColor(255, 0, 0));
    return static_cast<int>(platform::IDOK);
  });
  EXPECT_TRUE(frame.GetCommandState(CTableView::kCmdTextColour).enabled);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdTextColour, 0);
  EXPECT_EQ(asked, 1);
  // Colours are stored with red in the lowest byte, so QColor(255, 0, 0) comes back as 0x0000FF
  // and not 0xFF0000.
  EXPECT_EQ(view().GetCharFormat(kCodeFontColor), 0x0000FF);
  QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(view().GetCharFormat(kCodeFontColor), before);
  EXPECT_EQ(BodyText().substr(0, 2), "ab");
  SetModalResponder([](QDialog&) { return static_cast<int>(platform::IDCANCEL); });
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdTextColour, 0);
  EXPECT_EQ(view().GetCharFormat(kCodeFontColor), before) << "cancelling changes nothing";
}

TEST_F(FrameTextColour, TheFillColourFillsTheSelectedShapesAsPaintedAndUndoTakesItBack) {
  auto* shape = new CRectangle(&doc(), CRect(300, 300, 900, 700));
  view().GetCurPage()->AddObject(&view(), shape, false);
  view().SelectObj(shape, false);
  const std::string before = doc().SaveToBytes();
  // A default QColor is invalid, which serves as the sign that no colour dialog was asked.
  QColor offered;
  SetModalResponder([&](QDialog& dialog) {
    auto* colours = dynamic_cast<QColorDialog*>(&dialog);
    if (colours == nullptr) return static_cast<int>(platform::IDCANCEL);
    offered = colours->currentColor();
    colours->setCurrentColor(QColor(0, 160, 0));
    return static_cast<int>(platform::IDOK);
  });
  ASSERT_TRUE(frame.GetCommandState(CTableView::kCmdFillColour).enabled);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdFillColour, 0);
  EXPECT_EQ(offered, QColor(0, 0, 0)) << "the dialog starts from black";
  // Green sits in the middle byte: 160 is 0xA0, which gives 0x00A000.
  EXPECT_EQ(shape->GetFillColor(), static_cast<COLORREF>(0x00A000));
  view().SelectObj(nullptr, false);
  QApplication::processEvents();
  // The middle of the shape, (300 + 900) / 2 by (300 + 700) / 2, is well away from its outline, so
  // the pixel read there is the fill.
  const QPoint inside = WindowPoint(view().GetCurPage(), CPoint(600, 500));
  EXPECT_EQ(port()->grab().toImage().pixelColor(inside), QColor(0, 160, 0));
  const std::string filled = doc().SaveToBytes();
  QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc().SaveToBytes(), before);
  QTest::keyClick(&frame, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(doc().SaveToBytes(), filled);
  // Read-only: nothing is asked and nothing changes.
  view().SelectObj(shape, false);
  doc().SetProtectionType(1);
  // Reset to invalid, because the first run left black in it; a dialog opened now would make it
  // valid again.
  offered = QColor();
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdFillColour, 0);
  EXPECT_FALSE(offered.isValid());
  doc().SetProtectionType(0);
  EXPECT_EQ(doc().SaveToBytes(), filled);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class FrameFontSheet : public ::testing::Test, public test::FrameFixture {
 protected:
  // The weight, size and underline of character `index` of the body text, read as a person selects it.
  std::vector<int> CharacterFormat(int index) {
    // Goes to the start of the text, steps right index times and selects one character: index 1
    // passes "a" and selects "b". This replaces the selection, so a test must select everything
    // again before a command meant for the whole text.
    QTest::keyClick(&frame, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < index; ++i) QTest::keyClick(&frame, Qt::Key_Right);
    QTest::keyClick(&frame, Qt::Key_Right, Qt::ShiftModifier);
    return {view().GetCharFormat(kCodeWeight), view().GetCharFormat(kCodeFontNum),
            view().GetCharFormat(kCodeUnderLine)};
  }
};

// Text of mixed formats (the second character bold and larger) under the font sheet: what the person leaves as
// the sheet showed it stays as each character had it; only what was changed goes to the whole selection.
TEST_F(FrameFontSheet, OnlyWhatThePersonChangedGoesToTheSelection) {
  QTest::keyClicks(&frame, QStringLiteral("ab"));
  // The caret stands after "b", so this selects only that character, and the bold and larger size
  // below leave "a" as it was.
  QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&frame, Qt::Key_B, Qt::ControlModifier);
  frame.OnCommand(CTableView::kCmdFontLarger);
  const std::vector<int> a = CharacterFormat(0);
  const std::vector<int> b = CharacterFormat(1);
  // If both characters had the same format, the test could not tell a sheet that keeps mixed
  // values from one that levels them.
  ASSERT_NE(a, b);
  QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
  const std::string before = doc().SaveToBytes();
  test::ScriptedSheets sheets;
  // The page is left untouched and the sheet confirmed, the case in which values shown for a mixed
  // selection could wrongly be written to both characters.
  sheets.OnPage(0, [](QWidget*) {});
  frame.OnCommand(CTableView::kCmdFontDialog);
  EXPECT_EQ(doc().SaveToBytes(), before) << "confirmed as shown, nothing changes";
  QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
  sheets.OnPage(0, [](QWidget* page) { test::Find<QCheckBox>(page, "underline")->setChecked(true); });
  frame.OnCommand(CTableView::kCmdFontDialog);
  // Weight and size must still be each character's own; only the underline, the one thing changed
  // on the sheet, is now 1 for both.
  EXPECT_EQ(CharacterFormat(0), (std::vector<int>{a[0], a[1], 1}));
  EXPECT_EQ(CharacterFormat(1), (std::vector<int>{b[0], b[1], 1}));
  // Reading the formats only moved the caret and selection, so the last undo step is still the
  // sheet's, and one undo removes the underline from both characters.
  view().OnEditUndo();
  EXPECT_EQ(doc().SaveToBytes(), before);
}

}  // namespace
}  // namespace pellon
