#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "structured/model/UndoBuffer.h"

using namespace structured;
using namespace structured::test;

namespace {

// A document with a header and content lines built from element lists; laid out and paginated.
class EditingRecord : public StoredRecord {
 public:
  EditingRecord() {
    content = body->CreateContentSection();
    AddLine(body->GetHeader(), {Text(E_TEXT_NORMAL, "h")});
  }

  CLineObj* Line(std::initializer_list<CFieldElement*> elements) { return AddLine(content, elements); }

  void Ready() {
    FillTexts();
    CDC* dc = engine.GetMeasureDC();
    for (int i = 0; i < content->GetLineCount(); ++i) content->GetLineAt(i)->CalcLayout(dc);
    body->Paginate();
  }

  void Caret(int line, int element, int pos) {
    engine.SetCurrentElement(content->GetLineAt(line)->GetElementAt(element), pos);
    CCursorPos caret;
    engine.GetCaretPos(caret);
    content->SetCaretPos(caret, false);
  }

  // (line, element, position) of the caret.
  std::tuple<int, int, int> Where() {
    CFieldElement* element = engine.GetCurrentElement();
    CLineObj* line = element->GetLine();
    return {content->IndexOfLine(line), line->IndexOfElement(element), engine.GetCaretCharPos()};
  }

  // The texts of the content lines, elements joined by "|", lines by "/".
  std::string Texts() const {
    std::string out;
    for (int i = 0; i < content->GetLineCount(); ++i) {
      const CLineObj* line = content->GetLineAt(i);
      if (i > 0) out += "/";
      for (int e = 0; e + 1 < line->GetElementCount(); ++e) out += (e ? "|" : "") + line->GetElementAt(e)->GetText();
    }
    return out;
  }

  CContentSection* content;
};

}  // namespace

TEST(CaretMovement, LeftAndRightStepOverElementEdgesAndLines) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_NORMAL, "ab"), r.Text(E_TEXT_NORMAL, ""), r.Text(E_TEXT_NORMAL, "\xD6\xD0x")});
  r.Line({r.Text(E_TEXT_NORMAL, "cd")});
  r.Ready();
  // Left at position 1 of the third element ends at the end of the first (the empty one is passed over).
  r.Caret(0, 2, 2);
  ASSERT_TRUE(r.engine.MoveLeft(false));
  EXPECT_EQ(r.Where(), std::make_tuple(0, 0, 2));
  // Right over the empty element goes one character into the next, a double-byte character whole.
  ASSERT_TRUE(r.engine.MoveRight(false));
  EXPECT_EQ(r.Where(), std::make_tuple(0, 2, 2));
  ASSERT_TRUE(r.engine.MoveRight(false));
  ASSERT_TRUE(r.engine.MoveRight(false));  // end of the line: the next line's start
  EXPECT_EQ(r.Where(), std::make_tuple(1, 0, 0));
  r.Caret(1, 0, 2);
  EXPECT_TRUE(r.engine.MoveRight(false));  // the last line: nothing moves
  EXPECT_EQ(r.Where(), std::make_tuple(1, 0, 2));
  r.Caret(1, 0, 0);
  ASSERT_TRUE(r.engine.MoveLeft(false));  // a line start: the previous line's end
  EXPECT_EQ(r.Where(), std::make_tuple(0, 2, 3));
}

TEST(CaretMovement, HomeEndUpDownAndShiftSelection) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_NORMAL, "first line")});
  r.Line({r.Text(E_TEXT_NORMAL, "second line")});
  r.Ready();
  r.Caret(0, 0, 3);
  ASSERT_TRUE(r.engine.MoveEnd(false));
  EXPECT_EQ(r.Where(), std::make_tuple(0, 0, 10));
  ASSERT_TRUE(r.engine.MoveHome(false));
  EXPECT_EQ(r.Where(), std::make_tuple(0, 0, 0));
  r.Caret(0, 0, 3);
  ASSERT_TRUE(r.engine.MoveDown(false));
  EXPECT_EQ(std::get<0>(r.Where()), 1);
  EXPECT_EQ(std::get<2>(r.Where()), 3);
  ASSERT_TRUE(r.engine.MoveUp(false));
  EXPECT_EQ(r.Where(), std::make_tuple(0, 0, 3));
  ASSERT_TRUE(r.engine.MoveRight(true));
  ASSERT_TRUE(r.engine.MoveRight(true));
  EXPECT_TRUE(r.content->HasSelection());
  CCursorPos start, end;
  r.content->GetSelection(start, end);
  EXPECT_EQ(start.charpos, 3);
  EXPECT_EQ(end.charpos, 5);
  EXPECT_TRUE(r.engine.CollapseSelection());
  EXPECT_FALSE(r.content->HasSelection());
  EXPECT_EQ(r.Where(), std::make_tuple(0, 0, 5));
  EXPECT_FALSE(r.engine.CollapseSelection());
}

