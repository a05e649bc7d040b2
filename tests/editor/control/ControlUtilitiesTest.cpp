// The control's helpers for hosts through its dispatch interface by name: the caret at a page's character, empty
// pages, the page picture, work-flow information and revision counts, drop-down lists, the colour dialog, waiting,
// the macro range, the database refresh, the typing attributes of inserted text and the custom menu text.

#include <QColorDialog>
#include <QImage>
#include <chrono>
#include <gtest/gtest.h>

#include <string>

#include "editor/control/ControlCursors.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/ui/ModalRun.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Most tests call the control's members by name, as a script would, and then compare the answers
// or look into the model behind them: cells, pages, rows and runs. Text passed to and returned by
// the dispatch calls is written as UTF-8, whereas model strings hold code page 936, so expected
// model values go through Utf8ToCp936. The final test uses a hosted control instead and plays the
// host's part, answering an event for each bound value.
Variant S(const std::string& text) { return Variant(text); }
// For parameters of 16 bits; the cast does not keep a value outside the range of a short.
Variant I2(int value) { return Variant(static_cast<short>(value)); }
Variant I4(int value) { return Variant(value); }

// Gives the tests access to the model of the in-process control: a body text by its index and the
// run at the very end of it.
class ControlUtilities : public InProcessControlTest {
 protected:
  CTextObj* Body(int index = 0) { return control->WorkForm()->FindTextObjByIndex(index); }
  // Needs a body that already has text, since back() on an empty list of rows or runs is
  // undefined.
  const CSentence* LastRun() {
    const CTextRow* row = Body()->Rows().back();
    return row->Runs().back();
  }
  // Lives as long as the fixture, so a message box raised anywhere in a test is recorded.
  platform::ScriptedMessageResponder messages;
};

TEST_F(ControlUtilities, InsertedTextTakesTheTypingAttributesTheHostSet) {
  // The attributes are set before the insertion, because they apply to the text inserted next and
  // not to text already there.
  CallByName("SetCurWeight", {I2(700)});
  CallByName("SetCurItalic", {I2(1)});
  CallByName("SetCurUnderLine", {I2(1)});
  CallByName("SetCurFontName", {S("黑体")});
  // As the checks below show, the first value ends up as the line spacing (30) and the second as
  // the alignment (1).
  CallByName("SetCurRowAttribute", {I2(30), I2(1), I2(2), I2(2)});
  CallByName("InsertTextAtTail", {S("加粗")});
  const SenAttrib& inserted = LastRun()->Attrib();
  EXPECT_EQ(inserted.Weight, 700);
  EXPECT_EQ(inserted.Italic, 1);
  EXPECT_EQ(inserted.UnderLine, 1);
  EXPECT_EQ(inserted.FontName, platform::Utf8ToCp936("黑体"));
  EXPECT_EQ(Body()->Rows().back()->GetRowAttrib().Alignment, 1);
  EXPECT_EQ(Body()->Rows().back()->GetRowAttrib().LineSpace, 30);

  // What is typed afterwards keeps the attributes of the caret the user had.
  CallByName("SetCurWeight", {I2(400)});
  // Inserted under weight 400, so the head of the text is not bold although the tail still is.
  CallByName("InsertTextAtHead", {S("前")});
  EXPECT_EQ(Body()->Rows().front()->Runs().front()->Attrib().Weight, 400);
  CallByName("InsertTextAtCurCaret", {S("键")});
  // The insertion at the head left the caret in front of its own text, so the one at the caret
  // comes before it.
  EXPECT_EQ(CallByName("GetDocText").Str(), "键前加粗");
}

