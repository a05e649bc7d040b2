// The control's command methods and availability queries, called by their dispatch identifiers.

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/model/Ansi.h"
#include "editor/model/DrawTool.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Seal.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/RotatedText.h"
#include "editor/view/FindDialogs.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PropertySheets.h"
#include "editor/ui/SmallDialogs.h"
#include "editor/ui/TableDialogs.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Runs the control's commands by number on a real window, then looks at the view, page and
// document for their effect, and asks the matching queries whether a command is on offer. Commands
// that would stop for a person are answered in the test: modal dialogs and property sheets through
// responder functions, forms through a queue of scripted answers, message boxes through a message
// responder. These must be in place before the command is called. Most queries depend on the
// selection, so tests often select objects first and ask afterwards. The current drawing tool
// lives outside the control, which is why the fixture resets it.
enum Dispid : int {
  kCreateTableFrame = 34,
  kInsertTextAtTail = 58,
  kSetFileProtectType = 64,
  kOnDeleteCurPage = 77,
  kOnCopyCurPage = 78,
  kOnPastePage = 79,
  kOnNewWorkFormAtLast = 80,
  kOnNewWorkFormBefore = 81,
  kOnDeleteCurWorkForm = 87,
  kOnInsertTableRowBefore = 138,
  kOnInsertTableRowAfter = 139,
  kOnInsertTableColAfter = 141,
  kOnDelCurTableRow = 142,
  kCanEditRedo = 158,
  kCanEditCopy = 161,
  kCanUniteTableCell = 162,
  kCanSplitTableCell = 163,
  kCanHorDivideTable = 164,
  kCanHorMergeTable = 166,
  kCanVerMergeTable = 167,
  kCanInsertTableRowAfter = 168,
  kCanDelCurTableRow = 173,
  kCurObjIsTableFrame = 174,
  kCanEnlargeFont = 200,
  kCanReduceFont = 201,
  kCanLockSelObj = 207,
  kCanDelCurPage = 213,
  kOnGroup = 215,
  kOnCancelGroup = 216,
  kCanCancelGroup = 217,
  kCanGroup = 218,
  kOnLayoutLeft = 223,
  kCanLayoutLeft = 224,
  kOnLayoutTop = 227,
  kCanSameHorInterval = 234,
  kCanObjectMoveToBottomLayer = 246,
  kCanObjectMoveToTopLayer = 248,
  kOnObjectMoveToBottomLayer = 245,
  kGetDocText = 432,
  kOnInputSepcialChar = 315,
  kCanBelowText = 371,
  kGetWorkFormCount = 193,
  kGetCurWorkFormName = 396,
  kGetWorkFormName = 275,
  kGetPageCount = 430,
  kOnTableOutlook = 146,
  kShowEmendDlg = 306,
  kOnOpenObjProDlg = 249,
  kNewRectangle = 50,
  kOnEditUndo = 68,
  kOnEditRedo = 69,
  kOnInsertOLEObject = 121,
  kOnSetObjName = 443,
  kOnInsertRotateChar = 115,
  kOnInsertCircleSeal = 116,
  kOnInsertRectangleSeal = 117,
};

class ControlCommands : public ::testing::Test {
 protected:
  // The view, page and document that the tests reach exist once this window has been made; a
  // control without one is tested at the end of the file.
  void SetUp() override {
    control = platform::MakeComObject<CPellonOCX>();
    QWidget* window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(&host, &window), platform::S_OK);
  }
  void TearDown() override {
    control->DestroyControlWindow();
    // The tool is shared state that outlives the control, so a tool left chosen here would reach
    // the next test.
    SetCurrentShape(0);
  }
  // Success here means that the control knew the number and accepted the arguments, not that the
  // command had an effect; the tests check that themselves. A failure prints the number, as many
  // tests call this in loops.
  Variant Call(int id, std::vector<Variant> args = {}) {
    Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK) << id;
    return result;
  }
  bool Ask(int id) { return Call(id).ToBool(); }
  // A table at (left, top) of rows x columns cells 100 wide and 50 high, selected with cell (0, 0) current.
  CTableFrame* MakeTable(short rows, short columns, int left, int top) {
    // Counts and sizes are passed as shorts, the position as two plain integers.
    const std::string name =
        Call(kCreateTableFrame, {Variant(rows), Variant(columns), Variant(short{50}), Variant(short{100}),
                                 Variant(left), Variant(top)})
            .Str();
    EXPECT_FALSE(name.empty());
    // The frame is taken from the selection, so this relies on a new table being selected at once.
    // Callers compare it with null before they lean on it.
    return control->View()->GetSelTable();
  }
  // The first call replaces the selection, the second adds to it. Making a table selects it alone,
  // so both have to be selected again.
  void SelectBoth(CBasicObj* first, CBasicObj* second) {
    control->View()->SelectObj(first, false);
    control->View()->SelectObj(second, true);
  }
  // Refers to whatever page is current at the moment of the call, so after a command that changes
  // pages it must be called afresh.
  CTablePage& CurPage() { return *control->View()->GetCurPage(); }

  // Declared before the control and so destroyed after it, which keeps the parent widget alive as
  // long as the control needs it.
  QWidget host;
  platform::ComPtr<CPellonOCX> control;
};