TEST(Typing, TextGoesIntoPlainTextAtElementEdges) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_SINGLE, "s"), r.Text(E_TEXT_NORMAL, "p")});
  r.Line({r.Text(E_TEXT_SINGLE, "s"), CreateFieldElement(FET_DATETIME, -1)});
  r.Ready();
  r.Caret(0, 0, r.content->GetLineAt(0)->GetElementAt(0)->GetLength());
  ASSERT_TRUE(r.engine.OnChar("x"));
  EXPECT_EQ(r.content->GetLineAt(0)->GetElementAt(1)->GetText(), "xp");
  // Before a field a new plain text element is made after the select element.
  r.Caret(1, 0, r.content->GetLineAt(1)->GetElementAt(0)->GetLength());
  ASSERT_TRUE(r.engine.OnChar("y"));
  const CLineObj* line = r.content->GetLineAt(1);
  ASSERT_EQ(line->GetElementCount(), 4);
  EXPECT_EQ(line->GetElementAt(1)->GetText(), "y");
  EXPECT_EQ(line->GetElementAt(1)->GetTextKind(), E_TEXT_NORMAL);
  // A backslash arrives as one backslash.
  ASSERT_TRUE(r.engine.OnChar("\\"));
  EXPECT_EQ(line->GetElementAt(1)->GetText(), "y\\");
}

TEST(Typing, AFixStyleDocumentTakesTextInFillInElementsOnly) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_NORMAL, "plain"), r.Text(E_TEXT_COMMENT, "fill")});
  r.Ready();
  r.engine.fixStyle = 1;
  r.Caret(0, 0, 2);
  EXPECT_FALSE(r.engine.OnChar("x"));
  r.Caret(0, 1, 2);
  EXPECT_TRUE(r.engine.OnChar("x"));
  EXPECT_EQ(r.Texts(), "plain|{fxill}");  // the prompt shows its text in braces
  EXPECT_EQ(r.content->GetLineAt(0)->GetElementCount(), 3);
}

TEST(Typing, EnterSplitsOrOpensLinesKeepingParagraphProperties) {
  EditingRecord r;
  CLineObj* line = r.Line({r.Text(E_TEXT_NORMAL, "abcd")});
  line->alignment = 1;
  r.Ready();
  r.Caret(0, 0, 2);
  EXPECT_EQ(r.engine.OnKeyReturn(), 0);
  EXPECT_EQ(r.Texts(), "ab/cd");
  EXPECT_EQ(r.content->GetLineAt(1)->alignment, 1);
  EXPECT_EQ(r.Where(), std::make_tuple(1, 0, 0));
  r.Caret(1, 0, 2);
  r.engine.OnKeyReturn();
  EXPECT_EQ(r.Texts(), "ab/cd/");
  EXPECT_EQ(r.Where(), std::make_tuple(2, 0, 0));
  r.Caret(0, 0, 0);
  r.engine.OnKeyReturn();
  EXPECT_EQ(r.Texts(), "/ab/cd/");
  r.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_EQ(r.engine.OnKeyReturn(), DOCMODE_READONLY);
  EXPECT_EQ(r.Texts(), "/ab/cd/");
}

