// Random editing runs: typing, Enter, Backspace, Delete, copy and paste, table commands, caret moves, undo and
// redo in a random order from fixed seeds, with the record's links checked after every step and the record
// saved and read back at the end; and whole runs over every command in both editing modes that check undo-all,
// redo-all and save, open and save every 50 steps under a watchdog. To look into a failing whole run:
// WHOLE_RUN_MINIMISE=1 cuts its script down, WHOLE_RUN_EVERY=n checks every n steps, WHOLE_RUN_REOPEN=1 opens
// the record from its own text after every step, WHOLE_RUN_OFF="a,b" switches commands off, WHOLE_RUN_SEEDS=n
// runs more seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "Watchdog.h"
#include "structured/engine/FormatRecords.h"
#include "structured/model/UndoBuffer.h"
#include "platform/win/Folders.h"
#include "structured/model/DocPage.h"
#include "structured/model/DocWriter.h"

using namespace structured;
using namespace structured::test;

namespace {

// Every link of the record points where its counterpart says: lines to their container, elements to their
// line, tables to their line, cells to their table; the pages name lines of the content section; the current
// element lies in the active section.
class LinkChecker {
 public:
  // The engine is held by reference and must outlive the checker; one checker can be asked again
  // after each change of the record.
  explicit LinkChecker(CEditEngine& engine) : engine_(engine) {}

  // Returns every broken link found as one text, or "" when the links hold. The early returns come
  // first because the walk needs a document and a content section. The sections are walked before
  // the current element is looked up, since that lookup uses the set of elements the walk gathers.
  std::string Check() {
    problems_.clear();
    elements_.clear();
    CDocBody* body = engine_.GetCurrentDocument();
    if (body == nullptr) return "no document";
    CSectionObj* content = body->GetContent();
    if (content == nullptr) return "no content section";
    CheckSection(*content);
    if (body->HasHeader()) CheckSection(*body->GetHeader());
    if (body->HasFooter()) CheckSection(*body->GetFooter());
    if (body->HasFixHeader()) CheckSection(*body->GetFixHeader());
    CheckPages(*body, *content);
    // The pointer is looked up in the set and not followed, so an element already deleted is
    // reported instead of read. An element counts as present in any section walked, table cells
    // and page areas included.
    CFieldElement* current = engine_.GetCurrentElement();
    if (current != nullptr && elements_.count(current) == 0) Note("the current element is not in the record");
    return problems_;
  }

 private:
  // Joins the problems with "; " so that one check shows all breaks of a step together; often the
  // second one tells where the first comes from.
  void Note(const std::string& problem) {
    if (!problems_.empty()) problems_ += "; ";
    problems_ += problem;
  }

  // Walks one section and, through CheckTable, the cells of its tables, which come back here as
  // sections of their own; nested tables are followed to any depth. An empty header or footer
  // passes, as only the content must hold a line here; cells have their own test in CheckTable.
  void CheckSection(CSectionObj& section) {
    if (section.GetLineCount() == 0 && section.GetNodeType() == NODE_CONTENT) Note("the content has no line");
    for (int i = 0; i < section.GetLineCount(); ++i) {
      CLineObj* line = section.GetLineAt(i);
      if (line == nullptr) {
        Note("a null line");
        continue;
      }
      lines_.insert(line);
      if (line->GetContainer() != &section) Note("line " + std::to_string(i) + " names another container");
      // The first line has no predecessor in the section and its prev link is not looked at.
      if (i > 0 && line->GetPrev() != section.GetLineAt(i - 1)) Note("line " + std::to_string(i) + " prev link");
      for (int k = 0; k < line->GetElementCount(); ++k) {
        CFieldElement* element = line->GetElementAt(k);
        // An element naming another line is noted and kept out of the set, so if it is also the
        // current element, Check reports it a second time.
        if (element == nullptr || element->GetLine() != line) {
          Note("element " + std::to_string(k) + " of line " + std::to_string(i) + " names another line");
          continue;
        }
        elements_.insert(element);
      }
      // A line that holds a table is exempt from ending with a line break; any other line must
      // have one.
      if (line->GetTable() == nullptr && !line->EndsWithLineBreak()) {
        Note("line " + std::to_string(i) + " does not end with its line break");
      }
      if (CTableObj* table = line->GetTable()) CheckTable(*table, *line);
    }
  }

  // Checks both directions of ownership: the table names the line it was reached from, and each
  // cell names the table. A cell naming another table is noted and not entered.
  void CheckTable(CTableObj& table, CLineObj& line) {
    if (table.GetLine() != &line) Note("a table names another line");
    for (int c = 0; c < table.GetCellCount(); ++c) {
      CCellObj* cell = table.GetCellAt(c);
      if (cell == nullptr || cell->GetTable() != &table) {
        Note("cell " + std::to_string(c) + " names another table");
        continue;
      }
      if (cell->GetLineCount() == 0) Note("cell " + std::to_string(c) + " has no line");
      CheckSection(*cell);
    }
  }

  // Gathers the content's lines first, then looks the pages' line pointers up among them without
  // following them. A page must start on a line of the content, while its end line may be null.
  void CheckPages(CDocBody& body, CSectionObj& content) {
    std::set<const CLineObj*> baselines;
    for (int i = 0; i < content.GetLineCount(); ++i) baselines.insert(content.GetLineAt(i));
    for (int p = 0; p < body.GetPageCount(); ++p) {
      CDocPage* page = body.GetPageAt(p);
      if (baselines.count(page->GetStartLine()) == 0) Note("page " + std::to_string(p) + " starts on a lost line");
      if (page->GetEndLine() != nullptr && baselines.count(page->GetEndLine()) == 0) {
        Note("page " + std::to_string(p) + " ends on a lost line");
      }
    }
  }

  CEditEngine& engine_;
  // The problems of the current Check, emptied at its start.
  std::string problems_;
  // The elements reached by the current walk whose line link holds; emptied at each Check so that
  // elements of an earlier step cannot pass as present.
  std::set<const CFieldElement*> elements_;
  std::set<const CLineObj*> lines_;
};

// A record edited at random by one seed.
class RandomEditor {
 public:
  // With typedElements the new text elements are of every kind, else plain normal ones.
  RandomEditor(unsigned seed, bool typedElements) : random_(seed), engine_(&window_), typedElements_(typedElements) {
    engine_.LoadBuiltInTemplate();
    engine_.InsertText("first line");
  }

  CEditEngine& Engine() { return engine_; }