TEST_F(ControlUtilities, DropDownListsOfCellsAndTextFrames) {
  // The call answers the name of the new table, and later calls address the table by that name.
  const std::string table = CallByName("CreateTableFrame", {I2(1), I2(1), I2(50), I2(300), I4(100), I4(900)}).Str();
  CallByName("SetTableCellName", {S(table), I2(0), I2(0), S("血型")});
  auto* frame = new CTextFrame(control->Document(), CRect(100, 100, 600, 300));
  frame->SetObjName(platform::Utf8ToCp936("婚姻"));
  ASSERT_TRUE(control->WorkForm()->GetPage(0)->AddObject(control->View(), frame, false));

  // One name belongs to a table cell and the other to a text frame; both have to go through the
  // same steps with the same results.
  for (const char* name : {"血型", "婚姻"}) {
    EXPECT_EQ(CallByName("GetDropItemCount", {S(name)}).ToI4(), 0) << name;
    ASSERT_TRUE(CallByName("AddDropString", {S(name), S("A型")}).ToBool()) << name;
    ASSERT_TRUE(CallByName("AddDropString", {S(name), S("B型")}).ToBool()) << name;
    // An empty entry is refused and must not count: the list below still has two items.
    EXPECT_FALSE(CallByName("AddDropString", {S(name), S("")}).ToBool()) << name;
    // The list is a single string with a bar before, between and after the items.
    EXPECT_EQ(CallByName("GetDropMenuString", {S(name)}).Str(), "|A型|B型|") << name;
    EXPECT_EQ(CallByName("GetDropItemCount", {S(name)}).ToI4(), 2) << name;
    // Positions count from 0, so this removes the first entry and leaves the second.
    CallByName("DeleteDropString", {S(name), I2(0)});
    CallByName("DeleteDropString", {S(name), I2(5)});  // outside the list: nothing
    EXPECT_EQ(CallByName("GetDropMenuString", {S(name)}).Str(), "|B型|") << name;
    // Replaces the whole list: the entry left over from before is gone, so the count is 2 and not
    // 3.
    ASSERT_TRUE(CallByName("SetDropMenuString", {S(name), S("|是|否|")}).ToBool()) << name;
    EXPECT_EQ(CallByName("GetDropItemCount", {S(name)}).ToI4(), 2) << name;
  }
  // The list is kept in the cell's own attributes.
  EXPECT_EQ(control->FindCellByVar("血型")->m_attrib.PopMenu, platform::Utf8ToCp936("|是|否|"));
  // A name that nothing bears gives false, 0 or an empty string, depending on the method.
  EXPECT_FALSE(CallByName("SetDropMenuString", {S("无此"), S("|a|")}).ToBool());
  EXPECT_FALSE(CallByName("AddDropString", {S("无此"), S("a")}).ToBool());
  EXPECT_EQ(CallByName("GetDropItemCount", {S("无此")}).ToI4(), 0);
  EXPECT_EQ(CallByName("GetDropMenuString", {S("无此")}).Str(), "");
}

// A table that rides in the body text is found by its cells' variable names as a placed one is: the methods
// that name a cell by variable change that cell.
TEST_F(ControlUtilities, CellsOfATableInTheTextAreFoundByVariable) {
  CallByName("InsertTextAtCurCaret", {S("体温表")});
  const std::string placed = CallByName("CreateTableFrame", {I2(1), I2(1), I2(50), I2(300), I4(100), I4(900)}).Str();
  CallByName("SetTableCellName", {S(placed), I2(0), I2(0), S("脉搏")});
  const std::string carried = CallByName("CreateTableFrame", {I2(2), I2(2), I2(50), I2(300), I4(1500), I4(900)}).Str();
  // Rows and columns count from 0, so (1, 1) is the last cell of this two by two table.
  CallByName("SetTableCellName", {S(carried), I2(1), I2(1), S("体温")});
  CallByName("SetTableCellName", {S(carried), I2(0), I2(0), S("脉搏")});  // the placed table's cell comes first
  // The pointer is taken before the table moves into the text, so that the same object can be
  // checked afterwards.
  auto* table = dynamic_cast<CTableFrame*>(control->FindObjByName(carried, nullptr));
  ASSERT_NE(table, nullptr);
  // FollowCurObj is given no table name, so the selection decides which table moves.
  ASSERT_TRUE(CallByName("SelectObject", {S(carried)}).ToBool());
  ASSERT_TRUE(CallByName("FollowCurObj", {Variant(true)}).ToBool());
  CTablePage* page = control->WorkForm()->GetPage(0);
  ASSERT_FALSE(page->ContainsObj(table));  // it rides in the text now

  ASSERT_TRUE(CallByName("SetCellColor", {S("体温"), I4(0x00FF00)}).ToBool());
  EXPECT_EQ(table->GetCell(1, 1)->GetFillColor(), 0x00FF00u);
  EXPECT_EQ(CallByName("GetCellColor", {S("体温")}).ToI4(), 0x00FF00);
  EXPECT_EQ(CallByName("GetTableNameByCellName", {S("体温")}).Str(), carried);
  EXPECT_EQ(CallByName("GetCellRowIndexByCellName", {S("体温")}).ToI4(), 1);
  ASSERT_TRUE(CallByName("SetCellNote", {S("体温"), S("每四小时")}).ToBool());
  EXPECT_EQ(table->GetCell(1, 1)->GetPostil(), platform::Utf8ToCp936("每四小时"));
  // The placed table is asked first.
  EXPECT_EQ(CallByName("GetTableNameByCellName", {S("脉搏")}).Str(), placed);
  EXPECT_EQ(CallByName("GetTableNameByCellName", {S("无此")}).Str(), "");
  // The model's own search must end at the very same cell object, not merely at one with equal
  // contents.
  EXPECT_EQ(control->WorkForm()->FindCellByVar(control->View(), platform::Utf8ToCp936("体温")), table->GetCell(1, 1));
}