TEST(Deletion, DeleteFollowsTheModeAndTheElementKinds) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_MICRO_FIELD, "mm"), r.Text(E_TEXT_NORMAL, "x")});
  r.Line({r.Text(E_TEXT_FIX, "ff"), r.Text(E_TEXT_NORMAL, "y")});
  r.Line({r.Text(E_TEXT_NORMAL, "ab")});
  r.Line({CreateFieldElement(FET_PAGEBREAK, -1)});
  r.Ready();
  const std::string before = r.Texts();
  r.Caret(0, 0, 1);  // before the micro field's last character, record editing: nothing
  EXPECT_FALSE(r.engine.OnKeyDelete());
  r.Caret(2, 0, 2);  // the end of a line followed by a page-break line: nothing
  EXPECT_FALSE(r.engine.OnKeyDelete());
  EXPECT_EQ(r.Texts(), before);
  r.engine.SetDocMode(DOCMODE_DESIGN);
  r.Caret(1, 0, 1);
  EXPECT_TRUE(r.engine.OnKeyDelete());
  EXPECT_EQ(r.content->GetLineAt(1)->GetElementAt(0)->GetText(), "f");
  r.engine.SetDocMode(DOCMODE_EDIT);
  r.Caret(2, 0, 1);
  EXPECT_TRUE(r.engine.OnKeyDelete());
  EXPECT_EQ(r.content->GetLineAt(2)->GetElementAt(0)->GetText(), "a");
  // Undo brings the character back.
  r.engine.Undo();
  EXPECT_EQ(r.content->GetLineAt(2)->GetElementAt(0)->GetText(), "ab");
}

TEST(Deletion, BackspaceJoinsLinesAndDeleteJoinsTheNext) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_NORMAL, "ab")});
  r.Line({r.Text(E_TEXT_NORMAL, "cd")});
  r.Line({r.Text(E_TEXT_NORMAL, "ef")});
  r.Ready();
  r.Caret(1, 0, 0);
  ASSERT_TRUE(r.engine.OnKeyBackspace());
  EXPECT_EQ(r.Texts(), "ab|cd/ef");
  EXPECT_EQ(r.Where(), std::make_tuple(0, 0, 2));
  r.Caret(0, 1, 2);
  ASSERT_TRUE(r.engine.OnKeyDelete());
  EXPECT_EQ(r.Texts(), "ab|cd|ef");
  r.Caret(0, 2, 2);
  ASSERT_TRUE(r.engine.OnKeyBackspace());
  EXPECT_EQ(r.Texts(), "ab|cd|e");
}

// A line's break selected alone (a Ctrl+click selects the element under the pointer) is not taken away as an
// element: Delete joins the next line, as at the line's end, and every line keeps its break.
TEST(Deletion, DeleteOfASelectedLineBreakJoinsTheNextLine) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_NORMAL, "ab")});
  r.Line({});
  r.Line({r.Text(E_TEXT_NORMAL, "cd")});
  r.Ready();
  const auto selectBreak = [&r](int line) {
    const int element = r.content->GetLineAt(line)->GetElementCount() - 1;
    r.Caret(line, element, 0);
    CCursorPos start, end;
    r.engine.GetCaretPos(start);
    end = start;
    end.charpos = 1;
    r.content->SetSelection(start, end);
  };
  const auto everyLineEnds = [&r] {
    for (int i = 0; i < r.content->GetLineCount(); ++i) {
      if (!r.content->GetLineAt(i)->EndsWithLineBreak()) return false;
    }
    return true;
  };
  selectBreak(1);
  ASSERT_TRUE(r.engine.OnKeyDelete());
  EXPECT_EQ(r.Texts(), "ab/cd");
  EXPECT_TRUE(everyLineEnds());
  ASSERT_NE(r.engine.GetCurrentElement(), nullptr);
  selectBreak(0);
  ASSERT_TRUE(r.engine.OnKeyDelete());
  EXPECT_EQ(r.Texts(), "ab|cd");
  EXPECT_TRUE(everyLineEnds());
  EXPECT_EQ(r.Where(), std::make_tuple(0, 0, 2));
}

TEST(Deletion, BackspaceBelowATableMovesIntoTheTable) {
  EditingRecord r;
  auto* tableLine = new CLineObj(r.body);
  r.content->AppendLine(tableLine);
  auto* table = new CTableObj(r.body);
  tableLine->SetTable(table);
  table->CreateGrid(1, 2, 100);
  tableLine->AppendElement(new CLineBreakField());
  r.Line({r.Text(E_TEXT_NORMAL, "below")});
  r.Ready();
  tableLine->CalcLayout(r.engine.GetMeasureDC());
  r.Caret(1, 0, 0);
  ASSERT_TRUE(r.engine.OnKeyBackspace());
  EXPECT_EQ(r.content->GetLineCount(), 2);
  EXPECT_TRUE(CEditEngine::IsInsideCell(r.engine.GetCurrentElement(), table->GetCellAt(1)));
}

