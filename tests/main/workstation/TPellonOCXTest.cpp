// The workstation's host of the document-editor control: typed calls by DISPID, properties, events, and the
// DocumentEditor connection, against the registered control library.

#include <QApplication>
#include <QStringList>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>

#include "main/workstation/TPellonOCX.h"
#include "platform/win/Folders.h"
#include "tests/support/ComponentRegistration.h"
#include "tests/support/TestEnvironment.h"

namespace velmora {
namespace {

// Must run before a host is created, since the host gets its control through the registration.
void RegisterControlLibrary() { test::RegisterComponentLibrary(PELLONOCX2_LIBRARY); }

// Gives each test a fresh host with a live control in a visible 800 by 600 window. The size
// matters to the mouse test, which presses at (200, 200).
class PellonHost : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterControlLibrary();
    form.resize(800, 600);
    memo = new TPellonOCX(&form);
    memo->resize(800, 600);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the control
    // without checking for it again.
    ASSERT_TRUE(memo->Created()) << memo->LastError();
    form.show();
  }
  QWidget form;
  // Owned by the form through Qt's parent relation and therefore never deleted here.
  TPellonOCX* memo = nullptr;
};

// The getters are read before each change as well, so the control's starting values are fixed by
// this test along with the setters.
TEST_F(PellonHost, PropertiesKeepWhatTheHostSets) {
  EXPECT_EQ(memo->GetContextMenuType(), 1);
  memo->SetContextMenuType(0);
  EXPECT_EQ(memo->GetContextMenuType(), 0);
  EXPECT_FALSE(memo->GetbShowBar());
  memo->SetbShowBar(true);
  EXPECT_TRUE(memo->GetbShowBar());
  EXPECT_TRUE(memo->GetbShowWorkFormMenu());
  memo->SetbShowWorkFormMenu(false);
  EXPECT_FALSE(memo->GetbShowWorkFormMenu());
}

TEST_F(PellonHost, DocumentsTravelAsMimeTextBetweenTwoInstances) {
  memo->SetEmendState(true);
  // Adds a second work form and makes it the current one, so the rename below applies to it and
  // sheet1 stays as it was.
  memo->OnNewWorkFormAfter();
  ASSERT_TRUE(memo->RenameWorkForm(memo->GetCurWorkFormName(), QStringLiteral("出院小结")));
  const QString mime = memo->GetMimeFileString();
  ASSERT_FALSE(mime.isEmpty());

  // Shares the form as parent but is a local object. It is destroyed before the form and detaches
  // itself, so it is not deleted twice.
  TPellonOCX consu(&form);
  ASSERT_TRUE(consu.Created());
  ASSERT_TRUE(consu.SetMimeFileString(mime));
  // The loaded document opens on its first work form, although the second was current when the
  // text was taken. The revision state comes along with the text.
  EXPECT_EQ(consu.GetCurWorkFormName(), QStringLiteral("sheet1"));
  EXPECT_TRUE(consu.GetEmendState());
  EXPECT_TRUE(consu.DeleteWorkForm(QStringLiteral("出院小结")));
  // The second attempt fails because the work form is already gone. The next one fails because
  // sheet1 is the last that remains.
  EXPECT_FALSE(consu.DeleteWorkForm(QStringLiteral("出院小结")));
  EXPECT_FALSE(consu.DeleteWorkForm(QStringLiteral("sheet1")));
  EXPECT_EQ(consu.GetPageCount(), 1);
}

TEST_F(PellonHost, SavingTellsTheHostFirst) {
  int beforeSave = 0;
  memo->OnEventBeforeSaveFile([&] { ++beforeSave; });
  const QString path = QString::fromStdString(platform::JoinPath(platform::TempFolder(), "host.plq"));
  EXPECT_TRUE(memo->OnSaveFile(path));
  EXPECT_FALSE(memo->GetMimeFileString().isEmpty());
  // One call comes from saving to the file and one from producing the MIME text, so a host's
  // handler runs for both.
  EXPECT_EQ(beforeSave, 2);
  EXPECT_TRUE(memo->OnNewFile());
  EXPECT_TRUE(memo->OpenDocFile(path));
}

