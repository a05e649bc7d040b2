/*
 * Puts small documents together in memory, pastes text into them through CEditEngine::Paste, and
 * compares the outcome with what the engine then writes or with the line texts. PasteRecord builds
 * its document by hand, line by line, and keeps the messages shown. The remaining tests load the
 * built-in template and edit it with typing, undo and redo. Tagged fragments go in with mode 0 and
 * plain text with mode 1. The caret has to be set before a paste, because it decides where the
 * text lands and whether the paste is refused.
 */
#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"
#include "structured/engine/FormatRecords.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/ImageField.h"
#include "platform/win/Folders.h"

#include <fstream>

using namespace structured;
using namespace structured::test;

namespace {

// A window that keeps the messages shown.
class MessageWindow : public CEditWndBase {
 public:
  // Keeps the messages in the order shown, so a test can check both the wording and that no second
  // message followed.
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

class PasteRecord {
 public:
  // The body is handed to the engine before its content section is created. The fixture holds body
  // and content as plain pointers and does not delete them itself.
  PasteRecord() : engine(&window) {
    body = new CDocBody(&engine, &window, CPageSetting("A4"));
    engine.AddDocument(body);
    content = body->CreateContentSection();
  }

  // Appends one line built from pairs of element kind and text. The elements go in first and the
  // break last, and Texts() relies on that order. The layout is calculated once the line is
  // complete, so that caret positions can be taken from it.
  CLineObj* Line(std::initializer_list<std::pair<int, std::string>> texts) {
    auto* line = new CLineObj(body);
    content->AppendLine(line);
    for (const auto& [kind, text] : texts) {
      CFieldElement* element = CreateFieldElement(FET_TEXT, kind);
      line->AppendElement(element);
      int at = 0;
      // An empty text leaves the element in the line with nothing in it, which Texts() then passes
      // over.
      if (!text.empty()) element->InsertText(text, at, false, true);
      static_cast<CTextElement*>(element)->UpdateText(false, true, false, false);
    }
    line->AppendElement(new CLineBreakField());
    line->CalcLayout(engine.GetMeasureDC());
    return line;
  }

  // Takes zero-based line and element indexes and an offset within the element. The engine gets
  // the element first; the position it then reports is given to the content section, so both agree
  // on where the caret is.
  void Caret(int line, int element, int pos) {
    engine.SetCurrentElement(content->GetLineAt(line)->GetElementAt(element), pos);
    CCursorPos caret;
    engine.GetCaretPos(caret);
    content->SetCaretPos(caret, false);
  }

  bool Paste(const std::string& text, int mode) {
    CByteBuffer buffer;
    buffer.Append(text);
    return engine.Paste(buffer, mode);
  }

  // Sums up the content in one string: lines are parted by "/", non-empty elements by "|", and a
  // line with a table becomes "[table]". Elements "ab" and "cd" followed by an empty line give
  // "ab|cd/".
  std::string Texts() const {
    std::string out;
    for (int i = 0; i < content->GetLineCount(); ++i) {
      const CLineObj* line = content->GetLineAt(i);
      if (i > 0) out += "/";
      if (line->GetTable() != nullptr) {
        out += "[table]";
        continue;
      }
      // Stops one short of the count because the last element is the line's break, which is not
      // text.
      for (int e = 0; e + 1 < line->GetElementCount(); ++e) {
        const std::string text = line->GetElementAt(e)->GetText();
        // No bar is written at the very start or straight after a "/", so bars stand only between
        // two texts of one line.
        if (!text.empty()) out += (out.empty() || out.back() == '/' ? "" : "|") + text;
      }
    }
    return out;
  }