  // One random step; its name for the failure message.
  std::string Step() {
    // One possible step with its weight, its share of the draws relative to the sum of all
    // weights.
    struct Action {
      const char* name;
      int weight;
      std::function<void()> run;
    };
    const std::vector<Action> actions = {
        {"type", 6, [this] { engine_.InsertText(Pick<const char*>({"ab", "x", "\xD6\xD0\xCE\xC4", "12 3"})); }},
        {"enter", 4, [this] { engine_.OnKeyReturn(); }},
        {"backspace", 4, [this] { engine_.OnKeyBackspace(); }},
        {"delete", 4, [this] { engine_.OnKeyDelete(); }},
        {"left", 2, [this] { engine_.MoveLeft(Chance(4)); }},
        {"right", 2, [this] { engine_.MoveRight(Chance(4)); }},
        {"up", 2, [this] { engine_.MoveUp(Chance(4)); }},
        {"down", 2, [this] { engine_.MoveDown(Chance(4)); }},
        {"home", 1, [this] { engine_.MoveHome(Chance(3)); }},
        {"end", 1, [this] { engine_.MoveEnd(Chance(3)); }},
        {"select all", 1, [this] { engine_.SelectAll(); }},
        {"copy and paste", 3, [this] { CopyAndPaste(); }},
        {"plain paste", 2, [this] { PastePlain(); }},
        {"table", 1,
         [this] {
           // The numbers are drawn in statements of their own because C++ leaves the order in
           // which call arguments are evaluated open; drawn inside the call, one seed could give
           // different steps under different compilers. Rows and columns are 2 or 3 each.
           const int rows = 2 + Number(2);
           const int columns = 2 + Number(2);
           engine_.InsertTable(columns, rows, 0, "t");
         }},
        {"table command", 3,
         [this] {
           const int kind = 1 + Number(5);
           const int target = Number(4);
           engine_.TableCommand(target, kind);
         }},
        {"merge cells", 1, [this] { engine_.MergeCells(); }},
        {"text element", 1, [this] { engine_.InsertTextElement(typedElements_ ? 1 + Number(10) : 1); }},
        {"field", 1, [this] { engine_.InsertFieldOfKind(Pick<int>({7, 8, 9, 11})); }},
        {"rule line", 1, [this] { engine_.InsertRuleLine(Chance(2) ? 4 : 6); }},
        {"insert line", 1, [this] { engine_.InsertLine(Chance(2)); }},
        {"delete element", 1, [this] { engine_.DeleteCurrentElement(); }},
        {"clear line", 1, [this] { engine_.ClearCurrentLine(); }},
        {"duplicate line", 1, [this] { engine_.DuplicateCurrentLine(); }},
        {"resize column", 1,
         [this] {
           const bool leftBorder = Chance(2);
           // Number(41) gives 0 to 40, so the border moves by -20 to 20, zero included.
           const int delta = Number(41) - 20;
           engine_.ResizeColumn(delta, leftBorder);
         }},
        {"click", 2,
         [this] {
           // Ctrl is held in one click of nine and shift in one of five. The point lies at 20 to
           // 819 across and 20 to 1219 down.
           const bool ctrl = Chance(9);
           const bool shift = Chance(5);
           const int y = 20 + Number(1200);
           const int x = 20 + Number(800);
           engine_.ClickAt(x, y, shift, ctrl);
         }},
        {"undo", 6, [this] { engine_.Undo(); }},
        {"redo", 4, [this] { engine_.Redo(); }},
    };
    int total = 0;
    for (const Action& action : actions) total += action.weight;
    // A weighted draw: the roll loses each weight in turn, and the action that takes it below zero
    // runs. With a roll of 7, "type" leaves 7 - 6 = 1 and "enter" gives 1 - 4 = -3, so Enter is
    // pressed. As the roll is less than the total, the loop finds an action before it ends.
    int roll = Number(total);
    for (const Action& action : actions) {
      roll -= action.weight;
      if (roll < 0) {
        action.run();
        return action.name;
      }
    }
    return {};
  }

 private:
  // Gives 0 to count - 1; count must be above zero because of the remainder. std::mt19937 yields
  // the same numbers for a seed with every standard library, and a plain remainder keeps that,
  // while the result of std::uniform_int_distribution is left to the library.
  int Number(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  // True once in oneIn draws on average; Chance(1) would hold each time.
  bool Chance(int oneIn) { return Number(oneIn) == 0; }
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    // Takes one draw whatever the length of the list; the list must not be empty.
    return *(values.begin() + Number(static_cast<int>(values.size())));
  }

  // Without a selection it first selects one place to the left, so that there is something to
  // copy. When WriteSelection reports nothing written, the step ends without a paste. The caret
  // then goes to the line's end, so the copy is put in there and not where it was taken.
  void CopyAndPaste() {
    if (!engine_.HasSelection()) engine_.MoveLeft(true);
    CByteBuffer copied;
    if (!engine_.WriteSelection(copied, 1)) return;
    engine_.MoveEnd(false);
    engine_.Paste(copied, 0);
  }

  // Half of the pastes hold a line break, so a plain paste both stays within a line and splits
  // one.
  void PastePlain() {
    CByteBuffer text;
    text.Append(Chance(2) ? std::string("pasted") : std::string("one\r\ntwo"));
    engine_.Paste(text, 1);
  }

