/*
 * Drives the edit engine directly through its public calls and checks the state it leaves behind:
 * defaults, modes, documents, caret and pages. Some tests build on the shared record fixture,
 * others on a bare engine or one tied to a scripted window that stands in for the user's dialogs.
 * Where a caret matters, the test sets the current element first, because typing and the caret
 * page start from it.
 */
#include <gtest/gtest.h>

#include "../model/RecordFixture.h"
#include "structured/model/EditWndBase.h"

using namespace structured;
using namespace structured::test;

namespace {

// A window that answers the element dialogs and counts the view updates.
class ScriptedWindow : public CEditWndBase {
 public:
  void InvalidateAll() override { ++invalidations; }
  // Returning true stands for a confirmed dialog, so the fixed value has to end up in the field
  // that asked.
  bool ChooseDateTimeFormat(std::string& format) override {
    format = "%Y";
    return true;
  }
  bool EditFormula(std::string& days, std::string& dayspans) override {
    days = "6";
    dayspans = "28";
    return true;
  }
  int invalidations = 0;
};

}  // namespace

TEST(EditEngine, StartsWithoutADocumentAndDefaults) {
  CEditEngine engine(nullptr);
  EXPECT_EQ(engine.GetCurrentDocument(), nullptr);
  EXPECT_EQ(engine.GetDocMode(), 0);
  EXPECT_EQ(engine.endMarkSwitch + engine.titleLocatorSwitch + engine.layerSwitch + engine.cleanCopySwitch +
                engine.showBlockText,
            0);
  EXPECT_EQ(engine.packOnSave, 1);
  EXPECT_EQ(engine.revisionMarking, 1);
  EXPECT_EQ(engine.defaultLineSpan, 10);
  CCursorPos caret;
  engine.GetCaretPos(caret);
  EXPECT_FALSE(caret.IsSet());
}

TEST(EditEngine, HostModesMapAndResetLeavesOnlyTheReadOnlyModes) {
  const std::pair<int, int> modes[] = {{1, 0}, {2, 1}, {3, 3}, {4, 2}};
  // Each pair gets its own engine, so no mode carries over from the pair before.
  for (const auto& [host, internal] : modes) {
    CEditEngine engine(nullptr);
    engine.SetHostDocMode(host);
    EXPECT_EQ(engine.GetDocMode(), internal);
    engine.Reset();
    // Host mode 4 becomes internal 2 and falls back to 0 on reset, while host mode 3 stays at 3.
    EXPECT_EQ(engine.GetDocMode(), internal == 2 ? 0 : internal);
  }
}

TEST(EditEngine, ResetDeletesTheBodies) {
  Record record;
  record.AddText("x");
  EXPECT_NE(record.engine.GetCurrentDocument(), nullptr);
  record.engine.Reset();
  EXPECT_EQ(record.engine.GetCurrentDocument(), nullptr);
  EXPECT_EQ(record.engine.GetDocumentCount(), 0);
}

TEST(EditEngine, CaretPositionNamesTheElement) {
  Record record;
  record.AddText("first");
  CTextElement* text = record.AddText("second");
  record.engine.SetCurrentElement(text, 3);
  CCursorPos caret;
  record.engine.GetCaretPos(caret);
  EXPECT_EQ(caret, CCursorPos(1, -1, 1, 0, 3, -1));
  EXPECT_TRUE(text->IsSelected());
  EXPECT_TRUE(record.body->IsCurrentElement(text));
}

TEST(EditEngine, DialogValuesReachTheFieldsAndRelayThemOut) {
  ScriptedWindow window;
  CEditEngine engine(&window);
  auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
  body->CreateContentSection();
  engine.AddDocument(body);
  auto* line = new CLineObj(body);
  body->GetContent()->AppendLine(line);
  auto* menses = new CMensesField();
  auto* dateTime = new CDateTimeField();
  line->AppendElement(menses);
  line->AppendElement(dateTime);
  line->AppendElement(new CLineBreakField());
  menses->EditValue();
  EXPECT_EQ(menses->GetDays(), "6");
  EXPECT_EQ(menses->GetDaySpans(), "28");
  // The test never lays the line out itself, so a positive width has to come from the calls above.
  EXPECT_GT(menses->GetWidth(), 0);
  dateTime->EditValue();
  EXPECT_EQ(dateTime->GetFormat(), "%Y");
  // Exactly two: one repaint per edited value, and none from building the document.
  EXPECT_EQ(window.invalidations, 2);
}

TEST(EditEngine, PromptDataTypesFilterTypedCharacters) {
  Record record;
  CTextElement* prompt = record.AddText("{12}", E_TEXT_COMMENT);
  prompt->dataType = 2;
  // The braces count as positions, so 2 stands between the digits; the accepted point turns {12}
  // into {1.2}, and both refused characters leave no trace.
  record.engine.SetCurrentElement(prompt, 2);
  EXPECT_FALSE(record.engine.OnChar("a"));
  EXPECT_TRUE(record.engine.OnChar("."));
  prompt->dataType = 1;
  EXPECT_FALSE(record.engine.OnChar("7"));
  EXPECT_EQ(prompt->GetText(), "{1.2}");
}

// An element changed from outside lays its line out again, and the pages and the caret's page follow it.
TEST(EditEngine, AnElementChangedFromOutsideRepaginatesAndMovesTheCaretPage) {
  Record record;
  CTextElement* text = record.AddText("short");
  record.content->GetLineAt(0)->CalcLayout(record.engine.GetMeasureDC());
  // The short text needs its own layout and pagination first, to give the one-page starting point.
  record.body->Paginate();
  ASSERT_EQ(record.body->GetPageCount(), 1);
  std::string longText;
  // 21 characters repeated 4000 times give 84,000, far more than one page holds.
  for (int i = 0; i < 4000; ++i) longText += "words of a long note ";
  text->SetText(longText);
  // The caret goes to the new end before the change is reported, so its page must become the last
  // one, counted from 0.
  record.engine.SetCurrentElement(text, text->GetLength());
  record.engine.OnElementChanged(text);
  EXPECT_GT(record.body->GetPageCount(), 1);
  EXPECT_EQ(record.engine.GetCurrentPage(), record.body->GetPageCount() - 1);
}