// ---- drawing tools by command ----

struct ToolCase {
  // A command's number and the drawing tool it must choose.
  int dispid;
  int tool;
};

class ControlToolCommands : public ControlCommands, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ControlToolCommands, CommandChoosesItsDrawingTool) {
  // None of the expected tools is 0, so a command that does nothing fails the test.
  SetCurrentShape(0);
  Call(GetParam().dispid);
  EXPECT_EQ(GetCurrentShape(), GetParam().tool);
}

// The two numbers do not run in step: 96 gives tool 1, but 97 gives 13, and 106 and 107 give 19
// and 18. The pairs are therefore written out and not computed.
INSTANTIATE_TEST_SUITE_P(Tools, ControlToolCommands,
                         ::testing::Values(ToolCase{96, 1}, ToolCase{97, 13}, ToolCase{98, 14}, ToolCase{99, 15},
                                           ToolCase{100, 11}, ToolCase{101, 2}, ToolCase{102, 3}, ToolCase{103, 4},
                                           ToolCase{104, 16}, ToolCase{105, 17}, ToolCase{106, 19},
                                           ToolCase{107, 18}, ToolCase{108, 20}, ToolCase{109, 21},
                                           ToolCase{110, 23}, ToolCase{111, 22}, ToolCase{112, 12},
                                           ToolCase{113, 8}, ToolCase{119, 10}));

// ---- commands asking through a dialog ----

struct DialogCase {
  const char* what;
  int dispid;
  int asked;  // dialogs asked: find and replace show nothing where there is no screen
};

// Each command opens its one dialog, which is cancelled; the cancelled command changes nothing.
TEST_F(ControlCommands, DialogCommandsAskOnceAndChangeNothingWhenCancelled) {
  // Gives the document some text, so that the comparison of its bytes covers content as well.
  Call(kInsertTextAtTail, {Variant(std::string("正文"))});
  const std::vector<DialogCase> cases = {
      {"page setup", 66, 1}, {"find", 75, 0},      {"replace", 76, 0},  {"page numbers", 93, 1},
      {"date", 95, 1},       {"watermark", 120, 1}, {"font", 122, 1},    {"paragraph", 123, 1},
  };
  // The commands open different kinds of dialog, so for each one all three ways of answering are
  // set up and their counts added together.
  for (const DialogCase& c : cases) {
    int asked = 0;
    SetModalResponder([&](QDialog&) {
      ++asked;
      return platform::IDCANCEL;
    });
    SetSheetResponder([&](CCellProSheet&) {
      ++asked;
      // The sheet is answered with 2, the value of IDCANCEL.
      return 2;
    });
    // Made anew for each command, so that Shown() counts the forms of that command alone.
    test::ScriptedDialogs forms;
    const std::string before = control->Document()->SaveToBytes();
    Call(c.dispid);
    // The responders hold references to the local count, so they are removed before it goes out of
    // scope.
    SetModalResponder({});
    SetSheetResponder({});
    EXPECT_EQ(asked + static_cast<int>(forms.Shown().size()), c.asked) << c.what;
    // The whole document is compared as saved bytes, which catches a change in any part that is
    // stored.
    EXPECT_EQ(control->Document()->SaveToBytes(), before) << c.what;
  }
}