TEST(Deletion, AWholeFixedTextIsNotDeletedInRecordEditing) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_FIX, "fixed"), r.Text(E_TEXT_NORMAL, "tail")});
  r.Ready();
  CCursorPos start = r.content->GetLineAt(0)->GetElementPos(r.content->GetLineAt(0)->GetElementAt(0));
  CCursorPos end = start;
  start.charpos = 0;
  end.charpos = 5;
  r.content->SetSelection(start, end);
  EXPECT_FALSE(r.engine.DeleteSelection());
  EXPECT_FALSE(r.content->HasSelection());
  EXPECT_EQ(r.Texts(), "fixed|tail");
  // Part of a plain text element goes.
  CCursorPos from = r.content->GetLineAt(0)->GetElementPos(r.content->GetLineAt(0)->GetElementAt(1));
  CCursorPos to = from;
  from.charpos = 1;
  to.charpos = 3;
  r.content->SetSelection(from, to);
  EXPECT_TRUE(r.engine.DeleteSelection());
  EXPECT_EQ(r.Texts(), "fixed|tl");
}

// Shift-extension inside one element: a chosen or filled value is taken whole unless the selection starts inside
// it and stops short of its end; in the read-only modes it goes character by character.
TEST(CaretMovement, ShiftExtensionTakesChosenValuesWhole) {
  struct Case {
    int kind, mode, caretAt;
    int wantStart, wantEnd;  // wantEnd -1: the element's length
  };
  const Case cases[] = {
      {E_TEXT_SINGLE, DOCMODE_EDIT, 0, 0, -1},     {E_TEXT_MULTY, DOCMODE_EDIT, 0, 0, -1},
      {E_TEXT_HAVENO, DOCMODE_DESIGN, 0, 0, -1},   {E_TEXT_COMMENT, DOCMODE_EDIT, 0, 0, -1},
      {E_TEXT_HYPERLINK, DOCMODE_EDIT, 0, 0, -1},  {E_TEXT_FORMAT, DOCMODE_EDIT, 0, 0, -1},
      {E_TEXT_SINGLE, DOCMODE_EDIT, 2, 2, 3},      {E_TEXT_SINGLE, DOCMODE_READONLY, 0, 0, 1},
      {E_TEXT_SINGLE, DOCMODE_CLEAN, 0, 0, 1},     {E_TEXT_NORMAL, DOCMODE_EDIT, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode << " from " << c.caretAt);
    EditingRecord r;
    r.Line({r.Text(c.kind, "abcd"), r.Text(E_TEXT_NORMAL, "z")});
    r.Ready();
    r.engine.SetDocMode(c.mode);
    r.Caret(0, 0, c.caretAt);
    ASSERT_TRUE(r.engine.MoveRight(true));
    const int length = r.content->GetLineAt(0)->GetElementAt(0)->GetLength();
    const int wantEnd = c.wantEnd < 0 ? length : c.wantEnd;
    CCursorPos start, end;
    r.content->GetSelection(start, end);
    EXPECT_EQ(std::make_tuple(start.elem, start.charpos, end.elem, end.charpos),
              std::make_tuple(0, c.wantStart, 0, wantEnd));
    // The caret stands at the moving end, the anchor at the other.
    EXPECT_EQ(r.Where(), std::make_tuple(0, 0, wantEnd));
    EXPECT_EQ(r.content->GetCaretPos().charpos, c.wantStart);
  }
}

