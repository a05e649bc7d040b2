// The numbered dispatchers: the control's own commands, editor commands, and the numbers without an operation.

#include <QApplication>
#include <QImage>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>
#include <gtest/gtest.h>

#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

TEST(UniversalFunctions, HostFlagAndModeValue) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(3002));
  EXPECT_TRUE(control.Bool(3001, {}, {}, 0));
  EXPECT_FALSE(control.Bool(3002));
  EXPECT_TRUE(control.Bool(3003, {}, {}, 7));
  EXPECT_FALSE(control.Bool(3004));
}

TEST(UniversalFunctions, NumbersOutsideTheTablesAnswerTrueAndChangeNothing) {
  HostedControl control;
  for (int number : {0, -5, 98, 108, 999, 1005, 1023, 1025, 1026, 1027, 1028, 1029, 1030, 1034, 2000, 3008}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(control.Bool(number, "x", "y", 1));
  }
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));
  EXPECT_TRUE(control.Bool(10));  // the record is still empty
  for (const char* number : {"0", "42", "-1"}) EXPECT_EQ(control.Text(std::atoi(number)), "");
  EXPECT_EQ(control.Text(37, {"1", "a", "b", "c", "0"}), "");
}

TEST(UniversalFunctions, TypingEnterAndEmptiness) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(10));
  EXPECT_FALSE(control.Bool(1));
  ASSERT_TRUE(control.Bool(2, "a\rb\nc"));
  EXPECT_FALSE(control.Bool(10));
  control.Call(dovrel::kEditSelectAll);
  EXPECT_NE(control.Text(13).find("abc"), std::string::npos);
  const int lines = control.CallInt(dovrel::kGetBaseLineCount);
  EXPECT_TRUE(control.Bool(6));
  EXPECT_EQ(control.CallInt(dovrel::kGetBaseLineCount), lines + 1);
}

// A page setting the host changes by number is a change of the record: the modified question (1) says so.
TEST(UniversalFunctions, APageSettingSetByNumberIsAChangeToSave) {
  for (int number : {86, 87, 74}) {
    SCOPED_TRACE(number);
    HostedControl control;
    ASSERT_FALSE(control.Bool(1));
    EXPECT_TRUE(control.Bool(number, {}, {}, number == 87 ? 0 : 3));
    EXPECT_TRUE(control.Bool(1));
  }
}

TEST(UniversalFunctions, FindAndReplaceFromTheStartOrTheCaret) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abab"));
  EXPECT_TRUE(control.Bool(43, "ba", {}, 1));
  EXPECT_FALSE(control.Bool(43, "zz", {}, 1));
  EXPECT_TRUE(control.Bool(24, "b", "X", 1));
  control.Call(dovrel::kEditSelectAll);
  EXPECT_NE(control.Text(13).find("aXaX"), std::string::npos);
}

TEST(UniversalFunctions, ANamedElementTakesItsTextByName) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  ASSERT_EQ(control.Text(1, {"-1", "-1", "-1", "-1", "pulse"}), "TRUE");
  EXPECT_TRUE(control.Bool(99, "PULSE", "88"));
  control.Call(dovrel::kEditSelectAll);
  EXPECT_NE(control.Text(13).find("88"), std::string::npos);
  EXPECT_EQ(control.Text(13).find("abc"), std::string::npos);
  EXPECT_FALSE(control.Bool(99, "absent", "x"));
  EXPECT_FALSE(control.Bool(99, "", "x"));
}

TEST(UniversalFunctions, UnfilledPromptsAndHyperlinksAreFoundAndCleared) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  EXPECT_FALSE(control.Bool(100));
  ASSERT_TRUE(control.Bool(1010));  // an input prompt with its own text is used
  EXPECT_FALSE(control.Bool(100));
  ASSERT_TRUE(control.Bool(1012));  // a hyperlink element
  EXPECT_TRUE(control.Bool(100));
  EXPECT_TRUE(control.CallBool(dovrel::kEditClearUnuseField));
  EXPECT_FALSE(control.Bool(100));
  control.Call(dovrel::kEditSelectAll);
  EXPECT_NE(control.Text(13).find("abc"), std::string::npos);
}

