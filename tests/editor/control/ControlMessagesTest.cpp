// The control's message boxes. A loaded component library keeps its own copy of the message service, so these
// tests make the control in this process from the control shell library, where the scripted responder sees
// every message.

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/control/ControlFrame.h"
#include "editor/drawing/SealDesign.h"
#include "editor/model/Ansi.h"
#include "editor/text/ButtonHost.h"
#include "editor/model/CellText.h"
#include "editor/model/DateText.h"
#include "editor/model/Emend.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "editor/model/PellonData.h"
#include "editor/tables/TableCell.h"
#include "platform/com/EventSink.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Each test gets a fresh fixture, so the responder's message list starts empty every time. As a
// member it is built after the base class part and destroyed before it.
class InProcessControl : public InProcessControlTest {
 protected:
  platform::ScriptedMessageResponder responder;
};

// One refused call: the DISPID of a method taking a single text, that text, and the exact message
// expected.
struct RefusalCase {
  int id;
  std::string argument;
  QString message;
};

TEST_F(InProcessControl, RefusedSourcesSayWhyInAMessageTitledWithTheAppName) {
  Call(397, {Variant("Message")});  // SetAppName
  const std::vector<RefusalCase> cases = {
      {429, TempPath("report"), QStringLiteral("错误:文件名称没有扩展名!")},         // OpenDocFile
      {440, "无内容", QStringLiteral("文件格式有误，解压文件失败！")},                 // SetMimeFileString
      {429, "http://server/", QStringLiteral("文件名称错误！")},                       // OpenDocFile
  };
  // The responder keeps the messages of earlier cases, so each case compares with the count before
  // its own call: 0 to 1, then 1 to 2, then 2 to 3. Exactly one new message is allowed, and that
  // check must pass before back() is read.
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.argument);
    const size_t before = responder.Messages().size();
    EXPECT_FALSE(Call(c.id, {Variant(c.argument)}).ToBool(true));
    ASSERT_EQ(responder.Messages().size(), before + 1);
    EXPECT_EQ(responder.Messages().back().text, c.message);
    EXPECT_EQ(responder.Messages().back().title, QStringLiteral("Message"));
  }
}

TEST_F(InProcessControl, TheWebFunctionAnswerIsWhatTheHostSetDuringTheEvent) {
  auto sink = platform::MakeComObject<platform::EventSink>();
  std::vector<std::string> asked;
  std::string answer;
  // With an empty answer the handler sets nothing, so a value left over from before the event
  // would show up in the result.
  sink->SetHandler(ocx::kEventWebFunction, [&](const std::vector<Variant>& args) {
    asked.push_back(args.at(0).Str());
    if (!answer.empty()) Call(392, {Variant(answer)});  // SetWebFunReturnValue
  });
  // Declared after the sink and the variables the handler captures, so it is destroyed before
  // them.
  platform::EventConnection connection;
  ASSERT_EQ(connection.Connect(control->Unknown(), ocx::kEventsIid, sink->Unknown()), platform::S_OK);

  // A value set outside the event is dropped by the next call.
  Call(392, {Variant("stale")});
  EXPECT_EQ(control->FireWebFunction("GetFieldValue", "<Input></Input>", ""), "");
  answer = "<Value>42</Value>";
  EXPECT_EQ(control->FireWebFunction("GetFieldValue", "<Input></Input>", ""), "<Value>42</Value>");
  // Both calls reached the handler, so the first empty result comes from dropping "stale" and not
  // from an event that was never fired.
  EXPECT_EQ(asked, (std::vector<std::string>{"GetFieldValue", "GetFieldValue"}));
}