// Inside plain text a revision's run is taken whole: the moving end goes to the run's edge on its side.
TEST(CaretMovement, ShiftExtensionTakesARevisionRunWhole) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_NORMAL, "x"), r.Text(E_TEXT_NORMAL, "a\\revisal-1 bcd\\revisal0 ef")});
  r.Ready();
  r.Caret(0, 1, 1);
  ASSERT_TRUE(r.engine.MoveRight(true));
  CCursorPos start, end;
  r.content->GetSelection(start, end);
  EXPECT_EQ(std::make_tuple(start.charpos, end.charpos), std::make_tuple(1, 4));
  EXPECT_EQ(r.Where(), std::make_tuple(0, 1, 4));
  // One more step leaves the run: character by character again.
  ASSERT_TRUE(r.engine.MoveRight(true));
  r.content->GetSelection(start, end);
  EXPECT_EQ(std::make_tuple(start.charpos, end.charpos), std::make_tuple(1, 5));

  // Backwards from after the run: the start goes to the run's first character, and a start at the element's
  // position 0 stands at the end of the element before.
  EditingRecord b;
  b.Line({b.Text(E_TEXT_NORMAL, "x"), b.Text(E_TEXT_NORMAL, "\\revisal-1 bcd\\revisal0 ef")});
  b.Ready();
  b.Caret(0, 1, 3);
  ASSERT_TRUE(b.engine.MoveLeft(true));
  b.content->GetSelection(start, end);
  EXPECT_EQ(std::make_tuple(start.elem, start.charpos, end.elem, end.charpos), std::make_tuple(0, 1, 1, 3));
  EXPECT_EQ(b.Where(), std::make_tuple(0, 0, 1));
}

// Across elements the ends take whole every element that is not plain text or a title locator, and a start at an
// element's end begins at the next element.
TEST(CaretMovement, ShiftExtensionAcrossElementsTakesValuesWhole) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_SINGLE, "abc"), r.Text(E_TEXT_NORMAL, "de"), r.Text(E_TEXT_MULTY, "fg")});
  r.Ready();
  const int multyLength = r.content->GetLineAt(0)->GetElementAt(2)->GetLength();
  r.Caret(0, 0, 2);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(r.engine.MoveRight(true));  // one character into the third element
  CCursorPos start, end;
  r.content->GetSelection(start, end);
  EXPECT_EQ(std::make_tuple(start.elem, start.charpos, end.elem, end.charpos),
            std::make_tuple(0, 0, 2, multyLength));

  EditingRecord t;
  t.Line({t.Text(E_TEXT_NORMAL, "ab"), t.Text(E_TEXT_BLOCK, "cd")});
  t.Ready();
  t.Caret(0, 0, 2);
  ASSERT_TRUE(t.engine.MoveRight(true));
  t.content->GetSelection(start, end);
  EXPECT_EQ(std::make_tuple(start.elem, start.charpos, end.elem, end.charpos), std::make_tuple(1, 0, 1, 1));
}

// Switching into or out of a read-only mode shows the record as that mode shows it at once: a chosen value
// loses its braces in the read-only view and gets them back for editing, deleted text vanishes from the clean
// view, and the steps made before cannot be undone across the switch.
TEST(DocumentModes, SwitchingReadOnlyModesRebuildsTheShownTextAndForgetsTheSteps) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_SINGLE, "abc"), r.Text(E_TEXT_NORMAL, "x\\revisal-1 del\\revisal0 y")});
  r.Ready();
  r.body->AddRevision(1, 1, "Doctor", "D01", "2024-05-06 07:08:09", "ward-pc", 99);
  CFieldElement* chosen = r.content->GetLineAt(0)->GetElementAt(0);
  CFieldElement* revised = r.content->GetLineAt(0)->GetElementAt(1);
  r.Caret(0, 1, 1);
  ASSERT_TRUE(r.engine.InsertText("q"));
  ASSERT_TRUE(r.engine.CanUndo());
  const std::string editable = chosen->GetText();
  EXPECT_EQ(editable, "{abc}");
  r.engine.SetDocumentMode(DOCMODE_CLEAN);
  EXPECT_EQ(chosen->GetText(), "abc");
  EXPECT_EQ(revised->GetText(), "xqy");
  EXPECT_FALSE(r.engine.CanUndo());
  // Saved in the read-only view, the value is stored as it is and opens for editing with one pair of braces.
  const std::string stored = WriteNativeText(r.engine);
  EXPECT_NE(stored.find(">abc</c>"), std::string::npos);
  EXPECT_EQ(stored.find("{abc}"), std::string::npos);
  r.engine.SetDocumentMode(DOCMODE_READONLY);
  EXPECT_EQ(chosen->GetText(), "abc");
  r.engine.SetDocumentMode(DOCMODE_EDIT);
  EXPECT_EQ(chosen->GetText(), editable);
  EXPECT_EQ(revised->GetText(), "xqdely");
  EXPECT_EQ(WriteNativeText(r.engine), stored);
}