TEST(UniversalFunctions, ClearingTheSyntaxMarksKeepsTheTextAndEndsTheUndoHistory) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  ASSERT_TRUE(control.CallBool(dovrel::kEditCanUnDo));
  EXPECT_TRUE(control.CallBool(dovrel::kEditClearSymtax));
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));
  control.Call(dovrel::kEditSelectAll);
  EXPECT_NE(control.Text(13).find("abc"), std::string::npos);
}

TEST(UniversalFunctions, ArrangingUnmarkedLinesKeepsThem) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  ASSERT_TRUE(control.Bool(6));
  ASSERT_TRUE(control.Bool(2, "def"));
  const int lines = control.CallInt(dovrel::kGetBaseLineCount);
  EXPECT_TRUE(control.CallBool(dovrel::kEditAutoRange));
  EXPECT_EQ(control.CallInt(dovrel::kGetBaseLineCount), lines);
}

TEST(UniversalFunctions, TheEngineHandsItsRememberedScrollPositionBack) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  EXPECT_TRUE(control.Bool(26));
}

TEST(UniversalFunctions, TheCaretsLineIsLockedWithoutUndoAndUnlocked) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  ASSERT_TRUE(control.CallBool(dovrel::kEditCanUnDo));
  EXPECT_FALSE(control.Bool(3));
  EXPECT_TRUE(control.Bool(17, {}, {}, 1));
  EXPECT_TRUE(control.Bool(3));
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));  // no undo step reaches into the locked line
  EXPECT_FALSE(control.Bool(2, "x"));                     // nothing is typed into it
  EXPECT_FALSE(control.Bool(17, {}, {}, 0));              // the answer is the flag
  EXPECT_FALSE(control.Bool(3));
  EXPECT_TRUE(control.Bool(2, "x"));
}

TEST(UniversalFunctions, DocumentIdentityTexts) {
  HostedControl control;
  const std::vector<std::pair<int, int>> pairs = {{3, 4}, {27, 28}, {29, 30}};
  for (const auto& [set, get] : pairs) {
    SCOPED_TRACE(set);
    EXPECT_EQ(control.Text(set, {"病程记录"}), "TRUE");
    EXPECT_EQ(control.Text(get), "病程记录");
  }
  EXPECT_EQ(control.Text(41, {"0"}), "1");
  EXPECT_EQ(control.Text(41, {"2"}), "-1");
}

TEST(UniversalFunctions, StructureLockSwitch) {
  HostedControl control;
  EXPECT_FALSE(control.Bool(41));
  EXPECT_TRUE(control.Bool(42, {}, {}, 1));
  EXPECT_TRUE(control.Bool(41));
  EXPECT_TRUE(control.Bool(42, {}, {}, 0));
  EXPECT_FALSE(control.Bool(41));
}

}  // namespace
}  // namespace structured::test

namespace structured::test {
namespace {

struct SwitchCase {
  int set;
  int get;
};

TEST(UniversalFunctions, DocumentAndHostSwitchesAreStoredAndAnswered) {
  const std::vector<SwitchCase> cases = {{63, 64}, {65, 66}, {103, 104}, {105, 106}, {46, 45}, {69, 70}};
  HostedControl control;
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_FALSE(control.Bool(c.get));
    EXPECT_TRUE(control.Bool(c.set, {}, {}, 1));
    EXPECT_TRUE(control.Bool(c.get));
    EXPECT_TRUE(control.Bool(c.set, {}, {}, 0));
    EXPECT_FALSE(control.Bool(c.get));
  }
}

TEST(UniversalFunctions, TheInsertMarkSwitchStartsOnAndIsSetByNumber) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(16));
  EXPECT_TRUE(control.Bool(15, {}, {}, 0));
  EXPECT_FALSE(control.Bool(16));
  EXPECT_TRUE(control.Bool(15, {}, {}, 1));
  EXPECT_TRUE(control.Bool(16));
}