// The page's own list of its tables and text frames.
TEST_F(ControlUtilities, PageListsItsTablesAndTextFrames) {
  CTablePage* page = control->WorkForm()->GetPage(0);
  EXPECT_EQ(page->GetFirstTableOrFrame(), nullptr);
  const std::string first = CallByName("CreateTableFrame", {I2(1), I2(1), I2(50), I2(300), I4(100), I4(900)}).Str();
  auto* frame = new CTextFrame(control->Document(), CRect(100, 1500, 600, 1700));
  ASSERT_TRUE(page->AddObject(control->View(), frame, false));
  const std::string second = CallByName("CreateTableFrame", {I2(1), I2(1), I2(50), I2(300), I4(2000), I4(900)}).Str();
  CBasicObj* firstTable = control->FindObjByName(first, nullptr);
  CBasicObj* secondTable = control->FindObjByName(second, nullptr);

  EXPECT_EQ(page->GetFirstTableOrFrame(), firstTable);
  // Tables and text frames are passed alike, in the order in which this test added them.
  EXPECT_EQ(page->GetNextTableOrFrame(firstTable), frame);
  EXPECT_EQ(page->GetNextTableOrFrame(frame), secondTable);
  EXPECT_EQ(page->GetNextTableOrFrame(secondTable), nullptr);
  // A null argument gives null; it does not start again from the first object.
  EXPECT_EQ(page->GetNextTableOrFrame(nullptr), nullptr);
  CObArray tables;
  // Unlike the walk above, this leaves out the text frame between the two tables.
  page->CollectTables(tables);
  EXPECT_EQ(tables, (CObArray{firstTable, secondTable}));
  // The list starts with one name in it, to show that the names are appended and nothing is
  // cleared.
  CStringArray names{"前"};
  page->CollectTableNames(&names);
  EXPECT_EQ(names, (CStringArray{"前", platform::Utf8ToCp936(first), platform::Utf8ToCp936(second)}));
}

TEST_F(ControlUtilities, PagesCaretAndBackground) {
  CallByName("InsertTextAtTail", {S("abcdef")});
  // The last argument counts characters, not bytes: 3 places the caret between c and d, which is
  // offset 6.
  CallByName("SetPageCaretPos", {I2(0), I2(0), I2(0), I2(3)});
  auto* tool = dynamic_cast<CTextTool*>(control->View()->GetTextTool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetCaretOffset(control->View()), 6);  // three characters of two bytes
  CallByName("InsertTextAtCurCaret", {S("X")});
  EXPECT_EQ(CallByName("GetDocText").Str(), "abcXdef");

  CallByName("AddNewPage");
  CallByName("AddNewPage");
  ASSERT_EQ(CallByName("GetPageCount").ToI4(), 3);
  // One call removes both added pages. The page with text stays, so three become one.
  CallByName("DeleteEmptyPage");
  EXPECT_EQ(CallByName("GetPageCount").ToI4(), 1);

  const std::string picture = TempPath("utilities-page.bmp");
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "BMP"));
  EXPECT_TRUE(CallByName("SetPageImge", {S(picture), I2(1)}).ToBool());
  ASSERT_NE(control->WorkForm()->GetBackgroundObj(), nullptr);
  // No picture was written under this name, so the call has to report failure.
  EXPECT_FALSE(CallByName("SetPageImge", {S(TempPath("utilities-none.bmp")), I2(1)}).ToBool());
}