  std::mt19937 random_;
  // Declared before the engine, which is given its address: members are built in this order and
  // destroyed in reverse, so the window is there for the engine's whole life.
  CEditWndBase window_;
  CEditEngine engine_;
  bool typedElements_;
};

// Starts count steps before the end, or at the first step when there are fewer. With 15 steps and
// a count of 12 it begins at index 3. Comparing the sizes first keeps the unsigned subtraction
// from wrapping round.
std::string LastSteps(const std::vector<std::string>& steps, size_t count) {
  std::string text;
  for (size_t i = steps.size() > count ? steps.size() - count : 0; i < steps.size(); ++i) text += " " + steps[i];
  return text;
}

// The parameter is the seed of the run.
class RandomEditing : public ::testing::TestWithParam<unsigned> {};

// Edits 1500 random steps with plain text elements and stops at the first step that breaks a link,
// since later steps would only build on a damaged record. At the end the native text, taken before
// the save, must equal the native text of the record read back from the file.
TEST_P(RandomEditing, KeepsEveryLinkAndSavesWhatItShows) {
  RandomEditor editor(GetParam(), false);
  LinkChecker checker(editor.Engine());
  std::vector<std::string> steps;
  for (int i = 0; i < 1500; ++i) {
    steps.push_back(editor.Step());
    const std::string problems = checker.Check();
    ASSERT_EQ(problems, "") << "after step " << i << ", the last steps:" << LastSteps(steps, 12);
  }
  // The seed in the name keeps the files of the instances apart, also when they run side by side,
  // and the prefix keeps them apart from those of the test with typed elements.
  const std::string path =
      (std::filesystem::path(platform::TempFolder()) / ("random" + std::to_string(GetParam()) + ".zav")).string();
  const std::string written = WriteNativeText(editor.Engine());
  ASSERT_TRUE(editor.Engine().SaveDocument(path, 0, 0));

  CEditWndBase window;
  // A second engine with its own window reads the record, so what is compared comes from the file
  // and not from the engine that edited it.
  CEditEngine reader(&window);
  ASSERT_TRUE(reader.LoadDocument(path, 0));
  EXPECT_EQ(WriteNativeText(reader), written);
  LinkChecker readerChecker(reader);
  EXPECT_EQ(readerChecker.Check(), "");
}

// The same run with text elements of kinds 1 to 10. The record read back is held to its links and
// to the number of its content lines; its full text is not compared here.
TEST_P(RandomEditing, WithElementsOfEveryKindKeepsEveryLinkAndSaves) {
  RandomEditor editor(GetParam(), true);
  LinkChecker checker(editor.Engine());
  std::vector<std::string> steps;
  for (int i = 0; i < 1500; ++i) {
    steps.push_back(editor.Step());
    ASSERT_EQ(checker.Check(), "") << "after step " << i << ", the last steps:" << LastSteps(steps, 12);
  }
  const std::string path =
      (std::filesystem::path(platform::TempFolder()) / ("typed" + std::to_string(GetParam()) + ".zav")).string();
  ASSERT_TRUE(editor.Engine().SaveDocument(path, 0, 0));
  CEditWndBase window;
  CEditEngine reader(&window);
  ASSERT_TRUE(reader.LoadDocument(path, 0));
  LinkChecker readerChecker(reader);
  EXPECT_EQ(readerChecker.Check(), "");
  EXPECT_EQ(reader.GetCurrentDocument()->GetContent()->GetLineCount(),
            editor.Engine().GetCurrentDocument()->GetContent()->GetLineCount());
}

// Each seed runs both parameterised tests. Without a name function gtest numbers the instances by
// position, so /0 is seed 1 and /2 is seed 42; a new seed added at the end leaves the existing
// names as they are.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEditing, ::testing::Values(1u, 7u, 42u, 1234u, 2024u, 31337u, 5u, 99u, 777u, 4242u, 65537u, 8u));

// Enter in front of the first line's text makes the record begin with another line, and undoing it
// takes a line away again. The first page must name the line that is first at that moment, after
// the undo as well as after the redo. It uses TEST, so it runs once and takes no seed.
TEST(RandomEditing, UndoOfEnterAtTheStartOfTheFirstLineLeavesThePagesOnLiveLines) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.InsertText("first line");
  engine.MoveHome(false);
  // The case only arises with the caret in front of the text; anywhere else Enter would split the
  // line behind its start.
  ASSERT_EQ(engine.GetCaretCharPos(), 0);
  engine.OnKeyReturn();
  CDocBody* body = engine.GetCurrentDocument();
  ASSERT_EQ(body->GetContent()->GetLineCount(), 2);
  engine.Undo();
  CSectionObj* content = body->GetContent();
  ASSERT_EQ(content->GetLineCount(), 1);
  ASSERT_GE(body->GetPageCount(), 1);
  // Line objects are compared, not their text, because a page could keep pointing at a removed
  // line whose text looks the same.
  EXPECT_EQ(body->GetFirstPage()->GetStartLine(), content->GetLineAt(0));
  EXPECT_EQ(engine.GetCurrentElement()->GetLine(), content->GetLineAt(0));
  LinkChecker checker(engine);
  EXPECT_EQ(checker.Check(), "");
  engine.Redo();
  EXPECT_EQ(content->GetLineCount(), 2);
  EXPECT_EQ(body->GetFirstPage()->GetStartLine(), content->GetLineAt(0));
  EXPECT_EQ(checker.Check(), "");
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Whole runs: every command the input window and the host reach, in the record-editing and the design mode,
// with find and replace of every element kind and replacement text, paste and phrase picks after undo, fields,
// tables and the page areas, the property dialogs, value lists and table dialogs answered with changes, the
// host's row appends and row modes, and several users writing under revisions. Every 50 steps undoing
// everything must give the start's stored bytes (from the page areas on), redoing
// everything the bytes before the undo, and save, open and save again the same bytes, the same record and the
// same HTML. Every call is watched: one that does not come back within a second ends the run. A run is a
// script drawn from its seed first, so that a failing one can be cut down to the steps that matter.

namespace {

// 中文 病人 欧元 内容 短语
const char* const kChinese = "\xD6\xD0\xCE\xC4";
// Written as escaped bytes, so what the engine is given does not depend on the encoding the
// compiler reads the source in.
const char* const kPatient = "\xB2\xA1\xC8\xCB";
const char* const kEuroWord = "\xC5\xB7\xD4\xAA";
const char* const kContentWord = "\xC4\xDA\xC8\xDD";

// A phrase as the keyword list hands it to the record: a fragment of the native form.
const char* const kPhrase =
    "<p props=\"text-align:left\"><c props=\"text-type:normal\" name=\"\" code=\"\" codeSystem=\"\" >phrase "
    "\xB6\xCC\xD3\xEF</c></p>";

// The window of a whole run: every dialog and pop-up answers OK with a change drawn from a counter, as a
// person would answer it, so that what the property dialogs, the lists and the table dialogs change is
// undone, redone, saved and opened again with the rest.
class AnsweringWindow : public CEditWndBase {
 public:
  int RunListSelect(CListSelectData& data) override {
    const unsigned n = Next();
    // Chooses every second entry, beginning with the first when the counter is even and with the
    // second when it is odd, so two lists in a row get opposite choices.
    for (size_t i = 0; i < data.chosen.size(); ++i) data.chosen[i] = (i + n) % 2 == 0 ? 1 : 0;
    if (data.items.empty()) return 2;
    return 1;
  }
  // Items, codes and choices run in parallel with three entries each and must keep the same
  // length. The second code stays empty and one item holds braces. With the counter at 5 the first
  // item is "o2", the first choice is on and the name is "opt2"; at 4 the name is empty. Groups
  // are filled only when the mode is not 0.
  bool EditOptions(COptionsData& data) override {
    const unsigned n = Next();
    data.items = {"o" + std::to_string(n % 3), "\xD3\xD0" + std::to_string(n % 5), "p{q}"};
    data.codes = {"c1", "", "c3"};
    data.chosen = {n % 2, 0, 1};
    if (data.mode != 0) data.groups = {0, n % 2, 1};
    data.name = n % 4 == 0 ? "" : "opt" + std::to_string(n % 3);
    data.nameShowStatus = static_cast<int>(n % 3);
    data.needOperated = static_cast<int>(n % 2);
    return true;
  }
  // The prompt goes round an empty text, a double-byte text and one with a single backslash, so
  // each form has to survive saving and opening.
  bool EditCommentProps(CCommentPropData& data) override {
    const unsigned n = Next();
    data.prompt = n % 3 == 0 ? "" : n % 3 == 1 ? "\xC7\xEB\xCA\xE4\xC8\xEB" : "tip\\x";
    data.name = "p" + std::to_string(n % 2);
    data.border = n % 2 == 0;
    return true;
  }
  // The content goes round a double-byte text with a number, a text in braces and an empty one.
  // The name is changed only in mode 1; otherwise the one handed in is kept.
  bool EditBlockProps(CBlockPropData& data) override {
    const unsigned n = Next();
    data.content = n % 3 == 0 ? "\xC4\xDA\xC8\xDD" + std::to_string(n) : n % 3 == 1 ? "c{d}" : "";
    data.layerNo = std::to_string(n % 3);
    data.name = data.mode == 1 ? (n % 2 == 0 ? "m1" : "m9") : data.name;
    data.border = n % 2 == 1;
    return true;
  }
  // The limits stay fixed while type and decimals change; the content is either "12", which fits
  // the length of 6 and the range 0 to 999, or empty.
  bool EditFormatProps(CFormatPropData& data) override {
    const unsigned n = Next();
    data.formatType = static_cast<int>(n % 3);
    data.maxLength = 6;
    data.decimals = static_cast<int>(n % 2);
    data.minimum = "0";
    data.maximum = "999";
    data.content = n % 2 == 0 ? "12" : "";
    return true;
  }
  // The value goes through the dialog data's own Accept, as typed input would, and what Accept
  // returns is the dialog's answer. So a refused value counts as a dialog not confirmed; the
  // message is dropped.
  bool RunFormatInput(CFormatInputData& data) override {
    const unsigned n = Next();
    std::string message;
    return data.Accept(n % 2 == 0 ? "42" : "7.5", data.value, message);
  }
  bool EditTableProps(CTablePropData& data) override {
    const unsigned n = Next();
    data.alignment = static_cast<int>(n % 3);
    data.borderWidth = 1 + static_cast<int>(n % 2);
    data.name = "t" + std::to_string(n % 2);
    return true;
  }
  bool EditCellProps(CCellPropData& data) override {
    const unsigned n = Next();
    data.left = n % 2 == 0;
    data.diagonal = static_cast<int>(n % 3);
    data.fill = static_cast<int>(n % 2);
    return true;
  }
  bool ChooseCellSplit(CSplitCellData& data) override {
    data.option = static_cast<int>(Next() % 2);
    return true;
  }
  // Sets each width to 30, 40, 50 or 60, shifted by the counter: at 1 the first four columns
  // become 40, 50, 60 and 30.
  bool EditColumnWidths(CColumnWidthData& data) override {
    const unsigned n = Next();
    for (size_t i = 0; i < data.widths.size(); ++i) data.widths[i] = 30 + static_cast<unsigned>((i + n) % 4) * 10;
    return true;
  }
  bool ChooseDateTimeFormat(std::string& format) override {
    format = Next() % 2 == 0 ? "%Y-%m-%d" : "%Y\xC4\xEA%m\xD4\xC2%d\xC8\xD5";
    return true;
  }
  bool EditFormula(std::string& days, std::string& dayspans) override {
    days = std::to_string(Next() % 9);
    dayspans = "1";
    return true;
  }