// The host's mode numbers go through the same switch.
TEST(DocumentModes, TheHostsReadOnlyModeStoresValuesWithoutBraces) {
  EditingRecord r;
  r.Line({r.Text(E_TEXT_SINGLE, "abc"), r.Text(E_TEXT_COMMENT, "tip")});
  r.AddLine(r.body->GetFooter(), {r.Text(E_TEXT_MULTY, "in the footer")});
  r.Ready();
  r.Caret(0, 0, 0);
  const std::string editing = WriteNativeText(r.engine);
  for (int host : {2, 3, 1, 4, 2}) {
    SCOPED_TRACE(host);
    r.engine.SetHostDocMode(host);
    EXPECT_EQ(WriteNativeText(r.engine), editing);
  }
}

// Delete before a fill-in element's closing brace takes nothing: the prompt, choice or format keeps its braces and
// reopens as saved; a plain text, and in the design mode a fixed text, loses its last character.
TEST(Editing, DeleteNeverTakesAFillInElementsClosingBrace) {
  struct Case {
    int kind;
    int mode;
    bool deletes;
  };
  const Case cases[] = {{E_TEXT_COMMENT, DOCMODE_EDIT, false},  {E_TEXT_COMMENT, DOCMODE_DESIGN, false},
                        {E_TEXT_SINGLE, DOCMODE_EDIT, false},   {E_TEXT_FORMAT, DOCMODE_EDIT, false},
                        {E_TEXT_NORMAL, DOCMODE_EDIT, true},    {E_TEXT_FIX, DOCMODE_DESIGN, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " mode " + std::to_string(c.mode));
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.SetDocMode(c.mode);
    ASSERT_TRUE(engine.OnChar("a"));
    ASSERT_TRUE(engine.InsertTextElement(c.kind));
    CFieldElement* element = engine.GetCurrentElement();
    const std::string shown = element->GetText();
    int last = element->GetLength();
    element->StepChar(last, -1, last);
    engine.SetCurrentElement(element, last);
    const std::string before = WriteNativeText(engine);
    engine.OnKeyDelete();
    const std::string after = WriteNativeText(engine);
    if (c.deletes) {
      EXPECT_NE(after, before);
      EXPECT_EQ(element->GetText(), shown.substr(0, static_cast<size_t>(last)));
    } else {
      EXPECT_EQ(after, before);
      EXPECT_EQ(element->GetText(), shown);
    }
    CEditWndBase other;
    CEditEngine reopened(&other);
    ASSERT_TRUE(reopened.OpenNative(after));
    reopened.SetDocMode(c.mode);
    EXPECT_EQ(WriteNativeText(reopened), after);
  }
}

// A micro field shows its item's value: nothing is typed inside it, also in the design mode; typed at its end the
// text goes beside it. The record reopens as saved either way.
TEST(Editing, NothingIsTypedInsideAMicroField) {
  for (const int mode : {DOCMODE_EDIT, DOCMODE_DESIGN}) {
    SCOPED_TRACE(mode);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.GetCurrentDocument()->SetMicroField("bed", "12");
    ASSERT_TRUE(engine.InsertField("bed", "", 0, 1, 1));
    engine.SetDocMode(mode);
    CFieldElement* micro = engine.GetCurrentElement();
    ASSERT_EQ(micro->GetTextKind(), E_TEXT_MICRO_FIELD);
    const std::string before = WriteNativeText(engine);
    engine.SetCurrentElement(micro, 2);
    EXPECT_FALSE(engine.OnChar("q"));
    EXPECT_EQ(WriteNativeText(engine), before);
    engine.SetCurrentElement(micro, micro->GetLength());
    EXPECT_TRUE(engine.OnChar("q"));
    const std::string after = WriteNativeText(engine);
    EXPECT_NE(after.find(">q</c>"), std::string::npos) << after;
    CEditWndBase other;
    CEditEngine reopened(&other);
    ASSERT_TRUE(reopened.OpenNative(after));
    reopened.SetDocMode(mode);
    EXPECT_EQ(WriteNativeText(reopened), after);
  }
}