TEST_F(PellonHost, KeyAndMouseEventsReachTheHandlers) {
  std::vector<std::pair<short, short>> keys;
  int leftDown = 0;
  int beforeMenu = 0;
  memo->OnEventKeyDown([&](short code, short flags) { keys.emplace_back(code, flags); });
  memo->OnEventLButtonDown([&] { ++leftDown; });
  // The handler calls back into the control while the control is still raising the event. The
  // check at the end shows that the new menu type was accepted.
  memo->OnEventBeforeShowContextMenu([&] {
    ++beforeMenu;
    memo->SetContextMenuType(0);
  });
  // The handler receives 13, the carriage return code, and not Qt's own key constant. sendEvent
  // delivers at once, so the result can be checked on the next line.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(memo->ControlWidget(), &key);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].first, 13);

  // Qt gives this object name to the inner widget of a scroll area. Mouse events go to that
  // widget, while the key event above goes to the control widget itself.
  QWidget* target = memo->ControlWidget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
  ASSERT_NE(target, nullptr);
  // Both buttons are pressed at the same point, so each counter must end at 1: the right button
  // does not count as a left press, nor the left one as a request for the menu.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 200), target->mapToGlobal(QPointF(200, 200)), button,
                      button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  EXPECT_EQ(leftDown, 1);
  EXPECT_EQ(beforeMenu, 1);
  EXPECT_EQ(memo->GetContextMenuType(), 0);
}

TEST_F(PellonHost, MembersTheControlDoesNotAnswerReturnTheirFailureValues) {
  EXPECT_FALSE(memo->SelectObject(QStringLiteral("姓名")));
  EXPECT_EQ(memo->GetCurObjName(), QString());
  // Returns nothing that could be checked, so the next line makes sure the control still answers
  // afterwards.
  memo->OnEditUndo();
  EXPECT_EQ(memo->GetCurWorkFormName(), QStringLiteral("sheet1"));
}

// The automation methods the workstation's forms call, with the dispatch identifier each one has.
struct CalledMethod {
  const char* name;
  int dispid;
};
// The names are lookup keys and must be spelt exactly as the control spells them, odd ones such as
// DelectObject included. A respelt name would be counted as not offered instead of failing. The
// length is checked in the test below, so a new entry needs a new total there.
constexpr CalledMethod kCalledMethods[] = {
    {"SetMimeFileString", 440}, {"GetMimeFileString", 441}, {"OnNewFile", 65}, {"OpenDocFile", 429},
    {"OnSaveFile", 12}, {"SetFileProtectType", 64}, {"DiscardUndo", 281}, {"GetDocText", 432},
    {"ReplaceAllText", 575}, {"ReplacePageText", 284}, {"InsertTextAtCurCaret", 210}, {"InsertTextAtHead", 59},
    {"InsertTextAtTail", 58}, {"InputReturn", 60}, {"InsertTextAtObjTail", 427}, {"SetTextFrameString", 409},
    {"SetEmendState", 304}, {"GetEmendState", 305}, {"SetCurUser", 301}, {"GetCurUser", 300},
    {"SetInsertEmendColor", 328}, {"SetDeleteEmendColor", 330}, {"AcceptEmend", 309}, {"AcceptAllEmend", 310},
    {"RefuseEmend", 311}, {"RefuseAllEmend", 312}, {"GetCurWorkFormName", 396}, {"RenameWorkForm", 278},
    {"DeleteWorkForm", 280}, {"OnNewWorkFormAfter", 82}, {"OnCopyWorkForm", 83}, {"OnPasteWorkFormAfter", 86},
    {"NewImage", 53}, {"SetCurObjName", 294}, {"GetCurObjName", 295}, {"SelectObject", 298}, {"DelectObject", 563},
    {"LockObject", 372}, {"SetObjectTop", 415}, {"SetObjectHeight", 417}, {"FollowCurObj", 428},
    {"OnLockSelObj", 125}, {"OnAbsoluteLockSelObj", 126}, {"OnOpenObjProDlg", 249}, {"OnLayoutLeft", 223},
    {"OnLayoutHorCenter", 221}, {"OnLayoutRight", 225}, {"OnObjectMoveToBottomLayer", 245}, {"OnBelowText", 370},
    {"OnMacroRange", 272}, {"OnInsertTextFrame", 113}, {"OnInsertRectangle", 101}, {"OnInsertConLine", 97},
    {"OnInsertImage", 118}, {"OnInsertCircleSeal", 116}, {"OnInsertPageHead", 92}, {"OnInsertPageFoot", 91},
    {"OnInsertPageNum", 93}, {"OnInsertDateString", 95}, {"SetPageHeader", 26}, {"SetPageFooter", 27},
    {"GetPageFooter", 31}, {"OnInsertTable", 114}, {"OnInsertTableRowBefor", 138}, {"OnInsertTableRowAfter", 139},
    {"OnInsertTableColBefore", 140}, {"OnInsertTableColAfter", 141}, {"OnDelCurTableRow", 142},
    {"OnDelCurTableCol", 143}, {"OnUniteTableCell", 132}, {"OnSplitTableCell", 133}, {"OnHorDivideTable", 134},
    {"OnVerDivideTable", 135}, {"OnHorMergeTable", 136}, {"OnVerMergeTable", 137}, {"OnSameAllTableRowHeight", 144},
    {"OnSameAllTableColWidth", 145}, {"OnTableOutlook", 146}, {"OnInputTableFormula", 130}, {"OnImportOutData", 131},
    {"SetSelCellLock", 338}, {"SetSelFontName", 177}, {"SetSelFontNum", 178}, {"SetSelBold", 179},
    {"SetSelItalic", 180}, {"SetSelUnderLine", 181}, {"SetSelTextColor", 182}, {"SetSelParagraphLocateType", 194},
    {"SetSelSentenceType", 203}, {"OnFontSetting", 122}, {"OnParagraphSetting", 123}, {"SetFontStyleText", 297},
    {"OnEditUndo", 68}, {"OnEditRedo", 69}, {"OnEditCut", 71}, {"OnEditCopy", 72}, {"OnEditPaste", 70},
    {"OnEditClear", 74}, {"OnEditSelectAll", 73}, {"OnEditFind", 75}, {"SetDisplayScale", 56}, {"ShowHorRuler", 147},
    {"ShowVerRuler", 148}, {"EnableInvalidate", 63}, {"GetPageCount", 430}, {"ExportPageImage", 283},
    {"OnPageSetting", 66}, {"OnPrintSetup", 189}, {"OnPrint", 152}, {"OnPrintPreview", 151}, {"SetAppName", 397},
};