 private:
  // A counter instead of a random draw: the answers depend only on how many dialogs this window
  // has answered before. Running one script twice on fresh records therefore gives the same
  // answers, while leaving out a step that opens a dialog shifts the answers of those after it.
  unsigned Next() { return counter_++; }
  unsigned counter_ = 0;
};

// The record a whole run starts from, with every element kind, a table and, in the design mode, text in the
// page areas.
class WholeRunRecord {
 public:
  // Builds the start record in a fixed order, sets the document mode before any text goes in, and
  // at the end empties the undo buffers, so the building itself cannot be undone by the run.
  explicit WholeRunRecord(int mode) : engine(&window) {
    engine.LoadBuiltInTemplate();
    engine.SetDocumentMode(mode);
    engine.InsertText("first line with a and b");
    engine.OnKeyReturn();
    engine.InsertText(std::string(kChinese) + " second {line} 1\\\\2");
    // Relies on the kinds being numbered without gaps from E_TEXT_NORMAL to E_TEXT_FORMAT; a kind
    // added between them is covered without a change here.
    for (int kind = E_TEXT_NORMAL; kind <= E_TEXT_FORMAT; ++kind) engine.InsertTextElement(kind);
    engine.OnKeyReturn();
    // The arguments are name, value, layer, type and position, as in the "named field" command.
    // The names matter to the script: "m1" and "p1" are searched by "find field", and "p1" and
    // "f1" are written by "text by name".
    engine.InsertField(std::string(kContentWord) + "1", std::string(kContentWord) + "\x80", 0, 3, 1);
    engine.InsertField("m1", "value a", 0, 1, 1);
    engine.InsertField("f1", "fixed a", 1, 2, 1);
    engine.InsertField("p1", "prompt", 0, 4, 1);
    engine.InsertText("}a");
    engine.InsertTable(3, 2, 0, "t");
    if (mode == DOCMODE_DESIGN) {
      // The page areas are edited in the design mode of a record with a fixed header.
      engine.GetCurrentDocument()->GetFixHeader();
      for (int area : {3, 0, 2}) {
        // The text is typed only when the switch succeeds; otherwise it would land in the area
        // edited before. The areas are 0 for the header, 2 for the footer and 3 for the fixed
        // header.
        if (engine.SwitchEditArea(area)) engine.InsertText(area == 0 ? "header a {h}" : area == 2 ? "footer b \\\\ f" : "fixed");
      }
      // Goes back to the content, area 1, so that a script begins there in both modes.
      engine.SwitchEditArea(1);
    }
    // The record as it stands is the run's start: what undoing everything gives back.
    for (CSectionObj* section : Areas(engine.GetCurrentDocument())) {
      // Each section has an undo buffer of its own, which may be null. Were one left filled,
      // undoing everything would go back beyond the text RunScript takes as the start, and the
      // comparison would fail.
      if (section->GetUndoBuffer() != nullptr) section->GetUndoBuffer()->Clear();
    }
  }

  // Lists the content and those page areas the record has, in a fixed order. RunScript pairs the
  // undo counts with the areas by position, so the order must be the same on both of its walks.
  static std::vector<CSectionObj*> Areas(CDocBody* body) {
    std::vector<CSectionObj*> areas{body->GetContent()};
    if (body->HasHeader()) areas.push_back(body->GetHeader());
    if (body->HasFooter()) areas.push_back(body->GetFooter());
    if (body->HasFixHeader()) areas.push_back(body->GetFixHeader());
    return areas;
  }

  // Stands before the engine for the same reason as in RandomEditor: the engine is built with its
  // address.
  AnsweringWindow window;
  CEditEngine engine;
};

// One step of a script: its name (with what it was drawn with) and what it does.
struct Command {
  std::string name;
  // The command with its drawn values, as shown in failure messages and in the cut-down script.
  std::string text;
  // Holds the drawn values by value and works on the engine handed in, so one command can be run
  // on many fresh records, as Minimise does, after the writer that drew it is gone.
  std::function<void(CEditEngine&)> run;
};

// Draws the script of a run from its seed; the commands named in `off` are not drawn.
class ScriptWriter {
 public:
  ScriptWriter(unsigned seed, std::set<std::string> off) : random_(seed), off_(std::move(off)) {}