// Enter at the very start of a table that opens the record puts an empty line above the table, where the text
// typed next goes; its cell is left as it was. Undo gives back the bytes of before.
TEST(Typing, EnterAtTheStartOfATableThatOpensTheRecordOpensALineAboveIt) {
  CEditWndBase buildWindow;
  CEditEngine build(&buildWindow);
  build.LoadBuiltInTemplate();
  ASSERT_TRUE(build.InsertTable(2, 2, -1, "t"));
  ASSERT_TRUE(build.InsertText("c1"));
  CEditWndBase window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.OpenNative(WriteNativeText(build)));
  const std::string before = WriteNativeText(engine);
  CSectionObj* content = engine.GetCurrentDocument()->GetContent();
  CTableObj* table = content->GetLineAt(0)->GetTable();
  ASSERT_NE(table, nullptr);
  engine.SetCurrentElement(table->GetFirstElement(), 0);
  engine.OnKeyReturn();
  ASSERT_TRUE(engine.InsertText("x"));
  const std::string after = WriteNativeText(engine);
  EXPECT_EQ(table->GetCellAt(0)->GetLineCount(), 1);
  const size_t typed = after.find(">x</c></p>\n<table");
  EXPECT_NE(typed, std::string::npos) << after;
  EXPECT_NE(after.find(">c1</c></p>\n</cell>"), std::string::npos) << after;
  CEditWndBase other;
  CEditEngine reopened(&other);
  ASSERT_TRUE(reopened.OpenNative(after));
  EXPECT_EQ(WriteNativeText(reopened), after);
  while (engine.CanUndo()) engine.Undo();
  EXPECT_EQ(WriteNativeText(engine), before);
  while (engine.CanRedo()) engine.Redo();
  EXPECT_EQ(WriteNativeText(engine), after);
}

// Backspace after a field that stands alone on its line (a page break, a date) takes the field away and leaves the
// line an empty plain text, as a line always holds: it is stored so, and undo gives back the bytes of before.
TEST(Deletion, BackspaceAfterALoneFieldLeavesAnEmptyPlainText) {
  for (const int kind : {FET_PAGEBREAK, FET_DATETIME}) {
    SCOPED_TRACE(kind);
    EditingRecord r;
    r.Line({r.Text(E_TEXT_NORMAL, "above")});
    r.Line({CreateFieldElement(kind, -1)});
    r.Line({r.Text(E_TEXT_NORMAL, "below")});
    r.Ready();
    r.Caret(1, 0, 1);
    const std::string before = WriteNativeText(r.engine);
    ASSERT_TRUE(r.engine.OnKeyBackspace());
    const std::string after = WriteNativeText(r.engine);
    EXPECT_EQ(after.find("<p props=\"\"></p>"), std::string::npos) << after;
    const CLineObj* line = r.content->GetLineAt(1);
    ASSERT_EQ(line->GetElementCount(), 2);
    EXPECT_TRUE(line->IsEmpty());
    EXPECT_EQ(r.engine.GetCurrentElement(), line->GetElementAt(0));
    CEditWndBase other;
    CEditEngine reopened(&other);
    ASSERT_TRUE(reopened.OpenNative(after));
    EXPECT_EQ(WriteNativeText(reopened), after);
    r.engine.Undo();
    EXPECT_EQ(WriteNativeText(r.engine), before);
    r.engine.Redo();
    EXPECT_EQ(WriteNativeText(r.engine), after);
  }
}

// A selection whose end or start stands on the second byte of a character (a caret left behind by a change of
// the text) is copied with the whole character: the copy and its paste never hold half a character.
TEST(Editing, ACopyNeverCutsACharacter) {
  const std::string text = "a\xD6\xD0\xCE\xC4" "b";  // a中文b
  struct Case {
    int from, to;
    const char* copied;
  };
  const Case cases[] = {{0, 2, "a\xD6\xD0"}, {2, 5, "\xD6\xD0\xCE\xC4"}, {4, 6, "\xCE\xC4" "b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.InsertText(text));
    CSectionObj* section = engine.GetActiveSection();
    CCursorPos from(0, -1, -1, 0, c.from, -1), to(0, -1, -1, 0, c.to, -1);
    section->SetSelection(from, to);
    CByteBuffer copied;
    ASSERT_TRUE(engine.WriteSelection(copied, 1));
    const std::string written = copied.ToString();
    EXPECT_NE(written.find(std::string("<c props=\"text-type:text\">") + c.copied + "</c>"), std::string::npos)
        << written;
  }
}