TEST(UniversalFunctions, CurrentElementAndPageTexts) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  EXPECT_FALSE(control.Text(16).empty());
  EXPECT_EQ(control.Text(41, {"1"}), "0");
  EXPECT_EQ(control.Text(17), "0");
}

}  // namespace
}  // namespace structured::test

namespace structured::test {
namespace {

TEST(UniversalFunctions, ASelectedStretchBecomesAPromptAndTheBlockSelectsTheRecord) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abcdef"));
  EXPECT_FALSE(control.Bool(48));  // nothing selected
  EXPECT_FALSE(control.Bool(68));  // a plain text is no prompt
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(control.Bool(14, "shift", {}, 2));
  ASSERT_TRUE(control.Bool(48));
  EXPECT_FALSE(control.Bool(68));  // the prompt shows the text it was made from
  EXPECT_TRUE(control.Bool(39));
  const std::string selected = control.Text(13);
  EXPECT_NE(selected.find("abcd"), std::string::npos);
  EXPECT_NE(selected.find("ef"), std::string::npos);
}

TEST(UniversalFunctions, KeywordRangePluginDataFireEvenAndTheImageEditorSwitch) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "plain"));
  EXPECT_FALSE(control.Bool(67));
  EXPECT_FALSE(control.Bool(80));
  EXPECT_FALSE(control.Bool(95, TempPath("data.bin")));  // the current element is no plug-in
  EXPECT_TRUE(control.Bool(96, {}, {}, 1));
  EXPECT_TRUE(control.Bool(96, {}, {}, 0));
  ASSERT_TRUE(control.Bool(2, "\\keyword1 kw\\keyword0 "));
  EXPECT_TRUE(control.Bool(67));
}

TEST(UniversalFunctions, TheCaretOnThePagesLastRow) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "first"));
  EXPECT_TRUE(control.Bool(107));
  ASSERT_TRUE(control.Bool(6));
  ASSERT_TRUE(control.Bool(2, "second"));
  EXPECT_TRUE(control.Bool(107));
  ASSERT_TRUE(control.Bool(14, {}, {}, 1));  // up to the first line
  EXPECT_FALSE(control.Bool(107));
}

}  // namespace
}  // namespace structured::test