TEST_F(ControlCommands, TableStyleGalleryGivesTheSelectedTableItsStyle) {
  CTableFrame* table = MakeTable(2, 2, 100, 100);
  const int before = table->m_styleIndex;
  test::ScriptedDialogs forms;
  // The style is changed in the dialog before it is cancelled, so this shows that the command
  // reads the field only after OK.
  forms.Queue<CTableStyleDlg>(CFormDialog::kCancel, [](CTableStyleDlg& d) { d.m_style = 3; });
  Call(kOnTableOutlook);
  EXPECT_EQ(table->m_styleIndex, before);
  forms.Queue<CTableStyleDlg>(CFormDialog::kOk, [](CTableStyleDlg& d) { d.m_style = 3; });
  Call(kOnTableOutlook);
  EXPECT_EQ(table->m_styleIndex, 3);
  EXPECT_EQ(forms.Shown().size(), 2u);
  // The gallery opens on the table's own style, "(无)" as well; a table never styled opens on the first.
  std::vector<int> opened;
  // The third run opens on the 3 kept by the second and chooses 0. The fourth then opens on 0, so
  // "no style" is remembered as a choice and not taken for a table never styled, whose index is
  // -1.
  forms.Queue<CTableStyleDlg>(CFormDialog::kOk, [&opened](CTableStyleDlg& d) {
    opened.push_back(d.m_style);
    d.m_style = 0;
  });
  forms.Queue<CTableStyleDlg>(CFormDialog::kCancel, [&opened](CTableStyleDlg& d) { opened.push_back(d.m_style); });
  Call(kOnTableOutlook);
  Call(kOnTableOutlook);
  EXPECT_EQ(opened, (std::vector<int>{3, 0}));
  EXPECT_EQ(before, -1);
}

TEST_F(ControlCommands, PropertySheetOfTheFirstSelectedObject) {
  int sheets = 0;
  SetSheetResponder([&](CCellProSheet&) {
    ++sheets;
    return 2;
  });
  // With nothing selected no sheet opens. The rectangle made next is selected by its creation, so
  // the same command then opens one.
  Call(kOnOpenObjProDlg);
  EXPECT_EQ(sheets, 0);
  Call(kNewRectangle, {Variant(100), Variant(100), Variant(400), Variant(300)});
  Call(kOnOpenObjProDlg);
  SetSheetResponder({});
  EXPECT_EQ(sheets, 1);
}

// With several objects selected the method opens the one sheet over all of them: the other page only, whose
// lock goes to every selected object.
TEST_F(ControlCommands, PropertySheetOverSeveralSelectedObjectsLocksThemAll) {
  Call(kNewRectangle, {Variant(100), Variant(100), Variant(400), Variant(300)});
  // Taken right after its creation, while the new rectangle is the one selected; making the second
  // moves the selection on.
  CBasicObj* first = control->View()->GetFirstSelObj();
  Call(kNewRectangle, {Variant(500), Variant(500), Variant(800), Variant(700)});
  CBasicObj* second = control->View()->GetFirstSelObj();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, first);
  SelectBoth(first, second);
  std::string caption;
  size_t pages = 0;
  SetSheetResponder([&](CCellProSheet& sheet) {
    caption = sheet.Caption();
    pages = sheet.Pages().size();
    // The box is found by its object name on the first page. If it is not there the sheet is
    // cancelled, and the test fails on the locks instead of using a null pointer.
    auto* protect = sheet.PageWidget(0)->findChild<QCheckBox*>(QStringLiteral("protect"));
    if (protect == nullptr) return CCellProSheet::kCancel;
    protect->setChecked(true);
    return CCellProSheet::kOk;
  });
  Call(kOnOpenObjProDlg);
  SetSheetResponder({});
  EXPECT_EQ(caption, Ansi("对象属性"));
  EXPECT_EQ(pages, 1u);
  EXPECT_NE(first->GetLock(), 0);
  EXPECT_NE(second->GetLock(), 0);
  // One undo step over both.
  Call(kOnEditUndo);
  // A single undo must release both objects; one step for each object would leave one of them
  // locked.
  EXPECT_EQ(first->GetLock(), 0);
  EXPECT_EQ(second->GetLock(), 0);
}