TEST_F(InProcessControl, CellFormulasAskTheHostForReportFieldsOfTheTableAndConditionItSet) {
  auto sink = platform::MakeComObject<platform::EventSink>();
  std::vector<std::string> inputs;
  sink->SetHandler(ocx::kEventWebFunction, [&](const std::vector<Variant>& args) {
    // Other web functions are ignored, so inputs counts only field requests.
    if (args.at(0).Str() != "GetFieldValue") return;
    inputs.push_back(args.at(1).Str());
    Call(392, {Variant("王五")});  // SetWebFunReturnValue: the reply is the value itself
  });
  platform::EventConnection connection;
  ASSERT_EQ(connection.Connect(control->Unknown(), ocx::kEventsIid, sink->Unknown()), platform::S_OK);

  Call(465, {Variant("病案")});                  // SetReportTable
  Call(446, {Variant("  PatId = '0002'  ")});     // SetCurReportSQLWhere
  const std::string table = Call(34, {Variant(short{2}), Variant(short{2}), Variant(short{80}), Variant(short{300}),
                                      Variant(100), Variant(100)}).Str();  // CreateTableFrame
  ASSERT_FALSE(table.empty());
  ASSERT_TRUE(Call(459, {Variant(table), Variant(short{0}), Variant(short{0}), Variant("FV(\"PatName\")")}).ToBool());
  EXPECT_TRUE(inputs.empty());  // storing a formula does not evaluate it
  CTableCell* cell = control->FindTableCell(table, 0, 0);
  ASSERT_NE(cell, nullptr);
  // The host is asked during this call: the request is already in inputs when it returns, and the
  // reply is already the cell's text.
  cell->ComputeFormula(control->View(), true);
  ASSERT_EQ(inputs.size(), 1u);
  // The condition loses its outer blanks but keeps the inner ones: "  PatId = '0002'  " is sent as
  // "PatId = '0002'".
  EXPECT_EQ(inputs.back(),
            "<Input><TableName>病案</TableName><FieldName>PatName</FieldName><SQLWhere>PatId = '0002'</SQLWhere></Input>");
  EXPECT_EQ(Call(262, {Variant(table), Variant(short{0}), Variant(short{0})}).Str(), "王五");  // GetTableCellText
}

TEST_F(InProcessControl, PushButtonsReachTheHostAndTheFrameThroughTheControl) {
  // The cast makes both sides ButtonActionHost pointers, so the test compares the same base part
  // of the control.
  ASSERT_EQ(FindButtonActionHost(control->View()), static_cast<ButtonActionHost*>(control.Get()));
  auto sink = platform::MakeComObject<platform::EventSink>();
  std::vector<std::string> clicked;
  sink->SetHandler(ocx::kEventOButtonClick, [&](const std::vector<Variant>& args) { clicked.push_back(args.at(0).Str()); });
  platform::EventConnection connection;
  ASSERT_EQ(connection.Connect(control->Unknown(), ocx::kEventsIid, sink->Unknown()), platform::S_OK);
  // The name goes in through Ansi and must reach the host as the UTF-8 text again.
  control->FireOButtonClick(Ansi("确定按钮"));
  EXPECT_EQ(clicked, std::vector<std::string>{"确定按钮"});

  // Posted commands run after the macro: a work form added at the end, then the one named made current.
  const std::string saved = TempPath("button.plq");
  // Saved while the document has one work form; the count after reopening at the end depends on
  // this order.
  ASSERT_TRUE(control->Frame()->SaveFile(saved));
  // Posting only queues the command: the count stays 1 until processEvents runs it, then becomes
  // 2.
  control->PostCommand(ButtonActionHost::Target::kFrame, kCmdAddSheet);
  EXPECT_EQ(control->Document()->GetWorkFormCount(), 1);
  QCoreApplication::processEvents();
  ASSERT_EQ(control->Document()->GetWorkFormCount(), 2);
  control->ActivateSheet(control->Document()->GetWorkForm(0)->GetName());
  EXPECT_EQ(control->View()->GetCurWorkForm(), control->Document()->GetWorkForm(0));
  // An unknown name is reported in a message instead of being passed over in silence.
  control->ActivateSheet("nosuchsheet");
  ASSERT_FALSE(responder.Messages().empty());
  EXPECT_EQ(responder.Messages().back().text, QStringLiteral("工作表不存在!"));

  // Opening takes the path handed over beforehand, once.
  control->SetPathToOpen(saved);
  control->PostCommand(ButtonActionHost::Target::kFrame, kCmdFileOpen);
  QCoreApplication::processEvents();
  EXPECT_EQ(control->Document()->GetWorkFormCount(), 1);
  EXPECT_EQ(control->Document()->GetPathName(), saved);
}