  // Draws one command. All random numbers are taken here, while the command is made, and none
  // while it runs. So the script of a seed does not depend on what the record does with it, and
  // running it again gives the same steps.
  Command Next() {
    struct Maker {
      const char* name;
      int weight;
      std::function<Command()> make;
    };
    // The weights add up to 108, so in a script of 400 steps a command of weight 1 comes about
    // four times. Adding, removing or reweighting an entry changes the total and with it the
    // script of each seed, so a seed that failed before may then draw quite different steps.
    const std::vector<Maker> makers = {
        {"type", 8, [this] { return Typing(Pick<const char*>({"ab", "x", kChinese, "12 3", "{", "}", "\\\\"}), false); }},
        {"type key", 3, [this] { return Typing(Pick<const char*>({"a", "\\", "{", "}", kPatient, "\x80"}), true); }},
        {"enter", 3, [] { return Keyed("enter", [](CEditEngine& e) { e.OnKeyReturn(); }); }},
        {"backspace", 4,
         [this] {
           return Keyed("backspace", [](CEditEngine& e) { e.OnKeyBackspace(); });
         }},
        {"delete", 4,
         [this] {
           return Keyed("delete", [](CEditEngine& e) { e.OnKeyDelete(); });
         }},
        {"move", 12,
         [this] {
           // Left and right have two of the ten numbers each, the other moves one. For the last
           // one shift does not extend a selection but picks page up instead of page down.
           const int key = Number(10);
           const bool shift = Chance(4);
           return Plain("move " + std::to_string(key) + (shift ? " shift" : ""), [key, shift](CEditEngine& e) {
             switch (key) {
               case 0: case 1: e.MoveLeft(shift); break;
               case 2: case 3: e.MoveRight(shift); break;
               case 4: e.MoveUp(shift); break;
               case 5: e.MoveDown(shift); break;
               case 6: e.MoveHome(shift); break;
               case 7: e.MoveEnd(shift); break;
               case 8: e.OnKeyTab(shift); break;
               default: shift ? e.MovePageUp(false) : e.MovePageDown(false); break;
             }
           });
         }},
        {"select all", 1, [] { return Plain("select all", [](CEditEngine& e) { e.SelectAll(); }); }},
        {"escape", 1, [] { return Plain("escape", [](CEditEngine& e) { e.CollapseSelection(); }); }},
        {"click", 2,
         [this] {
           const bool ctrl = Chance(9);
           const bool shift = Chance(5);
           const int y = 20 + Number(1200);
           const int x = 20 + Number(800);
           return Keyed("click " + std::to_string(x) + "," + std::to_string(y) + (shift ? " shift" : "") +
                            (ctrl ? " ctrl" : ""),
                        [=](CEditEngine& e) { e.ClickAt(x, y, shift, ctrl); });
         }},
        {"copy and paste", 3,
         [this] { return Plain("copy and paste", [](CEditEngine& e) { CopyAndPaste(e, false); }); }},
        {"paste after undo", 2,
         [this] { return Plain("paste after undo", [](CEditEngine& e) { CopyAndPaste(e, true); }); }},
        {"plain paste", 2,
         [this] {
           const std::string text = Pick<const char*>({"pasted", "one\r\ntwo", "a\\b {c}"});
           return Keyed("plain paste " + text, [text](CEditEngine& e) {
             CByteBuffer buffer;
             buffer.Append(text);
             e.Paste(buffer, 1);
           });
         }},
        {"phrase", 2, [this] { return Plain("phrase", [](CEditEngine& e) { PickPhrase(e, false); }); }},
        {"phrase after undo", 2,
         [this] { return Plain("phrase after undo", [](CEditEngine& e) { PickPhrase(e, true); }); }},
        {"text element", 2,
         [this] {
           const int kind = 1 + Number(10);
           return Keyed("text element " + std::to_string(kind), [kind](CEditEngine& e) { e.InsertTextElement(kind); });
         }},
        {"named field", 2,
         [this] {
           // Type is 0 to 4, layer 0 to 2 and position 0 or 1. "m1" is also a field of the start
           // record, so the run comes to hold several fields of one name.
           const int type = Number(5);
           const std::string name = Pick<const char*>({"n1", "m1", kContentWord});
           const std::string value = Pick<const char*>({"v", "a{b}", kEuroWord, "c\\\\d"});
           const int layer = Number(3);
           const int position = Number(2);
           return Keyed("named field " + std::to_string(type) + " " + name + "=" + value,
                        [=](CEditEngine& e) { e.InsertField(name, value, layer, type, position); });
         }},
        {"field", 1,
         [this] {
           const int kind = Pick<int>({7, 8, 9, 10, 11});
           return Keyed("field " + std::to_string(kind), [kind](CEditEngine& e) { e.InsertFieldOfKind(kind); });
         }},
        {"field text", 1,
         [this] {
           const std::string text = Pick<const char*>({"q", "field a", kPatient});
           return Keyed("field text " + text, [text](CEditEngine& e) { e.SetFieldText(-1, -1, -1, -1, text); });
         }},
        {"table", 1,
         [this] {
           // One-row tables occur here as well, unlike in RandomEditor, where a table has at least
           // two rows.
           const int columns = 2 + Number(2);
           const int rows = 1 + Number(2);
           return Keyed("table", [=](CEditEngine& e) { e.InsertTable(columns, rows, 0, "t"); });
         }},
        {"table command", 2,
         [this] {
           const int target = Number(4);
           const int kind = 1 + Number(5);
           return Keyed("table command " + std::to_string(target) + "," + std::to_string(kind),
                        [=](CEditEngine& e) { e.TableCommand(target, kind); });
         }},
        {"merge cells", 1, [] { return Keyed("merge cells", [](CEditEngine& e) { e.MergeCells(); }); }},
        {"resize column", 1,
         [this] {
           const int delta = Number(41) - 20;
           const bool left = Chance(2);
           return Keyed("resize column", [=](CEditEngine& e) { e.ResizeColumn(delta, left); });
         }},
        {"rule line", 1,
         [this] {
           const int kind = Chance(2) ? 4 : 6;
           return Keyed("rule line " + std::to_string(kind), [kind](CEditEngine& e) { e.InsertRuleLine(kind); });
         }},
        {"insert line", 1,
         [this] {
           const bool after = Chance(2);
           return Keyed(after ? "insert line after" : "insert line before", [after](CEditEngine& e) { e.InsertLine(after); });
         }},
        {"delete element", 1, [] { return Keyed("delete element", [](CEditEngine& e) { e.DeleteCurrentElement(); }); }},
        {"clear line", 1, [] { return Keyed("clear line", [](CEditEngine& e) { e.ClearCurrentLine(); }); }},
        {"duplicate line", 1, [] { return Keyed("duplicate line", [](CEditEngine& e) { e.DuplicateCurrentLine(); }); }},
        {"prompt from selection", 1,
         [] { return Keyed("prompt from selection", [](CEditEngine& e) { e.ConvertSelectionToPrompt(); }); }},
        {"font", 1,
         [this] {
           CharFormatRec record;
           record.mask = Pick<uint32_t>({0x4, 0x8, 0x10, 0x2, 0x20, 0x100});
           // The range follows the mask drawn: 0x2 takes -10 to -19, 0x20 takes 0 to 2, and the
           // other masks 0 or 1. A new mask needs a look at this line, or it gets 0 or 1.
           record.value = record.mask == 0x2 ? -(10 + Number(10)) : record.mask == 0x20 ? Number(3) : Number(2);
           return Plain("font " + std::to_string(record.mask) + "=" + std::to_string(record.value),
                        [record](CEditEngine& e) { e.ApplyFont(record); });
         }},
        {"paragraph", 1,
         [this] {
           ParaFormatRec record;
           record.mask = Pick<uint32_t>({0x1, 0x2, 0x4, 0x8});
           // As with the font, the mask decides the values: 0 to 2 for 0x1, one of 10, 15 and 20
           // for 0x2, and 0 to 39 for the others.
           record.value = record.mask == 0x1 ? Number(3) : record.mask == 0x2 ? Pick<int>({10, 15, 20}) : Number(40);
           return Plain("paragraph " + std::to_string(record.mask) + "=" + std::to_string(record.value),
                        [record](CEditEngine& e) { e.ApplyParaFormat(record); });
         }},
        {"find", 2,
         [this] {
           const std::string text = FindWord();
           return Plain("find " + text, [text](CEditEngine& e) { e.FindText(text); });
         }},
        {"find field", 1,
         [this] {
           const std::string text = Pick<const char*>({"m1", "N*", "t", "p1"});
           const int type = Number(4);
           const bool fromBegin = Chance(2);
           return Plain("find field " + text, [=](CEditEngine& e) { e.FindField(text, -1, type, fromBegin, false); });
         }},
        {"find type", 1,
         [this] {
           const std::string type = Pick<const char*>({"text-block", "text-micro", "text-normal"});
           const bool fromBegin = Chance(2);
           return Plain("find type " + type, [=](CEditEngine& e) { e.FindElementByType(type, fromBegin, true); });
         }},
        {"replace", 3, [this] { return Replacing(false); }},
        {"replace all", 3, [this] { return Replacing(true); }},
        {"replace in header and footer", 1,
         [this] {
           const std::string find = FindWord();
           const std::string replacement = ReplacementWord();
           const int where = Number(3);
           return Plain("replace in header and footer " + find + " -> " + replacement,
                        [=](CEditEngine& e) { e.ReplaceInHeaderFooter(find, replacement, where); });
         }},
        {"area", 2,
         [this] {
           // Area 1 is listed twice, so two switches in five lead to the content. The result is
           // not looked at: where the switch is refused, the run goes on in the area it was in.
           const int area = Pick<int>({0, 1, 1, 2, 3});
           return Plain("area " + std::to_string(area), [area](CEditEngine& e) { e.SwitchEditArea(area); });
         }},
        {"cut", 1,
         [] {
           // Deletes only when the selection could be written, as a cut does that first puts the
           // text away. The user action is begun after that test, so a cut without a selection
           // begins no step.
           return Plain("cut", [](CEditEngine& e) {
             CByteBuffer copied;
             if (!e.WriteSelection(copied, 1)) return;
             e.StartUserAction();
             e.DeleteSelection();
           });
         }},
        {"select lines", 1,
         [this] {
           const int from = Number(4);
           const int to = from + Number(3);
           return Plain("select lines " + std::to_string(from) + "-" + std::to_string(to),
                        [=](CEditEngine& e) { e.SelectBaseLineRange(from, to); });
         }},
        {"select block", 1, [] { return Plain("select block", [](CEditEngine& e) { e.SelectBlock(); }); }},
        {"pending element", 1,
         [] { return Plain("pending element", [](CEditEngine& e) { e.GoToFirstPendingElement(true); }); }},
        {"text by name", 1,
         [this] {
           // The named fields the run inserts may be micro fields: their names are left to "field text".
           const std::string name = Pick<const char*>({"p1", "f1"});
           const std::string text = Pick<const char*>({"named a", kPatient});
           return Keyed("text by name " + name, [=](CEditEngine& e) { e.SetElementTextByName(name, text); });
         }},
        {"append rows", 1,
         [this] {
           const int count = 1 + Number(2);
           return Keyed("append rows " + std::to_string(count), [count](CEditEngine& e) { e.AppendTableRows(-1, count); });
         }},
        {"clear unused fields", 1,
         [] { return Keyed("clear unused fields", [](CEditEngine& e) { e.ClearUnusedFields(); }); }},
        {"auto arrange", 1, [] { return Keyed("auto arrange", [](CEditEngine& e) { e.AutoArrange(); }); }},
        {"element properties", 2,
         [] { return Keyed("element properties", [](CEditEngine& e) { e.EditElementProperties(); }); }},
        {"open chooser", 2, [] { return Keyed("open chooser", [](CEditEngine& e) { e.OpenValuePopup(0, 0); }); }},
        {"enter inside", 1,
         [] {
           return Keyed("enter inside", [](CEditEngine& e) {
             // Puts the caret behind the first position of an element longer than 2, so that Enter
             // splits it inside; with a shorter element or none, Enter is pressed where the caret
             // stands.
             if (e.GetCurrentElement() != nullptr && e.GetCurrentElement()->GetLength() > 2) {
               e.SetCurrentElement(e.GetCurrentElement(), 1);
             }
             e.OnKeyReturn();
           });
         }},
        {"row mode", 1,
         [this] {
           const int row = Number(3);
           const int mode = Number(4);
           return Keyed("row mode " + std::to_string(row) + "," + std::to_string(mode),
                        [=](CEditEngine& e) { e.SetTableRowMode(row, mode, 1.5f); });
         }},
        {"undo", 6, [] { return Plain("undo", [](CEditEngine& e) { e.Undo(); }); }},
        {"redo", 4, [] { return Plain("redo", [](CEditEngine& e) { e.Redo(); }); }},
        // Another user begins to write: what follows is marked as that user's revision.
        {"other user", 3,
         [this] {
           const int user = 1 + Number(3);
           return Plain("user " + std::to_string(user), [user](CEditEngine& e) {
             // User numbers start at 1, so the empty first name only fills index 0. The time
             // passed below is a fixed text and not the clock, which keeps the saved bytes the
             // same from run to run.
             const char* names[] = {"", "Doctor", "Chief", "\xD6\xF7\xC8\xCE"};
             e.SetRevisalInfo(0, user, names[user], "D0" + std::to_string(user), "2024-05-07 10:00:00;ward");
           });
         }},
    };
    int total = 0;
    for (const Maker& maker : makers) {
      // Switched-off commands are left out of the total as well as of the walk below, and the two
      // must agree: were they counted here, the roll could outlast the loop and an empty command
      // would come back. Leaving one out changes the draws that follow, so the seed gives another
      // script and not the same one with gaps.
      if (off_.count(maker.name) == 0) total += maker.weight;
    }
    int roll = Number(total);
    for (const Maker& maker : makers) {
      if (off_.count(maker.name) != 0) continue;
      roll -= maker.weight;
      if (roll < 0) {
        Command command = maker.make();
        // The makers fill in text and run only; the name is set here in one place, so it equals
        // the one WHOLE_RUN_OFF is compared with.
        command.name = maker.name;
        return command;
      }
    }
    return {};
  }