// Every method the workstation calls that the control offers has the identifier the typed calls use; the ones the
// control does not offer yet are listed in the test's output (the forms' calls to them do nothing).
TEST_F(PellonHost, TheMethodsTheWorkstationCallsHaveTheirIdentifiers) {
  EXPECT_EQ(std::size(kCalledMethods), 111u);
  QStringList missing;
  int offered = 0;
  for (const CalledMethod& method : kCalledMethods) {
    const platform::MemberDesc* member = memo->ClassInfo().dispatch.FindByName(method.name);
    // A name the control lacks is only collected; a name it has with a different identifier fails
    // the test.
    if (member == nullptr) {
      missing << method.name;
      continue;
    }
    ++offered;
    EXPECT_EQ(member->id, method.dispid) << method.name;
  }
  // Of the 111 methods at most 15 may be missing. Anything below this floor means the control has
  // lost methods.
  EXPECT_GE(offered, 96);  // the document, text, revision, work-form, object, format and page methods
  std::cout << "offered " << offered << " of " << std::size(kCalledMethods) << "; not offered: "
            << missing.join(' ').toStdString() << std::endl;
}

TEST(PellonHostWithoutControl, CallsDoNothing) {
  // Here the control is not registered: the host says why in the program's log, once.
  test::ExpectedQtWarnings warnings;
  TPellonOCX memo;
  // Whether the control is registered depends on which tests ran earlier in the same process. Both
  // outcomes are accepted, as long as a warning appears exactly when creation failed.
  EXPECT_EQ(warnings.Count(), memo.Created() ? 0 : 1);
  // Brings both outcomes to the same state without a control, so the calls below must give false,
  // an empty string and 0 either way.
  memo.DestroyControl();
  EXPECT_FALSE(memo.Created());
  EXPECT_FALSE(memo.OnNewFile());
  EXPECT_EQ(memo.GetCurWorkFormName(), QString());
  EXPECT_EQ(memo.GetPageCount(), 0);
}

TEST(PellonEditorFactory, DocumentEditorsReachTheControlByName) {
  RegisterControlLibrary();
  // The factory is shared by all editors in the process, so the previous one is kept and put back
  // at the end. The inner block destroys the editor and its host before that happens.
  const EditorControlFactory previous = SetEditorControlFactory(PellonEditorControlFactory());
  {
    QWidget host;
    host.resize(600, 400);
    DocumentEditor editor(&host);
    ASSERT_TRUE(editor.Connected());
    host.show();
    EXPECT_EQ(editor.GetCurWorkFormName(), QStringLiteral("sheet1"));
    EXPECT_TRUE(editor.RenameWorkForm(QStringLiteral("sheet1"), QStringLiteral("病程")));
    EXPECT_EQ(editor.GetCurWorkFormName(), QStringLiteral("病程"));
    int saves = 0;
    // Events are chosen here by name, without the typed handler functions of the host class.
    editor.OnEvent(QStringLiteral("EventBeforeSaveFile"), [&] { ++saves; });
    const QString mime = editor.GetMimeFileString();
    EXPECT_FALSE(mime.isEmpty());
    EXPECT_EQ(saves, 1);
    editor.SetContextMenuType(0);
    // Clears the document first, so the name 病程 found afterwards must have come from the MIME
    // text.
    EXPECT_TRUE(editor.OnNewFile());
    EXPECT_TRUE(editor.SetMimeFileString(mime));
    EXPECT_EQ(editor.GetCurWorkFormName(), QStringLiteral("病程"));
  }
  SetEditorControlFactory(previous);
}

}  // namespace
}  // namespace velmora