TEST_F(InProcessControl, TheServerFolderReachesTheSealDesignDialog) {
  Call(393, {Variant("http://server/report/")});  // SetHttpLocationDir
  EXPECT_EQ(control->GetHttpLocationDir(), "http://server/report/");
  // Read through a free function that is given no control, so the setter must also have passed the
  // folder on beyond the control itself.
  EXPECT_EQ(GetSealHttpLocationDir(), "http://server/report/");
}

TEST_F(InProcessControl, TheRulersAreShownAndHiddenByTheHost) {
  // Each case pairs the DISPID of a setter with that of the getter that reads the same ruler back.
  struct Case {
    int show, isShown;
  } cases[] = {{147, 149}, {148, 150}};  // ShowHorRuler / IsShowHorRuler, ShowVerRuler / IsShowVerRuler
  for (const Case& c : cases) {
    EXPECT_TRUE(Call(c.isShown).ToBool()) << c.show;  // both shown at first
    Call(c.show, {Variant(false)});
    EXPECT_FALSE(Call(c.isShown).ToBool()) << c.show;
    Call(c.show, {Variant(true)});
    EXPECT_TRUE(Call(c.isShown).ToBool()) << c.show;
  }
}

TEST_F(InProcessControl, RevisionTimesComeFromTheServerWhenAsked) {
  auto sink = platform::MakeComObject<platform::EventSink>();
  int calls = 0;
  std::string answer;
  sink->SetHandler(ocx::kEventWebFunction, [&](const std::vector<Variant>& args) {
    if (args.at(0).Str() != "GetEmendTime") return;
    ++calls;
    Call(392, {Variant(answer)});
  });
  platform::EventConnection connection;
  ASSERT_EQ(connection.Connect(control->Unknown(), ocx::kEventsIid, sink->Unknown()), platform::S_OK);

  const double now = MakeOleDate(LocalNow());
  // OLE dates count days, so 1.0 / 24 allows a difference of one hour.
  EXPECT_NEAR(control->GetRevisionTime(), now, 1.0 / 24);  // local time while the switch is off
  EXPECT_EQ(calls, 0);

  // Switching on asks at once, which makes one call. The answer is not a time, so nothing is kept,
  // and GetRevisionTime asks a second time before falling back to local time.
  answer = "not a time";
  Call(473, {Variant(true)});  // SetEmendTimeFromServer
  EXPECT_TRUE(Call(474, {}).ToBool());
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(control->GetRevisionTime(), now, 1.0 / 24);  // no time came: asked again, local time
  EXPECT_EQ(calls, 2);

  // Blanks before the time and a line end after it are accepted. Switching on again while already
  // on makes a new request, so the count goes from 2 to 3, and the read that follows adds none.
  answer = "  2024-05-01 08:30:00\r\n";
  Call(473, {Variant(true)});
  const double server = MakeOleDate(DateTimeParts{2024, 5, 1, 8, 30, 0});
  EXPECT_NEAR(control->GetRevisionTime(), server, 1.0 / 24);
  EXPECT_EQ(calls, 3);  // a known server time is not fetched again

  // Switching off returns to local time even though a server time is known.
  Call(473, {Variant(false)});
  EXPECT_NEAR(control->GetRevisionTime(), now, 1.0 / 24);
}