 private:
  int Number(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  bool Chance(int oneIn) { return Number(oneIn) == 0; }
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return *(values.begin() + Number(static_cast<int>(values.size())));
  }

  // Runs the call as it is, without beginning a user action first. The cut, the pastes of copied
  // text and the phrases go through here because they call StartUserAction themselves, right
  // before the change.
  static Command Plain(const std::string& text, std::function<void(CEditEngine&)> run) {
    return Command{{}, text, std::move(run)};
  }
  // A key (or a click) begins a step of its own, as the window does before it hands it to the engine.
  static Command Keyed(const std::string& text, std::function<void(CEditEngine&)> run) {
    return Command{{}, text, [run](CEditEngine& e) {
                     e.StartUserAction();
                     run(e);
                   }};
  }
  // With key set the text goes through OnChar as a pressed key, otherwise through InsertText.
  Command Typing(const std::string& text, bool key) {
    return Keyed((key ? "type key " : "type ") + text, [text, key](CEditEngine& e) {
      if (key) e.OnChar(text);
      else e.InsertText(text);
    });
  }

  // Many of these words occur in the start record, among them "a", "line", "fixed" and the braces,
  // so a search has something to find from the first step on.
  std::string FindWord() {
    return Pick<const char*>({"a", "b", "{", "}", "\\", kChinese, kPatient, "\x80", "1", "line", "fixed", "ab"});
  }
  // Some replacements hold what may have been searched, such as "aa" for "a" or "{x}" for "{". A
  // replace-all that searched its own output again would not come to an end, which the watchdog
  // then reports. Others hold braces, backslashes and angle brackets, which must come back as
  // plain text after saving and opening.
  std::string ReplacementWord() {
    return Pick<const char*>({"Q", "{", "}", "{x}", "\\", "D:\\new", "\\revisal-1 gone", "\\revisal0 ", kPatient,
                              kEuroWord, "a", "<&\">", "aa"});
  }

  // Half of the replacements begin at the document's start, the others at the caret. The number of
  // hits is handed back in count and not checked; the record's state afterwards is what the run
  // compares.
  Command Replacing(bool all) {
    const bool fromStart = Chance(2);
    const std::string find = FindWord();
    const std::string replacement = ReplacementWord();
    return Plain(std::string(all ? "replace all " : "replace ") + find + " -> " + replacement, [=](CEditEngine& e) {
      if (fromStart) e.MoveToDocStart();
      int count = 0;
      e.ReplaceText(find, replacement, count, all);
    });
  }

  // With afterUndo the same buffer is pasted, undone and pasted again, so the second paste has to
  // work from a buffer already read once and a record just taken back. Each paste begins its own
  // user action, so that the undo takes back the paste and not the step before it.
  static void CopyAndPaste(CEditEngine& e, bool afterUndo) {
    if (!e.HasSelection()) e.MoveLeft(true);
    CByteBuffer copied;
    if (!e.WriteSelection(copied, 1)) return;
    if (!afterUndo) e.MoveEnd(false);
    e.StartUserAction();
    e.Paste(copied, 0);
    if (!afterUndo) return;
    e.Undo();
    e.StartUserAction();
    e.Paste(copied, 0);
  }