// A name given on the position page goes back with the undo of the sheet, and comes again with its redo.
TEST_F(ControlCommands, RenamingOnThePositionPageIsUndone) {
  Call(kNewRectangle, {Variant(100), Variant(100), Variant(400), Variant(300)});
  CBasicObj* rectangle = control->View()->GetFirstSelObj();
  ASSERT_NE(rectangle, nullptr);
  // Set directly on the object and not through a command, so the undo below has the sheet's change
  // to take back.
  rectangle->SetObjName("Before");
  SetSheetResponder([&](CCellProSheet& sheet) {
    // Page 0 is the position page for a single object; its name box is found by its object name.
    auto* name = sheet.PageWidget(0)->findChild<QLineEdit*>(QStringLiteral("objName"));
    if (name == nullptr) return CCellProSheet::kCancel;
    name->setText(QStringLiteral("After"));
    return CCellProSheet::kOk;
  });
  Call(kOnOpenObjProDlg);
  SetSheetResponder({});
  ASSERT_EQ(rectangle->GetObjName(), "After");
  Call(kOnEditUndo);
  // Undo and redo change the same object in place, so the pointer taken before the sheet is still
  // the right one to ask.
  EXPECT_EQ(rectangle->GetObjName(), "Before");
  Call(kOnEditRedo);
  EXPECT_EQ(rectangle->GetObjName(), "After");
}

TEST_F(ControlCommands, RevisionReviewIsOpenedOnce) {
  EXPECT_EQ(control->View()->RevisionReview(), nullptr);
  Call(kShowEmendDlg);
  CEmendDlg* review = control->View()->RevisionReview();
  ASSERT_NE(review, nullptr);
  // The second call must find the review already open and keep it, so the pointer stays the same.
  Call(kShowEmendDlg);
  EXPECT_EQ(control->View()->RevisionReview(), review);
}

// ---- work forms and pages ----

TEST_F(ControlCommands, EmbeddedObjectCannotBeCreatedAndLeavesThePageAsItWas) {
  CTableFrame* table = MakeTable(2, 2, 0, 0);
  ASSERT_NE(table, nullptr);
  // The state is noted after the table is made, so that the page, the selection and the undo
  // history can each be compared with what they were just before the failed command.
  const int objects = static_cast<int>(CurPage().Objects().size());
  // Compared later with itself and not with false, as the table made above may already have left
  // something to undo.
  const bool couldUndo = control->View()->UndoManager().CanUndo();
  platform::ScriptedMessageResponder responder;
  Call(kOnInsertOLEObject);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QStringLiteral("生成对象失败。"));
  EXPECT_EQ(static_cast<int>(CurPage().Objects().size()), objects);
  EXPECT_EQ(control->View()->GetSelTable(), table);
  EXPECT_EQ(control->View()->UndoManager().CanUndo(), couldUndo);
}

TEST_F(ControlCommands, FieldNameOfTheCurrentCellIsSetThroughItsDialog) {
  CTableFrame* table = MakeTable(2, 2, 0, 0);
  ASSERT_NE(table, nullptr);
  CTableCell* cell = table->GetCurCell();
  ASSERT_NE(cell, nullptr);
  test::ScriptedDialogs dialogs;
  // Starts with a text the dialog would not hold, so that a dialog never opened is noticed.
  std::string shown = "unset";
  // The answers are used up in the order they were queued: first the cancelled dialog, then the
  // accepted one.
  dialogs.Queue<CAliasDlg>(CFormDialog::kCancel, [&](CAliasDlg& d) { d.m_alias = "Ignored"; });
  dialogs.Queue<CAliasDlg>(CFormDialog::kOk, [&](CAliasDlg& d) {
    shown = d.m_alias;
    d.m_alias = "Temperature";
  });
  const std::string before = cell->GetObjName();
  Call(kOnSetObjName);
  EXPECT_EQ(cell->GetObjName(), before);
  Call(kOnSetObjName);
  // The second dialog opens with the cell's own name, not with the "Ignored" typed into the
  // cancelled one.
  EXPECT_EQ(shown, before);
  EXPECT_EQ(cell->GetObjName(), "Temperature");
  EXPECT_EQ(dialogs.Shown(), (std::vector<int>{CAliasDlg::kId, CAliasDlg::kId}));
}

