// The numbered commands of page setup and printing on a control object created in process, its print jobs sent
// to a PDF file.

#include "FrameFixture.h"

#include <cstdio>
#include <fstream>

#include "structured/control/Dovrel30Ctrl.h"
#include "structured/control/EditorWnd.h"
#include "structured/engine/EditEngine.h"
#include "platform/win/MessageBox.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/SelectElements.h"

namespace structured::test {
namespace {

// Runs the control's numbered commands in process and checks their effect on the document, the
// messages and the printed pages. SetUp() creates the control and its window inside a host widget,
// since the engine and editor are reached through the control, and TearDown() takes the window
// down again. Tests that expect messages put a scripted responder in place first and queue its
// answers in the order of the questions. Print jobs go to a PDF file whose pages are counted.
class PageCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(900, 700);
    control = platform::MakeComObject<CDovrel30Ctrl>();
    QWidget* window = nullptr;
    control->CreateControlWindow(&host, &window);
    ASSERT_NE(control->Engine(), nullptr);
  }
  void TearDown() override { control->DestroyControlWindow(); }
  // Puts the number first for the tests' sake. The control itself takes both strings, then the
  // command number, then the integer.
  bool Command(int number, const std::string& s1 = {}, const std::string& s2 = {}, int n = 0) {
    return control->UniversalBoolFunction(s1, s2, number, n);
  }
  CDocBody& Body() { return *control->Engine()->GetCurrentDocument(); }
  // Sends the job to a fresh file name in the editor's printFile and counts that file's pages. A
  // refused job gives -1, which no page count can equal.
  int PrintedPages(const std::string& name) {
    control->Editor()->printFile = TempFile(name);
    if (!control->Editor()->PrintRange(3, -1, -1, -1, -1)) return -1;
    return PdfPageCount(control->Editor()->printFile);
  }

  QWidget host;
  platform::ComPtr<CDovrel30Ctrl> control;
};

TEST_F(PageCommandsTest, AnOldFormatFileWithoutItsConverterIsReportedUnderTheErrorCaption) {
  const std::string path = TempFile("old-format.txt");
  // The file begins with "ZAV", which sends FileOpen down the path that needs the converter
  // library. Opening then fails with a single message.
  std::ofstream(path, std::ios::binary) << "ZAV old text";
  platform::ScriptedMessageResponder responder;
  EXPECT_FALSE(control->FileOpen(path, 0));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("Lunvert.dll加载错误!"));
  EXPECT_EQ(responder.Last().title, QString::fromUtf8("错误"));
  std::remove(path.c_str());
}

TEST_F(PageCommandsTest, TheEditorsOwnMessagesReachTheMessageService) {
  platform::ScriptedMessageResponder responder;
  EXPECT_FALSE(control->Engine()->InsertTextElement(99));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("未定义的文本元素类型!"));
  EXPECT_EQ(responder.Last().title, QString::fromUtf8("提示信息"));
}

TEST_F(PageCommandsTest, PrintWithAnUnknownKindAnswersTrueAndPrintsNothing) {
  control->Editor()->printFile = TempFile("unknown-kind.pdf");
  // A file left by an earlier run would make the check that nothing was printed fail, so it is
  // removed first.
  QFile::remove(QString::fromStdString(control->Editor()->printFile));
  EXPECT_TRUE(control->Print(7));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(control->Editor()->printFile)));
  EXPECT_TRUE(control->Print(3));
  EXPECT_EQ(PdfPageCount(control->Editor()->printFile), 1);
}