  // Follows the same pattern as CopyAndPaste, with the fixed phrase in place of a copied
  // selection.
  static void PickPhrase(CEditEngine& e, bool afterUndo) {
    CByteBuffer phrase;
    phrase.Append(std::string(kPhrase));
    e.StartUserAction();
    e.Paste(phrase, 0);
    if (!afterUndo) return;
    e.Undo();
    e.StartUserAction();
    e.Paste(phrase, 0);
  }

  std::mt19937 random_;
  std::set<std::string> off_;
};

// Draws the whole script before anything runs. With the same seed and switches a shorter script is
// the beginning of a longer one: the first 50 commands are the same whether 50 or 400 are asked
// for.
std::vector<Command> WriteScript(unsigned seed, int steps, const std::set<std::string>& off) {
  ScriptWriter writer(seed, off);
  std::vector<Command> script;
  for (int i = 0; i < steps; ++i) script.push_back(writer.Next());
  return script;
}

// The record from its page areas on: what undoing everything gives back (the revision records above it only
// grow when another user begins to write).
std::string BodyOf(const std::string& text) {
  const size_t header = text.find("<header>");
  const size_t content = text.find("<content>");
  // The header counts first and the content is taken when there is none; a text with neither is
  // returned whole, so the comparison still has something to show.
  const size_t at = header != std::string::npos ? header : content;
  return at == std::string::npos ? text : text.substr(at);
}

// Saves and reads the file back, so that the bytes on the disk are compared and not a text made in
// memory.
std::string SavedBytes(CEditEngine& engine, const std::string& path) {
  if (!engine.SaveDocument(path, OUTPUT_NATIVE, 0)) return "(not saved)";
  return ReadFileBytes(path);
}

// Where two texts first differ, for a failure message: the stretch around it in each.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  // Begins up to 120 bytes before the first difference and shows at most 200. With a difference at
  // 300 the stretch runs from 180 to 379. When one text is the beginning of the other, the
  // difference lies at the end of the shorter.
  const size_t from = at > 120 ? at - 120 : 0;
  auto stretch = [from](const std::string& text) {
    std::string shown;
    for (size_t i = from; i < text.size() && i < from + 200; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      // Control characters and bytes from 0x80 on are shown as hex, such as \x0D, so a message
      // does not depend on the console's encoding and a lost line break can be seen.
      if (c >= 0x80 || c < 0x20) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += hex;
      } else {
        shown += static_cast<char>(c);
      }
    }
    return shown;
  };
  // The first text is what came out, the second what was expected. Minimise looks for the words
  // "want:" with their line break and spaces, so a change of this layout must be made there too.
  return "\n  is:   " + stretch(a) + "\n  want: " + stretch(b);
}

// Runs a script on a fresh record, checking the links after every step and undo-all, redo-all and save, open
// and save every `every` steps and at the end; the first failure, or "".
std::string RunScript(int mode, const std::vector<Command>& script, int every, Watchdog& watchdog,
                      const std::string& name) {
  WholeRunRecord record(mode);
  CEditEngine& engine = record.engine;
  // Puts a call under the watchdog with the step's name, so that a call that hangs can be named.
  auto watched = [&watchdog](const std::string& step, const std::function<void()>& call) {
    watchdog.Start(step);
    call();
    watchdog.Done();
  };
  // Taken after the record has emptied its undo buffers, so it is the state that undoing
  // everything must reach.
  const std::string start = WriteNativeText(engine);
  const std::filesystem::path folder(platform::TempFolder());
  for (size_t i = 0; i < script.size(); ++i) {
    watched(script[i].text, [&] { script[i].run(engine); });
    std::string where = " after step " + std::to_string(i + 1) + " (" + script[i].text + "; before it:";
    // Names up to eight steps before the failing one; at index 10 these are the steps at index 2
    // to 9.
    for (size_t k = i > 8 ? i - 8 : 0; k < i; ++k) where += " " + script[k].text + ";";
    where += ")";
    LinkChecker checker(engine);
    if (const std::string problems = checker.Check(); !problems.empty()) return "links: " + problems + where;
    // Only the presence of the variable counts, so setting it to 0 switches the check on as well.
    if (std::getenv("WHOLE_RUN_REOPEN") != nullptr) {
      // Diagnosis: the record opened from its own text after every step, with nothing undone in between.
      const std::string text = WriteNativeText(engine);
      CEditWndBase window;
      CEditEngine reader(&window);
      reader.OpenNative(text);
      reader.SetDocumentMode(mode);
      if (const std::string again = WriteNativeText(reader); again != text) {
        return "the record opened" + where + FirstDifference(again, text);
      }
      const std::string html = WriteNativeText(engine, OUTPUT_HTML);
      if (const std::string again = WriteNativeText(reader, OUTPUT_HTML); again != html) {
        return "the HTML of the record opened" + where + FirstDifference(again, html);
      }
    }
    // The long checks run after each multiple of `every` and after the last step; 400 steps with
    // 50 give eight rounds. `every` must be above zero. A number larger than the script, as
    // Minimise passes, leaves the round at the end alone. An empty script never gets here and
    // counts as passed.
    if ((i + 1) % static_cast<size_t>(every) != 0 && i + 1 != script.size()) continue;
    const std::string now = WriteNativeText(engine);
    CDocBody* body = engine.GetCurrentDocument();
    const int area = body->GetEditArea();
    // Undo everything in every area, then redo it.
    auto areaOf = [](const CSectionObj* section) {
      switch (section->GetNodeType()) {
        case NODE_HEADER: return 0;
        case NODE_FOOTER: return 2;
        case NODE_FIXHEADER: return 3;
        default: return 1;
      }
    };
    std::vector<int> undone;
    for (CSectionObj* section : WholeRunRecord::Areas(body)) {
      int count = 0;
      if (engine.SwitchEditArea(areaOf(section))) {
        // The limit ends the loop should CanUndo never turn false. The watchdog would not notice
        // that, as each single Undo comes back in time.
        while (engine.CanUndo() && count < 20000) {
          watched("undo all", [&engine] { engine.Undo(); });
          ++count;
        }
      }
      // An area that could not be entered gets a 0, so that the counts stay in step with the
      // areas.
      undone.push_back(count);
    }
    const std::string undoneText = BodyOf(WriteNativeText(engine));
    if (undoneText != BodyOf(start)) return "undo all" + where + FirstDifference(undoneText, BodyOf(start));
    size_t k = 0;
    for (CSectionObj* section : WholeRunRecord::Areas(body)) {
      if (engine.SwitchEditArea(areaOf(section))) {
        // Redoes just as many steps as were undone and not until nothing is left. If the script
        // itself ended with two undos, those two could still be redone after 30 steps were undone
        // and redone; going on to 32 would pass the state held in `now`.
        for (int count = 0; count < undone[k] && engine.CanRedo(); ++count) {
          watched("redo all", [&engine] { engine.Redo(); });
        }
      }
      ++k;
    }
    const std::string redoneText = WriteNativeText(engine);
    // The whole text is compared here, revision records included, since undoing and redoing must
    // not change those either.
    if (redoneText != now) return "redo all" + where + FirstDifference(redoneText, now);
    // Puts back the area the script was in, so that the next step runs where it would have run
    // without the check. The value kept is compared with node types, while SwitchEditArea takes
    // the numbers 0 to 3.
    engine.SwitchEditArea(area == NODE_HEADER ? 0 : area == NODE_FOOTER ? 2 : area == NODE_FIXHEADER ? 3 : 1);
    std::string first, second, reopened, html, reopenedHtml;
    bool opened = false;
    // The block is one watched call, so the time limit covers both saves, the opening and the
    // texts written together. The results are kept in variables outside and judged afterwards,
    // because a return in here would only leave the lambda.
    watched("save, open and save", [&] {
      const std::string path = (folder / (name + "-1.zav")).string();
      first = SavedBytes(engine, path);
      CEditWndBase window;
      CEditEngine reader(&window);
      opened = reader.LoadDocument(path, OUTPUT_NATIVE);
      reader.SetDocumentMode(mode);
      second = SavedBytes(reader, (folder / (name + "-2.zav")).string());
      reopened = WriteNativeText(reader);
      reopenedHtml = WriteNativeText(reader, OUTPUT_HTML);
      html = WriteNativeText(engine, OUTPUT_HTML);
    });
    if (!opened) return "the record saved does not open" + where;
    if (reopened != now) return "the record opened" + where + FirstDifference(reopened, now);
    // At this point the native text of the opened record already equals the one before, so a
    // failure here lies in the saved files alone.
    if (second != first) return "save, open and save" + where;
    if (reopenedHtml != html) return "the HTML of the record opened" + where + FirstDifference(reopenedHtml, html);
  }
  return {};
}