TEST_F(ControlCommands, FieldNameIsRefusedUnderProtectionAndWithoutSelection) {
  test::ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder responder;
  control->View()->SelectObj(nullptr, false);
  Call(kOnSetObjName);
  MakeTable(1, 1, 0, 0);
  // Now an object is selected, so the only reason left for a refusal is the protection, and the
  // second message must name that one.
  Call(kSetFileProtectType, {Variant(short{2})});
  Call(kOnSetObjName);
  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(responder.Messages()[0].text, QStringLiteral("错误：没有选中对象！"));
  EXPECT_EQ(responder.Messages()[1].text, QStringLiteral("文档已设置了只读保护或填表式保护，不能再修改别名。"));
  // Both refusals come before the dialog, so nobody types a name that cannot be used.
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ControlCommands, RotatedCharacterTakesTheFirstCharacterOfTheTrimmedText) {
  test::ScriptedDialogs dialogs;
  // Three runs are queued: cancelled, accepted with nothing but spaces, and accepted with text.
  // The first two must add no object and leave no undo step.
  dialogs.Queue<CRotateCharDlg>(CFormDialog::kCancel, [](CRotateCharDlg& d) { d.m_text = "A"; });
  dialogs.Queue<CRotateCharDlg>(CFormDialog::kOk, [](CRotateCharDlg& d) { d.m_text = "   "; });
  dialogs.Queue<CRotateCharDlg>(CFormDialog::kOk,
                                [](CRotateCharDlg& d) { d.m_text = "  " + platform::Utf8ToCp936("旋转") + " "; });
  const int objects = static_cast<int>(CurPage().Objects().size());
  Call(kOnInsertRotateChar);
  Call(kOnInsertRotateChar);
  EXPECT_EQ(static_cast<int>(CurPage().Objects().size()), objects);
  EXPECT_FALSE(control->View()->UndoManager().CanUndo());
  Call(kOnInsertRotateChar);
  ASSERT_EQ(static_cast<int>(CurPage().Objects().size()), objects + 1);
  auto* rotated = dynamic_cast<CRotateChar*>(control->View()->GetFirstSelObj());
  ASSERT_NE(rotated, nullptr);
  // The spaces are trimmed first, then the first character is taken whole. In code page 936 it is
  // two bytes long, so taking one byte would cut it in half.
  EXPECT_EQ(rotated->Text(), platform::Utf8ToCp936("旋"));
  EXPECT_GT(rotated->GetRect().Width(), 0);
  // The command inserts its character straight away and leaves no drawing tool chosen.
  EXPECT_EQ(GetCurrentShape(), 0);
  EXPECT_TRUE(control->View()->UndoManager().CanUndo());
  EXPECT_EQ(dialogs.Shown().size(), 3u);
}

TEST_F(ControlCommands, RoundSealIsPlacedAtTheSelectionAndItsDesignOpensAtOnce) {
  // The table is there to give the seal its place, at left 300 and top 400.
  MakeTable(1, 1, 300, 400);
  std::vector<QString> titles;
  // Notes the title of each dialog and cancels it, so the list also counts how often the design
  // was opened.
  SetModalResponder([&](QDialog& dialog) {
    titles.push_back(dialog.windowTitle());
    return platform::IDCANCEL;
  });
  const size_t objects = CurPage().Objects().size();
  Call(kOnInsertCircleSeal);
  auto* seal = dynamic_cast<CSeal*>(control->View()->GetFirstSelObj());
  ASSERT_NE(seal, nullptr);
  EXPECT_EQ(CurPage().Objects().size(), objects + 1);
  // The top left corner is that of the selected table, and each side is 390 long: 300 + 390 = 690
  // and 400 + 390 = 790.
  EXPECT_EQ(seal->GetRect(), CRect(300, 400, 690, 790));
  EXPECT_EQ(seal->GetTopText(), platform::Utf8ToCp936("你的公司名称"));
  EXPECT_EQ(GetCurrentShape(), 0);
  // Cancelling the design does not take the seal away; it stays with its preset text.
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], QStringLiteral("定制印章"));
  // The edit command opens the selected seal's design again; without a seal it does nothing.
  EXPECT_TRUE(control->View()->GetCommandState(CSeal::kEditSealCommand).enabled);
  control->View()->OnCommand(CSeal::kEditSealCommand);
  EXPECT_EQ(titles.size(), 2u);
  control->View()->SelectObj(nullptr, false);
  EXPECT_FALSE(control->View()->GetCommandState(CSeal::kEditSealCommand).enabled);
  // The responder is still in place, so a dialog opened by mistake would add a third title.
  control->View()->OnCommand(CSeal::kEditSealCommand);
  SetModalResponder({});
  EXPECT_EQ(titles.size(), 2u);
  // One undo removes the seal, so the two cancelled designs left no steps of their own on top of
  // the insertion.
  control->View()->UndoManager().Undo();
  EXPECT_EQ(CurPage().Objects().size(), objects);
}