namespace structured::test {
namespace {

using platform::Variant;

TEST(UniversalFunctions, PaperSizeAndMarginsChangeThePagesContentHeight) {
  HostedControl control;
  const int height = std::atoi(control.Text(22).c_str());
  EXPECT_EQ(control.Text(5, {"210", "148"}), "TRUE");
  const int landscape = std::atoi(control.Text(22).c_str());
  EXPECT_LT(landscape, height);
  EXPECT_EQ(control.Text(6, {"20", "40", "40", "-1", "-1"}), "TRUE");
  EXPECT_LT(std::atoi(control.Text(22).c_str()), landscape);
}

TEST(UniversalFunctions, NamedElementsAnswerByNameInRangesListsAndDataType) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  ASSERT_EQ(control.Text(1, {"-1", "-1", "-1", "-1", "pulse"}), "TRUE");
  EXPECT_EQ(control.Text(39, {"PULSE"}), "abc");
  EXPECT_EQ(control.Text(39, {"breath"}), "");
  EXPECT_EQ(control.Text(40, {"pulse", "0", "5"}), "TRUE");
  EXPECT_EQ(control.Text(40, {"breath", "0", "5"}), "");
  ASSERT_TRUE(control.Bool(6));
  ASSERT_TRUE(control.Bool(2, "def"));
  ASSERT_TRUE(control.Bool(6));
  EXPECT_EQ(control.Text(40, {"pulse", "1", "2"}), "");
  EXPECT_EQ(control.Text(40, {"pulse", "-1", "9"}), "");  // from the caret's baseline to the last
  EXPECT_NE(control.Text(8, {"0", "0"}).find("pulse,abc"), std::string::npos);
  EXPECT_EQ(control.Text(19), "all");
  EXPECT_EQ(control.Text(23), "");  // a normal element has no options
}

TEST(UniversalFunctions, LayersTitlesAndPagesOfElements) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "first"));
  ASSERT_TRUE(control.Bool(6));
  ASSERT_TRUE(control.CallBool(dovrel::kInsertField, {Variant(std::string("diagnosis")), Variant(std::string("D")),
                                                      Variant(3), Variant(3), Variant(0)}));
  ASSERT_TRUE(control.Bool(2, "text under the title"));
  const int titleLine = control.CallInt(dovrel::kGetBaseLineCount) - 1;
  EXPECT_EQ(control.Text(10, {"-1", "3", "1", "0"}), std::to_string(titleLine));
  EXPECT_EQ(control.Text(10, {std::to_string(titleLine).c_str(), "3", "1", "0"}), "-1");
  EXPECT_EQ(control.Text(10, {"99", "3", "0", "0"}), std::to_string(titleLine));
  EXPECT_EQ(control.Text(18), "diagnosis");
  EXPECT_EQ(control.Text(31, {"-1", "-1", "-1", "-1"}), "0");
  for (int i = 0; i < 80; ++i) {
    control.Bool(6);
    control.Bool(2, "line");
  }
  const int last = control.CallInt(dovrel::kGetBaseLineCount) - 1;
  ASSERT_GE(std::atoi(control.Text(41, {"0"}).c_str()), 2);
  EXPECT_GE(std::atoi(control.Text(31, {std::to_string(last), "-1", std::to_string(last), "0"}).c_str()), 1);
  EXPECT_EQ(control.Text(31, {"0", "-1", "0", "0"}), "0");
  EXPECT_EQ(control.Text(31, {"0", "-1", "-1", "-1"}), "");
}

TEST(UniversalFunctions, RemovingTheHeaderOrFooterAnswersTrueAndKeepsThemUnlessConfirmed) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(1003));  // record editing: nothing happens
  control.Call(dovrel::kSetDocumentMode, {Variant(4)});
  const QImage design = control.Viewport()->grab().toImage();
  // Unattended, the question takes its default answer, No: both stay.
  EXPECT_TRUE(control.Bool(1003));
  EXPECT_TRUE(control.Bool(1004));
  EXPECT_EQ(control.Viewport()->grab().toImage(), design);
}

// A default line span or a fixed line height beyond what a record holds is kept within it: the record saved
// opens and saves again to the same bytes.
TEST(UniversalFunction, LineSpansAndHeightsOutOfRangeStoreAsTheyReopen) {
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  int index = 0;
  for (const auto& [command, text, number] : std::vector<std::tuple<int, std::string, int>>{
           {89, "100000", 0}, {89, "-10", 0}, {62, "", 100000}}) {
    SCOPED_TRACE(command);
    const std::string first = TempPath("span" + std::to_string(index) + ".zuz");
    const std::string second = TempPath("span" + std::to_string(index++) + "-again.zuz");
    {
      HostedControl control;
      ASSERT_TRUE(control.Bool(command, text, {}, number));
      ASSERT_TRUE(control.Bool(2, "abc"));
      ASSERT_TRUE(control.CallBool(dovrel::kFileSaveAs,
                                   {platform::Variant(first), platform::Variant(short{0}), platform::Variant(short{0})}));
    }
    HostedControl reopened;
    ASSERT_TRUE(reopened.CallBool(dovrel::kFileOpen, {platform::Variant(first), platform::Variant(short{0})}));
    ASSERT_TRUE(reopened.CallBool(dovrel::kFileSaveAs,
                                  {platform::Variant(second), platform::Variant(short{0}), platform::Variant(short{0})}));
    EXPECT_EQ(bytes(second), bytes(first));
  }
}

}  // namespace
}  // namespace structured::test