TEST_F(PageCommandsTest, HeaderAndFooterGoInDesignModeOnlyAfterYes) {
  // Fetching the header and footer is enough for the document to have them, as HasHeader()
  // confirms below.
  Body().GetHeader();
  Body().GetFooter();
  platform::ScriptedMessageResponder responder;
  EXPECT_TRUE(Command(1003));  // record editing: not even asked
  EXPECT_TRUE(Body().HasHeader());
  EXPECT_TRUE(responder.Messages().empty());
  control->Engine()->SetDocMode(DOCMODE_DESIGN);
  responder.QueueAnswer(platform::IDNO);
  // The command answers true even when the user declines, so only HasHeader() tells whether
  // anything was removed.
  EXPECT_TRUE(Command(1003));
  EXPECT_TRUE(Body().HasHeader());
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("是否删除页眉?"));
  EXPECT_EQ(responder.Last().style & platform::MB_ICONMASK, platform::MB_ICONQUESTION);
  EXPECT_EQ(responder.Last().style & platform::MB_TYPEMASK, platform::MB_YESNO);
  responder.QueueAnswer(platform::IDYES);
  EXPECT_TRUE(Command(1003));
  EXPECT_FALSE(Body().HasHeader());
  responder.QueueAnswer(platform::IDYES);
  EXPECT_TRUE(Command(1004));
  EXPECT_FALSE(Body().HasFooter());
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("是否删除页脚?"));
  EXPECT_TRUE(Command(1004));  // nothing left to ask about
  // Two questions about the header and one about the footer. The calls outside design mode and
  // without a footer added none.
  EXPECT_EQ(responder.Messages().size(), 3u);
}

TEST_F(PageCommandsTest, ChosenOptionCodesAndDataTypeOfTheCaretsElement) {
  CEditEngine& engine = *control->Engine();
  CFieldElement* caret = engine.GetCurrentElement();
  ASSERT_NE(caret, nullptr);
  auto* choice = new CMultiSelectElement();
  choice->items = {"fever", "cough", "pain"};
  choice->codes = {"F", "C", "P"};
  // Flags, codes and items run in parallel: 1, 0, 1 picks the first and third codes, which command
  // 23 joins as "F|P".
  choice->chosenFlags = {1, 0, 1};
  ASSERT_TRUE(caret->GetLine()->InsertElementAfter(choice, caret));
  // Here the command number travels as text in the sixth string.
  auto text = [&](const char* number) { return control->UniversalStringFunction({}, {}, {}, {}, {}, number); };
  EXPECT_EQ(text("19"), "all");
  caret->dataType = 2;
  EXPECT_EQ(text("19"), "number");
  EXPECT_EQ(text("23"), "");  // a normal element has no options
  engine.SetCurrentElement(choice, 0);
  EXPECT_EQ(text("23"), "F|P");
  choice->dataType = 1;
  EXPECT_EQ(text("19"), "char");
  choice->dataType = 7;
  // A data type without a name gives an empty string, not an error.
  EXPECT_EQ(text("19"), "");
}

TEST_F(PageCommandsTest, PaperByNameAndPageLengths) {
  EXPECT_TRUE(Command(60, "B5"));
  EXPECT_DOUBLE_EQ(Body().GetPageSetting().GetPageWidth(UNIT_MM), 176);
  EXPECT_FALSE(Command(60, "NoSuchPaper"));
  // An unknown paper name is refused and leaves the B5 width of 176 mm in place.
  EXPECT_DOUBLE_EQ(Body().GetPageSetting().GetPageWidth(UNIT_MM), 176);
  // The length comes as text, so that it can carry a fraction. With 1 as the number it sets the
  // left margin.
  EXPECT_TRUE(Command(75, "31.5", {}, 1));
  EXPECT_DOUBLE_EQ(Body().GetPageSetting().GetLeftMargin(UNIT_MM), 31.5);
  EXPECT_TRUE(Command(62, {}, {}, 30));
  EXPECT_EQ(control->Editor()->GetFixedLineHeight(), 30);
  EXPECT_EQ(control->Editor()->GetLineHeight(false), 30);
}

TEST_F(PageCommandsTest, PageParityFilterPrintsOddOrEvenPages) {
  control->Editor()->SyncDefaultFont();
  // How many lines fill a page depends on the font, so lines are added until a third page exists
  // instead of counting them.
  while (Body().GetPageCount() < 3) {
    control->Engine()->InsertText("line of text");
    control->Engine()->OnKeyReturn();
  }
  const int pages = Body().GetPageCount();
  EXPECT_EQ(PrintedPages("all.pdf"), pages);
  EXPECT_TRUE(Command(78, {}, {}, 1));
  // Odd pages round up and even pages round down: three pages give 2 and 1, so together the two
  // jobs cover each page once.
  EXPECT_EQ(PrintedPages("odd.pdf"), (pages + 1) / 2);
  EXPECT_TRUE(Command(78, {}, {}, 2));
  EXPECT_EQ(PrintedPages("even.pdf"), pages / 2);
}

}  // namespace
}  // namespace structured::test