TEST_F(InProcessControl, TypedAndDeletedRevisionsAreStampedWithTheServerTime) {
  auto sink = platform::MakeComObject<platform::EventSink>();
  // A date far in the past, so a stamp taken from the local clock cannot pass the one-minute check
  // below.
  sink->SetHandler(ocx::kEventWebFunction, [&](const std::vector<Variant>& args) {
    if (args.at(0).Str() == "GetEmendTime") Call(392, {Variant("2001-02-03 04:05:06")});
  });
  platform::EventConnection connection;
  ASSERT_EQ(connection.Connect(control->Unknown(), ocx::kEventsIid, sink->Unknown()), platform::S_OK);
  Call(473, {Variant(true)});  // SetEmendTimeFromServer
  CTableView* view = control->View();
  ASSERT_NE(view, nullptr);
  CTextTool* tool = TextToolOf(view);
  ASSERT_NE(tool, nullptr);
  view->SetCurTool(tool);
  // Types as the keyboard would: the text is converted by Ansi, changed in place into the cell
  // form, and handed to the tool.
  auto type = [&](const char* utf8) {
    std::string cells = Ansi(utf8);
    ToCharCellText(cells, false);
    tool->OnChar(view, cells, 1, 0);
  };
  // Typed before the revision state is on, so this is plain text for Backspace to mark.
  type("甲乙丙");
  Call(304, {Variant(true)});      // SetEmendState
  tool->OnKeyDown(view, 8, 1, 0);  // Backspace marks 丙 deleted
  type("丁");                       // inserted
  const double server = MakeOleDate(DateTimeParts{2001, 2, 3, 4, 5, 6});
  int stamped = 0;
  for (const CTextRow* row : control->Document()->GetWorkForm(0)->FindTextObjByIndex(0)->Rows()) {
    for (const CSentence* run : row->Runs()) {
      const CEmendInfo* info = run->Attrib().EmendInfo.get();
      // Runs at most once, because the step sets emend to null: it checks the latest revision of a
      // run and skips runs that have none.
      for (const CEmend* emend = info != nullptr ? info->GetLastEmend() : nullptr; emend != nullptr; emend = nullptr) {
        EXPECT_NEAR(emend->m_date, server, 1.0 / 24 / 60);
        ++stamped;
      }
    }
  }
  // A lower bound, since the number of runs the text is split into is not fixed here.
  EXPECT_GE(stamped, 2);  // the inserted text and the deleted character
}

TEST_F(InProcessControl, AnOpenPasswordIsAskedOnlyWhenNotGiven) {
  const std::string path = TempPath("locked.plq");
  // The password must be on the document before saving, so that the file written is a locked one.
  control->Document()->SetOpenPassword("abc");
  ASSERT_TRUE(Call(12, {Variant(path)}).ToBool());  // OnSaveFile

  ASSERT_TRUE(Call(362, {Variant(path), Variant("abc")}).ToBool());  // OpenFileWithPassword
  EXPECT_TRUE(responder.Messages().empty());

  // A new record with known text, so that a refused open can be seen to have left it alone.
  Call(65);  // OnNewFile
  Call(58, {Variant("new record")});  // InsertTextAtTail
  // Answers are queued before the call because the question is asked and answered inside it. An
  // empty password counts as none given, so the question appears; cancelling it makes the open
  // fail with no second message.
  responder.QueueCancel();
  EXPECT_FALSE(Call(362, {Variant(path), Variant("")}).ToBool());
  EXPECT_EQ(responder.Messages().size(), 1u);
  // The refused file is not the document's: the one shown stays, without a path.
  EXPECT_EQ(Call(154, {}).Str(), "");  // GetPathName
  EXPECT_NE(Call(432, {}).Str().find("new record"), std::string::npos);  // GetDocText

  responder.QueueText(QStringLiteral("abc"));
  EXPECT_TRUE(Call(429, {Variant(path)}).ToBool());  // OpenDocFile asks and is answered
  EXPECT_EQ(Call(154, {}).Str(), path);
}

TEST_F(InProcessControl, WithNoPrinterInstalledPrintingGoesToAPdfFile) {
  // The fallback exists only without a printer, so elsewhere the test is skipped rather than
  // failed.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  QPrinter printer(QPrinter::HighResolution);
  ASSERT_TRUE(CPellonOCX::PrepareOutput(printer));
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName(), CPellonOCX::PdfOutputFile());
  EXPECT_TRUE(printer.outputFileName().endsWith(QStringLiteral(".pdf")));
  // The document prints into the file (a user may move it in the print dialog).
  const QString file = QString::fromStdString(TempPath("printed.pdf"));
  // Replaces the default file name before printing, so the output lands in the test's own folder.
  printer.setOutputFileName(file);
  ASSERT_TRUE(control->PrintOn(printer));
  // The file is read while the printer object still exists, so PrintOn must have completed it by
  // the time it returns.
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The signature shows that it is a PDF, and the size that more than the signature was written.
  EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
  EXPECT_GT(pdf.size(), 500);
}

}  // namespace
}  // namespace pellon::test