TEST_F(ControlUtilities, WorkFlowInformationReachesEveryPage) {
  // With a second page, the loop below shows that the information is not confined to the first.
  CallByName("AddNewPage");
  EXPECT_TRUE(CallByName("SetWorkFlowInfo", {S("审核"), S("张三"), S("2024")}).ToBool());
  for (CTablePage* page : control->WorkForm()->Pages()) {
    EXPECT_EQ(page->GetWorkFlowInfo().function, platform::Utf8ToCp936("审核"));
    EXPECT_EQ(page->GetWorkFlowInfo().input1, platform::Utf8ToCp936("张三"));
    EXPECT_EQ(page->GetWorkFlowInfo().input2, "2024");
  }
  EXPECT_EQ(CallByName("GetWorkFormEmendCount", {S("sheet1")}).ToI4(), 0);
  // Typed before the revision state is on, so it is not the text that raises the count.
  CallByName("InsertTextAtTail", {S("原文")});
  CallByName("SetCurUser", {S("李医生")});
  CallByName("SetEmendState", {Variant(true)});
  CallByName("InsertTextAtTail", {S("改")});
  // The form was named in lower case above, so the search by name ignores case.
  EXPECT_GT(CallByName("GetWorkFormEmendCount", {S("SHEET1")}).ToI4(), 0);
  EXPECT_EQ(CallByName("GetWorkFormEmendCount", {S("无此")}).ToI4(), 0);
}

TEST_F(ControlUtilities, ColourDialogAnswersTheChosenOrTheGivenColour) {
  // The responder takes the user's place in the modal dialog. The earlier one is kept so that it
  // can be put back at the end and later tests do not inherit these answers.
  const ModalResponder previous = SetModalResponder([](QDialog& dialog) {
    // The cast is to a reference, so a dialog of another kind would throw instead of being
    // answered.
    dynamic_cast<QColorDialog&>(dialog).setCurrentColor(QColor(0x11, 0x22, 0x33));
    return platform::IDOK;
  });
  // Red is the lowest byte: 0x11, 0x22 and 0x33 for red, green and blue give 0x332211.
  EXPECT_EQ(CallByName("OpenColorDialog", {I4(0xFF)}).ToI4(), 0x332211);
  SetModalResponder([](QDialog&) { return platform::IDCANCEL; });
  EXPECT_EQ(CallByName("OpenColorDialog", {I4(0xFF)}).ToI4(), 0xFF);
  SetModalResponder(previous);
}

TEST_F(ControlUtilities, WaitingAndTheWaitCursor) {
  // Only a lower bound is checked, as a busy machine may wait longer. The steady clock is not
  // moved by changes of the system time.
  const auto start = std::chrono::steady_clock::now();
  CallByName("SleepApp", {I2(60)});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  CallByName("BeginWaitCursor");
  EXPECT_EQ(ModuleWaitCursorDepth(), 1);
  CallByName("EndWaitCursor");
  CallByName("EndWaitCursor");  // an end without a beginning does nothing
  EXPECT_EQ(ModuleWaitCursorDepth(), 0);
}

TEST_F(ControlUtilities, MacroRangeTurnsATypedListIntoAFieldUnlessRefused) {
  CallByName("InsertTextAtTail", {S("{甲,乙,丙}")});
  // Places the caret behind the second character, inside the braces; the macro call takes no
  // arguments and is given no range.
  CallByName("SetPageCaretPos", {I2(0), I2(0), I2(0), I2(2)});

  // In this state the call is refused with one message and the text stays as typed. The state is
  // set back before the second attempt.
  CallByName("SetUseInHis", {Variant(false)});
  CallByName("OnMacroRange");
  CallByName("SetUseInHis", {Variant(true)});
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(CallByName("GetDocText").Str(), "{甲,乙,丙}");

  CallByName("OnMacroRange");
  // The field shows the first item only. The whole list goes into the run's macro, with bars in
  // place of the commas.
  EXPECT_EQ(CallByName("GetDocText").Str(), "甲");
  EXPECT_EQ(Body()->Rows().front()->Runs().front()->Attrib().SenMacro, platform::Utf8ToCp936("MENU(甲|乙|丙)"));
}