// Cuts a failing script down: chunks of steps are left out as long as the run still fails the same way.
std::vector<Command> Minimise(int mode, std::vector<Command> script, const std::string& failure, Watchdog& watchdog) {
  // The same way: the same check, and for a changed record the same line wanted.
  auto kind = [](const std::string& text) {
    // Drops the step number and the steps named after it, which change with each cut, and keeps
    // the check's name and the wanted text. "undo all after step 50 (...)" with its two stretches
    // becomes "undo all" and the "want:" line. For a broken link the problem text itself remains,
    // so it must be the same link on the same line.
    const size_t want = text.find("\n  want: ");
    return text.substr(0, text.find(" after step")) + (want == std::string::npos ? "" : text.substr(want));
  };
  const std::string wanted = kind(failure);
  // The chunks halve down to single steps: 400 steps are tried in chunks of 200, 100, 50, 25, 12,
  // 6, 3 and 1. After the round with 1 the division gives 0 and ends the loop.
  for (size_t chunk = script.size() / 2; chunk >= 1; chunk /= 2) {
    for (size_t at = 0; at < script.size();) {
      std::vector<Command> shorter(script.begin(), script.begin() + static_cast<long>(at));
      // The minimum keeps the last chunk, which may be shorter, from reaching beyond the script's
      // end.
      shorter.insert(shorter.end(), script.begin() + static_cast<long>(std::min(at + chunk, script.size())),
                     script.end());
      // Each try starts from a fresh record and makes the long checks only after its last step. A
      // try that fails in another way is not accepted, or the cutting could wander off to a
      // different fault.
      const std::string result = RunScript(mode, shorter, 1000000, watchdog, "minimise");
      if (!result.empty() && kind(result) == wanted) {
        // The position stays where it is, because the steps behind the removed chunk have moved up
        // to it; it advances only past a chunk that is needed.
        script = std::move(shorter);
      } else {
        at += chunk;
      }
    }
  }
  return script;
}

// Every command is drawn; WHOLE_RUN_OFF="a,b" switches commands off by name, to find which one a failing run
// needs.
std::set<std::string> SwitchedOff() {
  std::set<std::string> off;
  if (const char* extra = std::getenv("WHOLE_RUN_OFF")) {
    const std::string names = extra;
    for (size_t at = 0; at <= names.size();) {
      // A name without a comma behind it ends at the text's end. "cut,,undo" gives "cut" and
      // "undo", as the empty stretch between the commas is skipped. Spaces are kept, so "cut,
      // undo" would not switch off "undo".
      const size_t comma = std::min(names.find(',', at), names.size());
      if (comma > at) off.insert(names.substr(at, comma - at));
      at = comma + 1;
    }
  }
  return off;
}

// One run of the whole-run tests: the seed its script is drawn from and the document mode it is
// run in.
struct WholeRunCase {
  unsigned seed;
  int mode;
};

class WholeRuns : public ::testing::TestWithParam<WholeRunCase> {};

}  // namespace

namespace {

// One run of a seed; a failing run prints its failure and, with WHOLE_RUN_MINIMISE set, the shortest script
// found that fails the same way.
void RunSeed(const WholeRunCase& c, const std::set<std::string>& off) {
  // The second counts for each watched call on its own, not for the run, and the same watchdog
  // serves the cutting down afterwards.
  Watchdog watchdog(std::chrono::seconds(1));
  const std::vector<Command> script = WriteScript(c.seed, 400, off);
  // Mode and seed go into the file names, so that runs side by side do not write over each other's
  // files.
  const std::string name = "whole-" + std::to_string(c.mode) + "-" + std::to_string(c.seed);
  // WHOLE_RUN_EVERY runs the checks more often, to find the step where a failing run first goes wrong.
  const char* every = std::getenv("WHOLE_RUN_EVERY");
  // A value that is no number reads as 0 and is raised to 1, which checks after each step and also
  // keeps the remainder in RunScript from dividing by zero.
  const std::string failure =
      RunScript(c.mode, script, every != nullptr ? std::max(1, std::atoi(every)) : 50, watchdog, name);
  if (failure.empty()) return;
  std::string shortest;
  if (std::getenv("WHOLE_RUN_MINIMISE") != nullptr) {
    const std::vector<Command> cut = Minimise(c.mode, script, failure, watchdog);
    // The cut script is run once more for its message, since its step numbers and the steps named
    // around the failure differ from those of the full script.
    shortest = "\nthe shortest script found, which fails with " + RunScript(c.mode, cut, 1000000, watchdog, "minimise") + ":";
    for (const Command& command : cut) shortest += "\n  " + command.text;
  }
  // FAIL returns from the function it stands in and can be used only where that function returns
  // void, which is why RunSeed gives nothing back.
  FAIL() << "seed " << c.seed << " mode " << c.mode << ": " << failure << shortest;
}

// Gives names such as Design7 and Record7, so a failing seed can be picked with a gtest filter.
// gtest wants these names unique and made of letters and digits, so mode and seed are joined
// without a sign between them.
std::string CaseName(const ::testing::TestParamInfo<WholeRunCase>& info) {
  return std::string(info.param.mode == DOCMODE_DESIGN ? "Design" : "Record") + std::to_string(info.param.seed);
}

std::vector<WholeRunCase> Cases() {
  std::vector<WholeRunCase> cases;
  // WHOLE_RUN_SEEDS=n runs the seeds 1 to n instead of 1 to 40, to look for faults beyond them.
  const char* seeds = std::getenv("WHOLE_RUN_SEEDS");
  // A value that is missing, zero, negative or no number falls back to 40. As each seed runs in
  // both modes that makes 80 cases; a value of 3 makes 6.
  const unsigned last = seeds != nullptr && std::atoi(seeds) > 0 ? static_cast<unsigned>(std::atoi(seeds)) : 40u;
  for (unsigned seed = 1; seed <= last; ++seed) {
    for (int mode : {DOCMODE_EDIT, DOCMODE_DESIGN}) cases.push_back({seed, mode});
  }
  return cases;
}

}  // namespace

TEST_P(WholeRuns, WithEveryCommandUndoAllRedoAllAndSaveOpenSaveHoldEveryFiftyStepsAndEveryCallReturns) {
  RunSeed(GetParam(), SwitchedOff());
}

// The cases are made while gtest registers its tests and not inside a test, so WHOLE_RUN_SEEDS
// must be set before the program starts.
INSTANTIATE_TEST_SUITE_P(Seeds, WholeRuns, ::testing::ValuesIn(Cases()), CaseName);