  // The window is declared before the engine because members are constructed in that order and the
  // engine is given the window's address.
  MessageWindow window;
  CEditEngine engine;
  CDocBody* body;
  CContentSection* content;
};

}  // namespace

TEST(Paste, ACopiedPartOfAParagraphJoinsTheCaretParagraph) {
  PasteRecord r;
  r.Line({{E_TEXT_NORMAL, "hello"}, {E_TEXT_SINGLE, "s"}});
  r.Line({{E_TEXT_NORMAL, "xy"}});
  CLineObj* first = r.content->GetLineAt(0);
  CCursorPos from = first->GetElementPos(first->GetElementAt(0));
  CCursorPos to = first->GetElementPos(first->GetElementAt(1));
  // The selection starts inside the first element, after "he", and runs to the end of the second,
  // so the copy is "llo" plus the whole single element.
  from.charpos = 2;
  to.charpos = first->GetElementAt(1)->GetLength();
  r.content->SetSelection(from, to);
  CByteBuffer copied;
  ASSERT_TRUE(r.engine.WriteSelection(copied, 1));
  const std::string text = copied.ToString();
  // rfind with position 0 matches only at the very start: the copy must not open with a paragraph
  // tag, since part of a paragraph has to join the caret's line and not start a new one.
  EXPECT_EQ(text.rfind("<p", 0), std::string::npos) << text;
  EXPECT_NE(text.find("text-type:text"), std::string::npos) << text;

  r.Caret(1, 0, 2);
  ASSERT_TRUE(r.Paste(text, 0));
  EXPECT_EQ(r.content->GetLineCount(), 2);
  const CLineObj* target = r.content->GetLineAt(1);
  // At least three elements: the joined text, the single element and the break. "xy" and "llo"
  // have merged into "xyllo".
  ASSERT_GE(target->GetElementCount(), 3);
  EXPECT_EQ(target->GetElementAt(0)->GetText(), "xyllo");
  EXPECT_EQ(target->GetElementAt(1)->GetTextKind(), E_TEXT_SINGLE);
}

TEST(Paste, APlainRunGoesIntoATypedElementButParagraphsDoNot) {
  PasteRecord r;
  r.Line({{E_TEXT_SINGLE, "abc"}});
  CFieldElement* single = r.content->GetLineAt(0)->GetElementAt(0);
  // The length is taken before the paste, so the check is on growth by the two pasted characters
  // and not on a total.
  const int length = single->GetLength();
  r.Caret(0, 0, 1);
  ASSERT_TRUE(r.Paste("<c props=\"text-type:text\">zz</c>", 0));
  EXPECT_EQ(single->GetLength(), length + 2);
  // The caret is put back at offset 1, so the second paste meets the same place and differs in
  // what is pasted: two paragraphs instead of a run.
  r.Caret(0, 0, 1);
  EXPECT_FALSE(r.Paste("one\ntwo\n", 1));
  ASSERT_EQ(r.window.messages.size(), 1u);
  // The expected text is UTF-8 in the source and is converted to code page 936 before it is
  // compared with the message.
  EXPECT_EQ(r.window.messages[0], platform::Utf8ToCp936("不能在格式元素中粘贴其他元素，粘贴不能完成!"));
}

TEST(Paste, TwoParagraphsSplitTheCaretParagraph) {
  PasteRecord r;
  r.Line({{E_TEXT_NORMAL, "abcd"}});
  r.Caret(0, 0, 2);
  ASSERT_TRUE(r.Paste("one\ntwo", 1));
  // The first paragraph joins "ab", the second starts a new line, and the tail "cd" follows it as
  // an element of its own, hence the bar.
  EXPECT_EQ(r.Texts(), "abone/two|cd");
}

TEST(Paste, TablesAreRefusedInCellsAndStandAloneElsewhere) {
  PasteRecord r;
  r.Line({{E_TEXT_NORMAL, "before"}});
  auto* tableLine = new CLineObj(r.body);
  r.content->AppendLine(tableLine);
  auto* table = new CTableObj(r.body);
  tableLine->SetTable(table);
  table->CreateGrid(1, 2, 100);
  tableLine->AppendElement(new CLineBreakField());
  tableLine->CalcLayout(r.engine.GetMeasureDC());
  StoredRecord source;
  source.BuildFull();
  const std::string withTable = WriteNativeText(source.engine);

  // The caret goes into the first cell directly, because Caret() reaches elements of the content's
  // lines but not those inside a table.
  r.engine.SetCurrentElement(table->GetCellAt(0)->GetFirstElement(), 0);
  EXPECT_FALSE(r.Paste(withTable, 0));
  ASSERT_EQ(r.window.messages.size(), 1u);
  EXPECT_EQ(r.window.messages[0], platform::Utf8ToCp936("目前处在表格中，且粘贴的内容含有表格，粘贴不能完成!"));
  EXPECT_EQ(r.content->GetLineCount(), 2);

  r.Caret(0, 0, 6);
  const std::string table2 = "<table props=\"table-column-widths:20mm/20mm; table-row-heights:6mm; cell-counts:2; "
                             "border-width:1; cell-span:0\">\n<cell props=\"left-attach:0; right-attach:1; "
                             "top-attach:0; bottom-attach:1\">\n<p><c>t</c></p>\n</cell>\n</table>\n";
  ASSERT_TRUE(r.Paste(table2, 0));
  // Pasted at the end of "before", the new table takes a line of its own, and an empty line stands
  // between it and the table that was there already.
  EXPECT_EQ(r.Texts(), "before/[table]//[table]");
}

TEST(Paste, RefusedInReadOnlyModesAndFixedDocuments) {
  PasteRecord r;
  r.Line({{E_TEXT_NORMAL, "abc"}});
  r.Caret(0, 0, 1);
  r.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(r.Paste("x", 1));
  // Each restriction is lifted before the next is set, so every refusal has a single cause. The
  // final checks show that the text is untouched and that these refusals are silent.
  r.engine.SetDocMode(DOCMODE_EDIT);
  r.engine.fixStyle = 1;
  EXPECT_FALSE(r.Paste("x", 1));
  r.engine.fixStyle = 0;
  r.content->GetLineAt(0)->readOnly = 1;
  EXPECT_FALSE(r.Paste("x", 1));
  EXPECT_EQ(r.Texts(), "abc");
  EXPECT_TRUE(r.window.messages.empty());
}

TEST(Paste, MovedElementsAreMarkedWithTheCurrentRevision) {
  PasteRecord r;
  r.Line({{E_TEXT_NORMAL, "abc"}});
  r.body->AddRevision(3, 1, "Doctor", "D01", "2024-05-06 07:08:09", "pc", 0);
  r.Caret(0, 0, 3);
  ASSERT_TRUE(r.Paste("<p><c props=\"text-type:single\">s</c></p>\n<p><c>n</c></p>\n", 0));
  const CLineObj* line = r.content->GetLineAt(0);
  CFieldElement* moved = nullptr;
  // The element is looked up by kind, so the test does not depend on how the paste divides the
  // caret's line into elements.
  for (int e = 0; e < line->GetElementCount(); ++e) {
    if (line->GetElementAt(e)->GetTextKind() == E_TEXT_SINGLE) moved = line->GetElementAt(e);
  }
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->insertRevision, 3);
  // The second paragraph lands on a new line, and its element must carry the same mark as the one
  // that joined the caret's line.
  EXPECT_EQ(r.content->GetLineAt(1)->GetElementAt(0)->insertRevision, 3);
}