TEST_F(ControlUtilities, OverwriteTypingTogglesAndTheMenuTextIsKept) {
  // The overwrite state is static and so shared by all text objects; the second toggle puts it
  // back for other tests.
  const bool before = CTextObj::IsOvertype();
  CallByName("IndicatorOvr");
  EXPECT_NE(CTextObj::IsOvertype(), before);
  CallByName("IndicatorOvr");
  EXPECT_EQ(CTextObj::IsOvertype(), before);

  CallByName("SetMenuText", {S("BEGIN_MENU\nMENUITEM \"复制\"\nEND_MENU")});
  // Only the Chinese label changes its bytes in the conversion; the ASCII keywords are the same in
  // both encodings.
  EXPECT_EQ(control->View()->CustomMenuText(), "BEGIN_MENU\nMENUITEM \"" + platform::Utf8ToCp936("复制") + "\"\nEND_MENU");
}

// The refresh asks the host for every bound value through the event, as a host answers it.
TEST(ControlRefresh, BoundTextFramesAndCellsTakeTheHostsAnswers) {
  HostedControl host;
  // Records the name in each question in order, and outlives the calls that fire the event.
  std::vector<std::string> asked;
  host.Box().SetEventHandler(ocx::kEventUpdateDBValue, [&](const std::vector<Variant>& args) {
    ASSERT_EQ(args.size(), 2u);
    asked.push_back(args[0].Str());
    // The host answers two names and leaves the third value as it came.
    if (args[0].Str() == "姓名") args[1].SetThroughRef(Variant(std::string("张三")));
    // The answer goes back through the event's second argument, which is passed by reference.
    // Names without a branch here leave that argument untouched.
    if (args[0].Str() == "床号") args[1].SetThroughRef(Variant(std::string("12")));
  });
  host.Call(47, {I4(100), I4(100), I4(500), I4(100), S("旧")});  // NewTextFrame
  // No object is named in the call: it applies to the current one, so each frame gets its name
  // before the next is created.
  host.Call(294, {S("姓名")});                                     // SetCurObjName
  host.Call(47, {I4(100), I4(300), I4(500), I4(100), S("不变")});
  host.Call(294, {S("科室")});
  const std::string table = host.Call(34, {I2(1), I2(2), I2(50), I2(300), I4(100), I4(900)}).Str();
  host.Call(410, {S(table), I2(0), I2(1), S("床号")});  // SetTableCellName
  // A bound cell the host does not answer is cleared: a cell is asked with an empty value.
  host.Call(410, {S(table), I2(0), I2(0), S("病区")});
  // The cell needs a value first, otherwise its being empty after the refresh would prove nothing.
  host.Call(266, {S("病区"), S("旧病区")});  // SetCellString
  ASSERT_EQ(host.CallText(265, {S("病区")}), "旧病区");

  // Looks the member up by name and also pins its number, since hosts may use either.
  const platform::DISPID refresh = host.Box().Driver().IdOfName("UpdateDBValue");
  ASSERT_EQ(refresh, 258);
  host.Call(refresh);
  EXPECT_EQ(host.CallText(408, {S("姓名")}), "张三");  // GetTextFrameString
  // A frame keeps its text when the host gives no answer, whereas the unanswered cell below ends
  // up empty.
  EXPECT_EQ(host.CallText(408, {S("科室")}), "不变");
  EXPECT_EQ(host.CallText(265, {S("床号")}), "12");  // GetCellString
  EXPECT_EQ(host.CallText(265, {S("病区")}), "");
  // Two frames and two cells, each asked about exactly once.
  EXPECT_EQ(asked.size(), 4u);
}

}  // namespace
}  // namespace pellon::test