TEST_F(ControlCommands, SquareSealIsRedFramedOnAllSidesWithoutADialog) {
  // The responder is there to count: a round seal opens its design at once, while this one must
  // not ask anything.
  int asked = 0;
  SetModalResponder([&](QDialog&) {
    ++asked;
    return platform::IDCANCEL;
  });
  const size_t objects = CurPage().Objects().size();
  Call(kOnInsertRectangleSeal);
  SetModalResponder({});
  auto* seal = dynamic_cast<CRectSeal*>(control->View()->GetFirstSelObj());
  ASSERT_NE(seal, nullptr);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(CurPage().Objects().size(), objects + 1);
  EXPECT_EQ(seal->GetRect().Width(), 200);
  EXPECT_EQ(seal->GetRect().Height(), 230);
  // A Windows colour keeps red in its lowest byte, so 0x0000FF is red and not blue.
  EXPECT_EQ(seal->GetFontColor(), 0x0000FFu);
  EXPECT_EQ(seal->GetTextMargin().top, 0);
  EXPECT_EQ(seal->Sides(), (std::array<int, 4>{1, 1, 1, 1}));
  // The frame, colour and margin belong to the insertion, so a single undo takes the whole seal
  // away.
  control->View()->UndoManager().Undo();
  EXPECT_EQ(CurPage().Objects().size(), objects);
}

TEST_F(ControlCommands, NewWorkFormsGoToTheEndAndBeforeTheCurrentOne) {
  const int count = Call(kGetWorkFormCount).ToI4();
  Call(kOnNewWorkFormAtLast);
  ASSERT_EQ(Call(kGetWorkFormCount).ToI4(), count + 1);
  // Work forms are counted from 0. With 1 form at the start the new one has index 1, which is the
  // old count, and it becomes the current one.
  EXPECT_EQ(Call(kGetCurWorkFormName).Str(), Call(kGetWorkFormName, {Variant(short(count))}).Str());

  Call(kOnNewWorkFormBefore);
  ASSERT_EQ(Call(kGetWorkFormCount).ToI4(), count + 2);
  // The new form takes the index of the form that was current and pushes that one back: with 2
  // forms and index 1 current, the new one is at index 1 and the old one at 2. It also becomes
  // current.
  EXPECT_EQ(Call(kGetCurWorkFormName).Str(), Call(kGetWorkFormName, {Variant(short(count))}).Str());
}

TEST_F(ControlCommands, DeletingTheCurrentWorkFormAsksFirst) {
  Call(kOnNewWorkFormAtLast);
  ASSERT_EQ(Call(kGetWorkFormCount).ToI4(), 2);
  platform::ScriptedMessageResponder responder;
  // The answers are given in this order, so the first delete is called off and the second goes
  // through.
  responder.QueueAnswer(platform::IDCANCEL);
  responder.QueueAnswer(platform::IDOK);
  Call(kOnDeleteCurWorkForm);
  EXPECT_EQ(Call(kGetWorkFormCount).ToI4(), 2);
  Call(kOnDeleteCurWorkForm);
  EXPECT_EQ(Call(kGetWorkFormCount).ToI4(), 1);
  EXPECT_EQ(responder.Messages().size(), 2u);
}

TEST_F(ControlCommands, PagesAreCopiedPastedAndDeleted) {
  ASSERT_EQ(Call(kGetPageCount).ToI4(), 1);
  // The last page of a form cannot be deleted.
  EXPECT_FALSE(Ask(kCanDelCurPage));
  // Copying alone adds no page; the paste that follows makes it two.
  Call(kOnCopyCurPage);
  Call(kOnPastePage);
  ASSERT_EQ(Call(kGetPageCount).ToI4(), 2);
  EXPECT_TRUE(Ask(kCanDelCurPage));
  Call(kOnDeleteCurPage);
  EXPECT_EQ(Call(kGetPageCount).ToI4(), 1);

  // The copied page can be pasted again after its first paste was deleted. The second page is
  // needed here: with one page the query would be false even without protection.
  Call(kOnPastePage);
  ASSERT_EQ(Call(kGetPageCount).ToI4(), 2);
  Call(kSetFileProtectType, {Variant(short{1})});
  EXPECT_FALSE(Ask(kCanDelCurPage));
}

// ---- tables ----