TEST(Paste, DesktopTextAfterTypedTextBecomesTextOfTheCaretElement) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  ASSERT_TRUE(engine.OnChar("a"));
  ASSERT_TRUE(engine.OnChar("b"));
  CFieldElement* typed = engine.GetCurrentElement();
  CByteBuffer text;
  text.Append(std::string("pasted words"));
  ASSERT_TRUE(engine.Paste(text, 1));
  EXPECT_EQ(typed->GetText(), "abpasted words");
  // The paste extends the typed element instead of adding another, and the caret ends behind the
  // text: 2 typed characters plus 12 pasted give 14.
  EXPECT_EQ(engine.GetCurrentElement(), typed);
  EXPECT_EQ(engine.GetCaretCharPos(), 14);
}

TEST(Paste, DesktopTextGoesIntoAnEmptyNewDocumentAndIntoTheMiddleOfAWord) {
  struct Case {
    const char* typed;
    int caretFromEnd;
    const char* expected;
  };
  // The cases cover an empty document, the middle of a word (two steps left from the end of
  // "abcd") and its start (two steps left from the end of "ab").
  for (const Case& each : {Case{"", 0, "pasted"}, Case{"abcd", 2, "abpastedcd"}, Case{"ab", 2, "pastedab"}}) {
    SCOPED_TRACE(each.typed);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    if (*each.typed != '\0') {
      ASSERT_TRUE(engine.InsertText(each.typed));
    }
    for (int i = 0; i < each.caretFromEnd; ++i) engine.MoveLeft(false);
    CByteBuffer text;
    text.Append(std::string("pasted"));
    ASSERT_TRUE(engine.Paste(text, 1));
    // The ">" and "<" around the expected text make sure that it is the whole content of one
    // element. Text split over two elements would not match.
    EXPECT_NE(WriteNativeText(engine).find(std::string(">") + each.expected + "<"), std::string::npos)
        << WriteNativeText(engine);
  }
}

// After an undo the caret may stand on the line's break: a paste, or a picked keyword phrase (which pastes its
// stored text), still goes before the break, is stored, and reopens as stored.
TEST(Paste, APasteAfterAnUndoGoesBeforeTheLinesBreak) {
  const std::string fragments[] = {
      "<p><c props=\"text-type:single\">s1</c></p>\n",
      "<p><c>t1</c><c props=\"text-type:single\">s2</c></p>\n",
  };
  for (const std::string& fragment : fragments) {
    SCOPED_TRACE(fragment);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.OnChar("a"));
    ASSERT_TRUE(engine.OnChar("b"));
    CByteBuffer buffer;
    buffer.Append(fragment);
    ASSERT_TRUE(engine.Paste(buffer, 0));
    const std::string once = WriteNativeText(engine);
    ASSERT_NE(once.find("s"), std::string::npos);
    engine.Undo();
    // This shows that the undo changed something. The comparison after the second paste is the
    // stricter one: the same fragment must give exactly the text of the first paste.
    ASSERT_NE(WriteNativeText(engine), once);
    ASSERT_TRUE(engine.Paste(buffer, 0));
    EXPECT_EQ(WriteNativeText(engine), once);
    // Save, open and save again.
    CEditWndBase other;
    CEditEngine reopened(&other);
    ASSERT_TRUE(reopened.OpenNative(WriteNativeText(engine)));
    EXPECT_EQ(WriteNativeText(reopened), once);
  }
}

