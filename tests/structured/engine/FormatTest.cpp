/*
 * Checks that format records change the text and the line at the caret, or every element of a
 * selection. A record carries a mask, whose bits choose the attributes, and one value shared by
 * them. The engine applies it, and the tests read the result from the elements, from the engine's
 * getters, or from the native form after writing and parsing it again. The record class lays out
 * one line of two elements and puts the caret inside the first, so formats go there unless a test
 * moves the caret.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "StorageFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

class FormatRecord : public StoredRecord {
 public:
  FormatRecord() {
    content = body->CreateContentSection();
    line = AddLine(content, {Text(E_TEXT_NORMAL, "abc"), Text(E_TEXT_NORMAL, "def")});
    FillTexts();
    line->CalcLayout(engine.GetMeasureDC());
    engine.SetCurrentElement(line->GetElementAt(0), 1);
  }
  CContentSection* content;
  CLineObj* line;
};

// One value serves all bits of the mask: with 0x2 and 0x1 together it is the size, and the face
// name is given separately.
CharFormatRec Char(uint32_t mask, int value, const char* face = "") {
  CharFormatRec record;
  record.mask = mask;
  record.value = value;
  std::strncpy(record.faceName, face, sizeof record.faceName - 1);
  return record;
}

ParaFormatRec Para(uint32_t mask, int value) {
  ParaFormatRec record;
  record.mask = mask;
  record.value = value;
  return record;
}

}  // namespace

TEST(Formats, CharacterFormatsChangeTheCaretElementWithUndo) {
  FormatRecord r;
  CFieldElement* element = r.line->GetElementAt(0);
  r.engine.ApplyFont(Char(0x4, -1));
  EXPECT_TRUE(element->bold);
  // The same record applied twice switches bold on and then off again.
  r.engine.ApplyFont(Char(0x4, -1));
  EXPECT_FALSE(element->bold);
  r.engine.ApplyFont(Char(0x2 | 0x1, 16, "Arial"));
  CharFormatRec out;
  r.engine.GetCharFormat(out);
  EXPECT_EQ(out.size, 44u);
  // The mask read back is 0x2 and 0x1 together, the bits for the size and the face name.
  EXPECT_EQ(out.mask, 3u);
  EXPECT_EQ(out.value, 16);
  EXPECT_STREQ(out.faceName, "Arial");
  EXPECT_NE(element->GetPropsText().find("font-size:-16"), std::string::npos) << element->GetPropsText();
  r.engine.Undo();
  EXPECT_NE(element->GetFace(), "Arial");
  r.engine.ApplyFont(Char(0x40, 1));
  EXPECT_EQ(r.engine.GetCaretStaticMark(), 1);
  r.engine.SetDocMode(DOCMODE_READONLY);
  r.engine.ApplyFont(Char(0x4, 1));
  // In a read-only document the record is ignored, so bold stays off.
  EXPECT_FALSE(element->bold);
}

TEST(Formats, TheCaretFontIsTheCurrentElementsFontOrAllZero) {
  FormatRecord r;
  CFieldElement* element = r.line->GetElementAt(1);
  r.engine.SetCurrentElement(element, 2);
  r.engine.ApplyFont(Char(0x4 | 0x8 | 0x10, 1));
  r.engine.ApplyFont(Char(0x2 | 0x1, 20, "Arial"));
  platform::LogFont font;
  // The font is filled with a non-zero byte first, so a member that the call leaves unwritten
  // shows up in the checks.
  std::memset(static_cast<void*>(&font), 0x5A, sizeof font);
  r.engine.GetCaretLogFont(font);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.italic, 1);
  EXPECT_EQ(font.underline, 1);
  EXPECT_EQ(font.height, 20);  // a size set by format is stored negated; the font's height is minus the stored size
  EXPECT_EQ(font.FaceName(), "Arial");
  EXPECT_EQ(font.width, 0);
  EXPECT_EQ(font.strikeOut, 0);
  // The other element keeps its own font.
  r.engine.SetCurrentElement(r.line->GetElementAt(0), 1);
  r.engine.GetCaretLogFont(font);
  EXPECT_EQ(font.weight, platform::FW_NORMAL);
  EXPECT_EQ(font.italic, 0);
  // Without a current element every byte is zero, character set included.
  r.engine.SetCurrentElement(nullptr, 0);
  std::memset(static_cast<void*>(&font), 0x5A, sizeof font);
  r.engine.GetCaretLogFont(font);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&font);
  // Compares the raw bytes, so padding or a member added later is covered too.
  for (std::size_t i = 0; i < sizeof font; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(Formats, ParagraphFormatsChangeTheCaretLine) {
  FormatRecord r;
  r.engine.ApplyParaFormat(Para(0x1, 2));
  EXPECT_EQ(r.engine.GetLineAlign(), 2);
  r.engine.ApplyParaFormat(Para(0x2, 15));
  EXPECT_EQ(r.engine.GetLineSpacing(), 15);
  r.engine.ApplyParaFormat(Para(0x8, 30));
  EXPECT_EQ(r.engine.GetLeftMargin(), 30);
  // Undo takes back the margin alone; the alignment and spacing set before were steps of their
  // own.
  r.engine.Undo();
  EXPECT_EQ(r.engine.GetLeftMargin(), 0);
  r.engine.ApplyParaFormat(Para(0x100, 1));
  EXPECT_EQ(r.engine.GetFixedLine(), 1);
  r.engine.ApplyParaFormat(Para(0x80, 1));
  EXPECT_EQ(r.line->readOnly, 1);
  EXPECT_FALSE(r.engine.CanUndo());  // the read-only change empties the undo buffer
  EXPECT_TRUE(r.engine.SetLinePrintable(true, 0));
  EXPECT_EQ(r.engine.GetLinePrintable(false), 0);
  CEditWndBase window;
  // An engine without a document answers with defaults, spacing 10 and printable 1, and refuses to
  // set anything.
  CEditEngine empty(&window);
  EXPECT_EQ(empty.GetLineSpacing(), 10);
  EXPECT_EQ(empty.GetLinePrintable(true), 1);
  EXPECT_FALSE(empty.SetLinePrintable(true, 0));
}

TEST(Formats, ASelectionTakesTheFormatInEveryElement) {
  FormatRecord r;
  CCursorPos start = r.line->GetElementPos(r.line->GetElementAt(0));
  CCursorPos end = r.line->GetElementPos(r.line->GetElementAt(1));
  start.charpos = 0;
  // The selection runs from the front of "abc" to the end of "def", so it covers both elements
  // whole.
  end.charpos = 3;
  r.content->SetSelection(start, end);
  ASSERT_TRUE(r.engine.HasSelection());
  r.engine.ApplyFont(Char(0x8, 1));
  EXPECT_TRUE(r.line->GetElementAt(0)->italic);
  EXPECT_TRUE(r.line->GetElementAt(1)->italic);
}

TEST(Formats, SizesSetThroughARecordKeepTheirSignThroughTheNativeForm) {
  FormatRecord r;
  r.engine.ApplyFont(Char(0x2, 20));
  CFieldElement* element = r.line->GetElementAt(0);
  // A size of 20 in the record is stored as -20, and this sign must survive writing and parsing.
  EXPECT_EQ(element->size, -20);
  const std::string written = WriteNativeText(r.engine);
  ASSERT_NE(written.find("font-size:-20"), std::string::npos);
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.ParseNative(written);
  EXPECT_EQ(engine.GetDocumentAt(0)->GetContent()->GetLineAt(0)->GetElementAt(0)->size, -20);
}