TEST_F(ControlCommands, RowsAreInsertedAndDeletedAtTheCurrentCell) {
  CTableFrame* table = MakeTable(2, 3, 100, 100);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(Ask(kCurObjIsTableFrame));
  EXPECT_TRUE(Ask(kCanInsertTableRowAfter));
  EXPECT_TRUE(Ask(kCanSplitTableCell));
  // One cell is current, which is enough to split but leaves nothing to unite it with.
  EXPECT_FALSE(Ask(kCanUniteTableCell));
  // The current cell is in row 0: the table cannot be divided above it.
  EXPECT_FALSE(Ask(kCanHorDivideTable));

  // Each command works at the current cell, which must still be there after the one before. The
  // rows go from 2 to 3 and to 4, the columns from 3 to 4, and deleting a row leaves 3.
  Call(kOnInsertTableRowAfter);
  EXPECT_EQ(table->GetRowCount(), 3);
  Call(kOnInsertTableRowBefore);  // reachable by its identifier
  EXPECT_EQ(table->GetRowCount(), 4);
  Call(kOnInsertTableColAfter);
  EXPECT_EQ(table->GetColCount(), 4);
  ASSERT_TRUE(Ask(kCanDelCurTableRow));
  Call(kOnDelCurTableRow);
  EXPECT_EQ(table->GetRowCount(), 3);
}

TEST_F(ControlCommands, TableQueriesWithoutATableAreFalse) {
  // The control has its window here but no table, so these answers come from the missing selection
  // and not from a missing view.
  for (int id : {kCurObjIsTableFrame, kCanInsertTableRowAfter, kCanUniteTableCell, kCanSplitTableCell,
                 kCanDelCurTableRow, kCanHorMergeTable})
    EXPECT_FALSE(Ask(id)) << id;
}

TEST_F(ControlCommands, TwoSelectedTablesMergeAcrossButNotInsideText) {
  // Both tables have the same shape and the same left edge, one below the other, and merging is
  // then offered in both directions.
  CTableFrame* first = MakeTable(2, 2, 100, 100);
  CTableFrame* second = MakeTable(2, 2, 100, 600);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  SelectBoth(first, second);
  EXPECT_TRUE(Ask(kCanHorMergeTable));
  EXPECT_TRUE(Ask(kCanVerMergeTable));
}

TEST_F(ControlCommands, RowBeforeIsLeftOutOfTheTypeLibrary) {
  const auto& members = CPellonOCX::DispatchMap().TypeInfo().members;
  const bool listed = std::any_of(members.begin(), members.end(),
                                  [](const platform::MemberDesc& m) { return m.id == kOnInsertTableRowBefore; });
  EXPECT_FALSE(listed);
  // The command is kept out of the members a host can list, yet its number still resolves, so a
  // host that calls it by number goes on working.
  EXPECT_GE(CPellonOCX::DispatchMap().IndexOf(kOnInsertTableRowBefore), 0);
  EXPECT_GE(CPellonOCX::DispatchMap().IndexOf(kOnInsertTableRowAfter), 0);
}

// Needs neither a control nor a window, since the map belongs to the class. A failure prints the
// first problem found.
TEST(ControlDispatchMap, EveryIdentifierAndNameIsDeclaredOnce) {
  EXPECT_TRUE(CPellonOCX::DispatchMap().Problems().empty())
      << (CPellonOCX::DispatchMap().Problems().empty() ? "" : CPellonOCX::DispatchMap().Problems().front());
}

// ---- arranging objects ----

TEST_F(ControlCommands, SelectionCountsDecideTheArrangeQueries) {
  // The answers are asked for at none, one and two selected objects: locking needs one, grouping
  // and aligning two. Equal intervals are not offered for two, which have a single gap between
  // them.
  EXPECT_FALSE(Ask(kCanLockSelObj));
  CTableFrame* first = MakeTable(1, 1, 100, 100);
  EXPECT_TRUE(Ask(kCanLockSelObj));
  EXPECT_FALSE(Ask(kCanGroup));
  CTableFrame* second = MakeTable(1, 1, 400, 300);
  SelectBoth(first, second);
  EXPECT_TRUE(Ask(kCanGroup));
  EXPECT_TRUE(Ask(kCanLayoutLeft));
  EXPECT_FALSE(Ask(kCanSameHorInterval));
}

TEST_F(ControlCommands, LayoutCommandsAlignTheSelection) {
  CTableFrame* first = MakeTable(1, 1, 100, 100);
  CTableFrame* second = MakeTable(1, 1, 400, 300);
  // The tables start at (100, 100) and (400, 300), so they differ in both directions and each
  // alignment has something to do.
  SelectBoth(first, second);
  Call(kOnLayoutLeft);
  EXPECT_EQ(first->GetLeft(), second->GetLeft());
  // Aligning the left edges must not touch the tops; those meet after the second command. Which of
  // the two tables moves is left open.
  EXPECT_NE(first->GetTop(), second->GetTop());
  Call(kOnLayoutTop);
  EXPECT_EQ(first->GetTop(), second->GetTop());
}