// A picture that a revision inserted is copied without that revision's mark, as copied text is: its paste
// elsewhere is not credited to the first writer.
TEST(Paste, ACopiedPictureLeavesItsRevisionOut) {
  // A 2 x 1 picture, 24 bits.
  std::string bmp = "BM";
  // Writes the value lowest byte first, as the BMP format requires, whatever the byte order of the
  // machine.
  auto put32 = [&bmp](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&bmp](unsigned v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>((v >> 8) & 0xFF);
  };
  // The file size is 62: 14 bytes of file header, 40 of picture header and 8 of pixels. The pixels
  // therefore start at 54, which is written two calls further on.
  put32(14 + 40 + 8);
  put32(0);
  put32(14 + 40);
  put32(40);
  put32(2);
  put32(1);
  put16(1);
  put16(24);
  put32(0);
  put32(8);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  // Two pixels of 3 bytes make 6, and BMP rows are padded to a multiple of 4, so the row takes 8.
  // The length is passed explicitly because the zero bytes would otherwise end the string early.
  bmp += std::string("\x10\x20\x30\x40\x50\x60\0\0", 8);

  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  const std::string path = platform::TempFolder() + "/paste-picture.bmp";
  {
    // The inner block closes the stream, so the bytes are on disk before the engine opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out << bmp;
  }
  ASSERT_TRUE(engine.InsertImageFile(path, true));
  auto* picture = dynamic_cast<CImageField*>(engine.GetCurrentElement());
  ASSERT_NE(picture, nullptr);
  engine.GetCurrentDocument()->AddRevision(1, 1, "Doctor", "D01", "2024-05-06 07:08:09", "ward-pc", 0);
  // The mark is set by hand because the picture was inserted before the revision was added. The
  // check on the stored text confirms that a mark is written at all, so its absence from the copy
  // means something.
  picture->insertRevision = 1;
  const std::string stored = WriteNativeText(engine);
  ASSERT_NE(stored.find("revisal=\"+1\""), std::string::npos) << stored;
  CSectionObj* content = engine.GetCurrentDocument()->GetContent();
  CCursorPos start = picture->GetElementPos();
  // The picture is selected as a single character position, from 0 to 1.
  start.charpos = 0;
  CCursorPos end = start;
  end.charpos = 1;
  content->SetSelection(start, end);
  CByteBuffer copy;
  ASSERT_TRUE(engine.WriteSelection(copy, 1));
  // Finding the image tag first rules out that the mark is missing merely because nothing was
  // copied.
  EXPECT_NE(copy.ToString().find("<image "), std::string::npos);
  EXPECT_EQ(copy.ToString().find("revisal"), std::string::npos) << copy.ToString();

  CEditWndBase other;
  CEditEngine target(&other);
  target.LoadBuiltInTemplate();
  ASSERT_TRUE(target.Paste(copy, 0));
  const std::string pasted = WriteNativeText(target);
  EXPECT_NE(pasted.find("<image "), std::string::npos) << pasted;
  EXPECT_EQ(pasted.find("revisal"), std::string::npos) << pasted;
}

// In record editing nothing is pasted inside a format, fixed or title element: elements are refused with the
// message that says so, a plain run without one; the record stays as it was.
TEST(Paste, InsideAFormatElementElementsAreRefusedWithTheirMessage) {
  for (const int kind : {E_TEXT_FORMAT, E_TEXT_FIX}) {
    SCOPED_TRACE(kind);
    // A fresh record for each kind starts with no messages, so the counts below belong to this
    // kind alone.
    PasteRecord r;
    r.Line({{E_TEXT_NORMAL, "ab"}, {kind, "{123}"}});
    // Offset 2 lies inside "{123}", between "1" and "2", and not at an edge of the element.
    r.Caret(0, 1, 2);
    const std::string before = WriteNativeText(r.engine);
    EXPECT_FALSE(r.Paste("<p><c props=\"text-type:single\">s</c></p>\n", 0));
    ASSERT_EQ(r.window.messages.size(), 1u);
    EXPECT_EQ(r.window.messages[0], platform::Utf8ToCp936("不能在格式元素中粘贴其他元素，粘贴不能完成!"));
    EXPECT_FALSE(r.Paste("x", 1));
    EXPECT_EQ(r.window.messages.size(), 1u);
    EXPECT_EQ(WriteNativeText(r.engine), before);
  }
}

