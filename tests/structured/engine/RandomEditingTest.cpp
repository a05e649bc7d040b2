// Random editing runs: typing, Enter, Backspace, Delete, copy and paste, table commands, caret moves, undo and
// redo in a random order from fixed seeds, with the record's links checked after every step and the record
// saved and read back at the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "StorageFixture.h"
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
  explicit LinkChecker(CEditEngine& engine) : engine_(engine) {}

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
    CFieldElement* current = engine_.GetCurrentElement();
    if (current != nullptr && elements_.count(current) == 0) Note("the current element is not in the record");
    return problems_;
  }

 private:
  void Note(const std::string& problem) {
    if (!problems_.empty()) problems_ += "; ";
    problems_ += problem;
  }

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
      if (i > 0 && line->GetPrev() != section.GetLineAt(i - 1)) Note("line " + std::to_string(i) + " prev link");
      for (int k = 0; k < line->GetElementCount(); ++k) {
        CFieldElement* element = line->GetElementAt(k);
        if (element == nullptr || element->GetLine() != line) {
          Note("element " + std::to_string(k) + " of line " + std::to_string(i) + " names another line");
          continue;
        }
        elements_.insert(element);
      }
      if (line->GetTable() == nullptr && !line->EndsWithLineBreak()) {
        Note("line " + std::to_string(i) + " does not end with its line break");
      }
      if (CTableObj* table = line->GetTable()) CheckTable(*table, *line);
    }
  }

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
  std::string problems_;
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
           const int delta = Number(41) - 20;
           engine_.ResizeColumn(delta, leftBorder);
         }},
        {"click", 2,
         [this] {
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
  int Number(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  bool Chance(int oneIn) { return Number(oneIn) == 0; }
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return *(values.begin() + Number(static_cast<int>(values.size())));
  }

  void CopyAndPaste() {
    if (!engine_.HasSelection()) engine_.MoveLeft(true);
    CByteBuffer copied;
    if (!engine_.WriteSelection(copied, 1)) return;
    engine_.MoveEnd(false);
    engine_.Paste(copied, 0);
  }

  void PastePlain() {
    CByteBuffer text;
    text.Append(Chance(2) ? std::string("pasted") : std::string("one\r\ntwo"));
    engine_.Paste(text, 1);
  }

  std::mt19937 random_;
  CEditWndBase window_;
  CEditEngine engine_;
  bool typedElements_;
};

std::string LastSteps(const std::vector<std::string>& steps, size_t count) {
  std::string text;
  for (size_t i = steps.size() > count ? steps.size() - count : 0; i < steps.size(); ++i) text += " " + steps[i];
  return text;
}

class RandomEditing : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomEditing, KeepsEveryLinkAndSavesWhatItShows) {
  RandomEditor editor(GetParam(), false);
  LinkChecker checker(editor.Engine());
  std::vector<std::string> steps;
  for (int i = 0; i < 1500; ++i) {
    steps.push_back(editor.Step());
    const std::string problems = checker.Check();
    ASSERT_EQ(problems, "") << "after step " << i << ", the last steps:" << LastSteps(steps, 12);
  }
  const std::string path =
      (std::filesystem::path(platform::TempFolder()) / ("random" + std::to_string(GetParam()) + ".zav")).string();
  const std::string written = WriteNativeText(editor.Engine());
  ASSERT_TRUE(editor.Engine().SaveDocument(path, 0, 0));

  CEditWndBase window;
  CEditEngine reader(&window);
  ASSERT_TRUE(reader.LoadDocument(path, 0));
  EXPECT_EQ(WriteNativeText(reader), written);
  LinkChecker readerChecker(reader);
  EXPECT_EQ(readerChecker.Check(), "");
}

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

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEditing, ::testing::Values(1u, 7u, 42u, 1234u, 2024u, 31337u, 5u, 99u, 777u, 4242u, 65537u, 8u));

TEST(RandomEditing, UndoOfEnterAtTheStartOfTheFirstLineLeavesThePagesOnLiveLines) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.InsertText("first line");
  engine.MoveHome(false);
  ASSERT_EQ(engine.GetCaretCharPos(), 0);
  engine.OnKeyReturn();
  CDocBody* body = engine.GetCurrentDocument();
  ASSERT_EQ(body->GetContent()->GetLineCount(), 2);
  engine.Undo();
  CSectionObj* content = body->GetContent();
  ASSERT_EQ(content->GetLineCount(), 1);
  ASSERT_GE(body->GetPageCount(), 1);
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