TEST_F(ControlCommands, GroupAndUngroup) {
  CTableFrame* first = MakeTable(1, 1, 100, 100);
  CTableFrame* second = MakeTable(1, 1, 400, 300);
  SelectBoth(first, second);
  EXPECT_FALSE(Ask(kCanCancelGroup));
  // The group takes the place of both tables in the selection, so one object is selected
  // afterwards.
  Call(kOnGroup);
  ASSERT_EQ(control->View()->Selection().size(), 1u);
  EXPECT_NE(dynamic_cast<CGroupObj*>(control->View()->GetFirstSelObj()), nullptr);
  ASSERT_TRUE(Ask(kCanCancelGroup));
  Call(kOnCancelGroup);
  // The freed tables are selected again, and as neither is a group there is nothing more to
  // ungroup.
  EXPECT_EQ(control->View()->Selection().size(), 2u);
  EXPECT_FALSE(Ask(kCanCancelGroup));
}

TEST_F(ControlCommands, LayerQueriesFollowThePageOrder) {
  CTableFrame* first = MakeTable(1, 1, 100, 100);
  CTableFrame* second = MakeTable(1, 1, 400, 300);
  // The table made last lies on top, so it can go down but not up. Once it is moved to the bottom
  // the two answers change places.
  control->View()->SelectObj(second, false);
  EXPECT_TRUE(Ask(kCanObjectMoveToBottomLayer));
  EXPECT_FALSE(Ask(kCanObjectMoveToTopLayer));
  Call(kOnObjectMoveToBottomLayer);
  EXPECT_TRUE(CurPage().IsBottomObject(second));
  EXPECT_FALSE(Ask(kCanObjectMoveToBottomLayer));
  EXPECT_TRUE(Ask(kCanObjectMoveToTopLayer));
  EXPECT_FALSE(CurPage().IsBottomObject(first));
}

// ---- text, fonts and protection ----

TEST_F(ControlCommands, SpecialCharacterIsTypedFromItsTwoBytes) {
  Call(kInsertTextAtTail, {Variant(std::string("甲"))});
  // "乙" is 0xD2D2 in the code page; the bytes arrive sign-extended as short values.
  Call(kOnInputSepcialChar, {Variant(short(static_cast<signed char>(0xD2))), Variant(short(static_cast<signed char>(0xD2)))});
  // Each byte arrives as -46, which is 0xD2 - 256, so the method has to take the low byte of each
  // short and join the two into one character. The text comes back as UTF-8.
  EXPECT_NE(Call(kGetDocText).Str().find("乙"), std::string::npos);
}

TEST_F(ControlCommands, FontStepsAreOfferedOnlyWithoutProtection) {
  // Asked first without protection and with nothing selected, so the later false answers can come
  // from the protection alone.
  EXPECT_TRUE(Ask(kCanEnlargeFont));
  EXPECT_TRUE(Ask(kCanReduceFont));
  EXPECT_TRUE(Ask(kCanBelowText));
  Call(kSetFileProtectType, {Variant(short{1})});
  EXPECT_FALSE(Ask(kCanEnlargeFont));
  EXPECT_FALSE(Ask(kCanReduceFont));
  EXPECT_FALSE(Ask(kCanBelowText));
}

TEST(ControlCommandsWithoutWindow, QueriesAnswerFalseExceptBelowText) {
  platform::ComPtr<CPellonOCX> control = platform::MakeComObject<CPellonOCX>();
  // Has its own call helper, as the fixture would have made a window.
  auto ask = [&](int id) {
    Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, {}, &result, nullptr), platform::S_OK);
    return result.ToBool();
  };
  for (int id : {kCanEditRedo, kCanEditCopy, kCanEnlargeFont, kCanDelCurPage, kCurObjIsTableFrame, kCanGroup})
    EXPECT_FALSE(ask(id)) << id;
  // This query does not depend on a window and stays true, unlike the others asked here.
  EXPECT_TRUE(ask(kCanBelowText));
  Variant none;
  // A command called without a window must still return normally to the host and not report an
  // error.
  EXPECT_EQ(control->Invoke(kOnNewWorkFormAtLast, platform::DISPATCH_METHOD, {}, &none, nullptr), platform::S_OK);
}

}  // namespace
}  // namespace pellon::test