// A keyword shows its name, never text of its own: a plain run pasted inside it is refused, one pasted at the
// line's start before it goes into a text element of its own; either way the record reopens as saved.
TEST(Paste, APlainRunNeverGoesIntoAKeyword) {
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.InsertTextElement(E_TEXT_HYPERLINK));
    CFieldElement* keyword = engine.GetCurrentElement();
    ASSERT_EQ(keyword->GetTextKind(), E_TEXT_HYPERLINK);
    // The keyword has to be the first element, so that offset 0 in it is also the start of the
    // line.
    ASSERT_EQ(keyword->GetLine()->IndexOfElement(keyword), 0);
    engine.SetCurrentElement(keyword, atStart ? 0 : 2);
    const std::string before = WriteNativeText(engine);
    CByteBuffer text;
    text.Append(std::string("xy"));
    // The expected result is the case itself: true at the line's start, false inside the keyword.
    EXPECT_EQ(engine.Paste(text, 1), atStart);
    const std::string after = WriteNativeText(engine);
    if (atStart) {
      // The pasted run must be closed before the keyword's tag opens, which shows that it has an
      // element of its own.
      EXPECT_NE(after.find(">xy</c><c props=\"text-type:hyperlink"), std::string::npos) << after;
    } else {
      EXPECT_EQ(after, before);
    }
    CEditWndBase other;
    CEditEngine reopened(&other);
    ASSERT_TRUE(reopened.OpenNative(after));
    EXPECT_EQ(WriteNativeText(reopened), after);
    if (atStart) {
      engine.Undo();
      // Undo has to remove the new element together with its text, or the stored record would
      // differ.
      EXPECT_EQ(WriteNativeText(engine), before);
    }
  }
}

TEST(PasteUndo, AnEmptyLineThatTakesThePastedParagraphsPropertiesGetsThemBackByUndoAndAgainByRedo) {
  struct Case {
    const char* name;
    std::string text;
    int mode;
  };
  const Case cases[] = {
      {"plain lines", "one\r\ntwo", 1},
      {"a phrase", "<p props=\"text-align:left; margin-left:0\"><c props=\"text-type:normal\" >phrase</c></p>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.InsertText("first");
    engine.OnKeyReturn();
    ParaFormatRec right;
    right.mask = 0x1;
    right.value = 2;
    engine.ApplyParaFormat(right);
    ParaFormatRec margin;
    margin.mask = 0x8;
    margin.value = 5;
    // Both formats are applied to the empty second line before its state is stored, so the undo
    // has two properties to give back.
    engine.ApplyParaFormat(margin);
    const std::string before = WriteNativeText(engine);
    CByteBuffer buffer;
    buffer.Append(c.text);
    // The paste is opened as a user action of its own, because the undo below must take back the
    // paste and leave the two formats in place.
    engine.StartUserAction();
    ASSERT_TRUE(engine.Paste(buffer, c.mode));
    const std::string after = WriteNativeText(engine);
    ASSERT_NE(after, before);
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), before);
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), after);
  }
}

// An empty line takes the paragraph format of the first pasted paragraph; undo gives the line its own back.
TEST(Paste, UndoOfAPasteOnAnEmptyLineGivesTheLineItsOwnFormatBack) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  ASSERT_TRUE(engine.OnChar("a"));
  engine.OnKeyReturn();
  const std::string before = WriteNativeText(engine);
  CByteBuffer buffer;
  // The three paragraph properties are looked for after the paste in the same order and spelling,
  // so they must have been taken over together by the empty line.
  buffer.Append("<p props=\"text-align:right; line-height:20; margin-left:30\"><c>pasted</c></p>\n");
  ASSERT_TRUE(engine.Paste(buffer, 0));
  const std::string after = WriteNativeText(engine);
  ASSERT_NE(after.find("text-align:right; line-height:20; margin-left:30"), std::string::npos) << after;
  engine.Undo();
  // The stored state was taken after the return key, so the undo must leave the empty second line
  // in place and not go back past it.
  EXPECT_EQ(WriteNativeText(engine), before);
  engine.Redo();
  EXPECT_EQ(WriteNativeText(engine), after);
}
