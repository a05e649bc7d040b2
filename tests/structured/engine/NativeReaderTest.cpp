/*
 * Checks the reading of native text at two levels: the tag functions, which move a position along
 * one line, and whole texts parsed by an engine. Round trips build a record, write it, parse the
 * text in a second engine and write again, so the writer measures the reader. Handwritten and
 * damaged texts are judged by what reached the body, often through LineTexts, which flattens a
 * section into one string.
 */
#include <gtest/gtest.h>

#include <random>

#include "StorageFixture.h"
#include "structured/model/ImageField.h"
#include "structured/model/NativeReader.h"
#include "structured/model/PluginField.h"

using namespace structured;
using namespace structured::test;

namespace {

// An engine reading a text on its own window.
struct Reader {
  Reader() : engine(&window) {}
  // Gives the body added last, or null when the text started none. Damaged text is expected to
  // parse as well. The expectation here does not stop the calling test, so callers check the
  // pointer before using it.
  CDocBody* Read(const std::string& text) {
    EXPECT_TRUE(engine.ParseNative(text));
    return engine.GetDocumentCount() > 0 ? engine.GetDocumentAt(engine.GetDocumentCount() - 1) : nullptr;
  }
  // Declared before the engine, since members are built in this order and destroyed in reverse:
  // the engine is given the window's address and must not outlive it.
  CEditWndBase window;
  CEditEngine engine;
};

// The texts of a section's lines, elements joined by "|" (the line break left out), lines by "/".
std::string LineTexts(const CSectionObj* section) {
  std::string out;
  for (int i = 0; i < section->GetLineCount(); ++i) {
    const CLineObj* line = section->GetLineAt(i);
    if (i > 0) out += "/";
    if (line->GetTable() != nullptr) {
      out += "[table " + std::to_string(line->GetTable()->GetCellCount()) + "]";
      continue;
    }
    // The bound e + 1 leaves out the last element, the line break. A paragraph holding nothing
    // else therefore adds no text, and a following empty paragraph shows as a trailing "/", as in
    // "a|b/".
    for (int e = 0; e + 1 < line->GetElementCount(); ++e) out += (e ? "|" : "") + line->GetElementAt(e)->GetText();
  }
  return out;
}

// Put in front of bare content, because the page size is what starts a body in these texts.
constexpr const char kPage[] = "<pagesize pagetype=\"A4\"/>\n";

}  // namespace

// A name must match whole and in its case: "p" has code 12, while "P" and "paragraph" give -1, as
// the empty name does.
TEST(NativeTags, TableNamesMapToTheirCodesExactly) {
  const std::pair<const char*, int> cases[] = {
      {"zav", 1}, {"section", 2}, {"r", 4}, {"pagesize", 8}, {"p", 12}, {"table", 13}, {"cell", 14},
      {"c", 15}, {"image", 24}, {"micro", 29}, {"field", 30}, {"docauthor", 34}, {"fixheader", 39},
      {"P", -1}, {"Zav", -1}, {"", -1}, {"paragraph", -1}, {"?xml", -1}};
  for (const auto& [name, code] : cases) EXPECT_EQ(LookupTagCode(name), code) << name;
}

// One position is handed from call to call. Each function starts where the one before stopped, so
// the order of the calls follows the line from left to right.
TEST(NativeTags, TagNamesAttributesAndTextAreReadPositionally) {
  const std::string line = "<c props=\"text-type:fix; font-size:12\" name=\"a&quot;b\" x=\"1\">t&lt;&amp;lt;</c>";
  size_t pos = 0;
  int closing = -1;
  EXPECT_EQ(ReadTagName(line, pos, closing), "c");
  EXPECT_EQ(closing, 0);
  StringMap attrs, props;
  int empty = -1;
  // The props attribute is split into its own map, while the other attributes go to attrs with
  // their references resolved.
  ASSERT_TRUE(ReadTagAttributes(line, pos, attrs, props, empty));
  EXPECT_EQ(empty, 0);
  EXPECT_EQ(MapValue(props, "text-type"), "fix");
  EXPECT_EQ(MapValue(props, "font-size"), "12");
  EXPECT_EQ(MapValue(attrs, "name"), "a\"b");
  EXPECT_EQ(MapValue(attrs, "x"), "1");
  // References are resolved in one pass: "&lt;" gives "<", and "&amp;lt;" gives "&lt;", because
  // the "lt;" left behind an ampersand is not read a second time.
  EXPECT_EQ(ReadElementText(line, pos), "t<&lt;");
  // The text ends on the "<" without taking it, so the closing tag can be read from here.
  EXPECT_EQ(line[pos], '<');
  EXPECT_EQ(ReadTagName(line, pos, closing), "c");
  EXPECT_EQ(closing, 1);
}

// The results of the calls do not matter here, just that the position never passes the end of the
// line. The case ending in \xB0 leaves a first byte without its second, where a step of two bytes
// would go too far.
TEST(NativeTags, UnfinishedTagsStopAtTheLineEnd) {
  const std::string cases[] = {"<p props=\"text-align:left", "<p a=\"1\" b", "<c>\xB0", "<"};
  for (const std::string& line : cases) {
    size_t pos = 0;
    int closing = 0, empty = 0;
    ReadTagName(line, pos, closing);
    StringMap attrs, props;
    ReadTagAttributes(line, pos, attrs, props, empty);
    ReadElementText(line, pos);
    EXPECT_LE(pos, line.size()) << line;
  }
  size_t pos = 0;
  int closing = 0;
  // A name of 40 characters is answered as "?" instead of being returned at its full length.
  EXPECT_EQ(ReadTagName(std::string("<") + std::string(40, 'x') + ">", pos, closing), "?");
}

TEST(NativeReader, AFullRecordIsWrittenReadAndWrittenAgainByteForByte) {
  StoredRecord record;
  record.BuildFull();
  const std::string first = WriteNativeText(record.engine);
  // Makes sure the sample really holds a table and revisions; without them the equality at the end
  // would prove much less.
  ASSERT_NE(first.find("<table"), std::string::npos);
  ASSERT_NE(first.find("<revisions>"), std::string::npos);

  Reader reader;
  CDocBody* body = reader.Read(first);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(reader.engine.GetDocumentCount(), 1);
  EXPECT_EQ(reader.engine.docName, record.engine.docName);
  EXPECT_EQ(reader.engine.docCode, "BC01");
  EXPECT_EQ(reader.engine.docId, "42");
  EXPECT_EQ(MapValue(reader.engine.customerInfo, "patient"), "\xD5\xC5\xC8\xFD");
  EXPECT_EQ(body->GetRevisions().size(), 2u);
  EXPECT_EQ(body->GetMicroFieldValue("bed"), "12");
  EXPECT_TRUE(body->HasFixHeader());
  EXPECT_TRUE(body->HasFooter());
  EXPECT_EQ(body->GetContent()->GetLineCount(), record.body->GetContent()->GetLineCount());
  EXPECT_EQ(LineTexts(body->GetContent()), LineTexts(record.body->GetContent()));
  // The decisive check: whatever the single checks above do not look at must still come out as the
  // same bytes.
  EXPECT_EQ(WriteNativeText(reader.engine), first);
}

TEST(NativeReader, EveryNativeTypeReadsBackToTheSameText) {
  for (int type : {OUTPUT_NATIVE, OUTPUT_TEMPLET, OUTPUT_KEYWORD, OUTPUT_HEADER_TEMPLET}) {
    StoredRecord record;
    record.BuildFull();
    const std::string first = WriteNativeText(record.engine, type);
    Reader reader;
    reader.Read(first);
    // Asserted before writing, so a type whose text starts no body is reported by its number.
    ASSERT_GT(reader.engine.GetDocumentCount(), 0) << type;
    EXPECT_EQ(WriteNativeText(reader.engine, type), first) << type;
  }
}

// Reading such a text succeeds, as Read expects, yet blank lines, an XML declaration and a comment
// start no body.
TEST(NativeReader, EmptyTextsCreateNoBody) {
  for (const std::string text : {"", "\n\n\n", "<?xml version=\"1.0\"?>\n<!-- x -->\n"}) {
    Reader reader;
    EXPECT_EQ(reader.Read(text), nullptr);
    EXPECT_EQ(reader.engine.GetDocumentCount(), 0);
  }
}

// The second page size follows the first content inside the same root element. It starts body 1,
// and the content after it goes there instead of being added to body 0.
TEST(NativeReader, EachPageSizeStartsABody) {
  Reader reader;
  reader.Read(std::string("<zav>\n") + kPage + "<content>\n<p><c>one</c></p>\n</content>\n" +
              "<pagesize pagetype=\"B5\" orientation=\"landscape\" width=\"250\"/>\n<content>\n<p><c>two</c></p>\n"
              "</content>\n</zav>");
  ASSERT_EQ(reader.engine.GetDocumentCount(), 2);
  EXPECT_EQ(LineTexts(reader.engine.GetDocumentAt(0)->GetContent()), "one");
  EXPECT_EQ(LineTexts(reader.engine.GetDocumentAt(1)->GetContent()), "two");
  EXPECT_FALSE(reader.engine.GetDocumentAt(1)->GetPageSetting().IsPortrait());
  EXPECT_EQ(reader.engine.GetDocumentAt(1)->GetPageSetting().width, 250);
}

// The keyword type alone is enough to start a body, with A4 paper. The empty second paragraph
// still makes a line, which is why the expected text ends in "/".
TEST(NativeReader, AKeywordDocumentGetsAnA4BodyWithoutPageSize) {
  Reader reader;
  CDocBody* body = reader.Read("<zav props=\"doc-type:keyword\" name=\"k\">\n<p><c>a</c><c>b</c></p>\n<p></p>\n</zav>");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(reader.engine.docType, 2);
  EXPECT_EQ(body->GetPageSetting().GetPaperName(), "A4");
  EXPECT_EQ(LineTexts(body->GetContent()), "a|b/");
}

// Six damaged or plain lines leave three. The unknown tag drops the rest of its line, the closing
// of the paragraph included, so "no line" lands in the paragraph still open. The cell line is
// dropped whole, with the paragraph inside it.
TEST(NativeReader, DamagedLinesAreSkippedAndTheNextLinesRead) {
  Reader reader;
  CDocBody* body = reader.Read(std::string(kPage) +
                               "<content>\n"
                               "<p><c>a</c>x<c>kept</c></p>\n"     // a stray character is passed over
                               "<p><unknown/><c>lost</c></p>\n"    // an unknown tag ends the line
                               "<c>no line</c>\n"                  // an element outside a paragraph
                               "<cell><p><c>no table</c></p>\n"    // a cell outside a table
                               "</p></p></table>\n"                // closings of nothing open
                               "<p><c>kept</c></p>\n"
                               "</content>\n");
  ASSERT_NE(body, nullptr);
  // The paragraph left open by the unknown tag takes the next element; the first closing ends it.
  EXPECT_EQ(LineTexts(body->GetContent()), "a|kept/no line/kept");
}

// The size of 8 counts payload characters and not the line ends between them: "QUJD" and "REVG"
// are joined and decode to the 6 bytes "ABCDEF". Reading then returns to tags within the same
// paragraph, so the line holds a, the image, b and the line break.
TEST(NativeReader, AnImagePayloadIsReadAcrossLines) {
  StoredRecord record;
  record.BuildFull();
  Reader reader;
  CDocBody* body = reader.Read(std::string(kPage) +
                               "<content>\n<p><c>a</c><image file=\"x.bmp\" file-size=\"6\" base64-size=\"8\"/>\n"
                               "QUJD\nREVG\n<c>b</c></p>\n</content>\n");
  ASSERT_NE(body, nullptr);
  const CLineObj* line = body->GetContent()->GetLineAt(0);
  ASSERT_EQ(line->GetElementCount(), 4);
  auto* image = dynamic_cast<CImageField*>(line->GetElementAt(1));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetDataBuffer().ToString(), "QUJDREVG");
  EXPECT_EQ(image->GetDecodedData(), "ABCDEF");
  EXPECT_EQ(line->GetElementAt(2)->GetText(), "b");
}

// Here the payload shares its line with the next tag. Exactly 4 characters are taken, "QUJD" for
// the 3 bytes "ABC"; one more or one less would damage the element that follows. The field type is
// matched as spelled in this text.
TEST(NativeReader, APluginPayloadInsideALineIsSkippedExactly) {
  Reader reader;
  CDocBody* body = reader.Read(std::string(kPage) +
                               "<content>\n<p><field props=\"field-type:pulgin\" file-size=\"3\" base64-size=\"4\"/>"
                               "QUJD<c>after</c></p>\n</content>\n");
  ASSERT_NE(body, nullptr);
  const CLineObj* line = body->GetContent()->GetLineAt(0);
  ASSERT_EQ(line->GetElementCount(), 3);
  auto* plugin = dynamic_cast<CPluginField*>(line->GetElementAt(0));
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetDecodedData(), "ABC");
  EXPECT_FALSE(plugin->IsLoaded());  // no library loads by default
  EXPECT_EQ(line->GetElementAt(1)->GetText(), "after");
}

// The header's paragraph is left out and the page size starts nothing. An element outside a
// paragraph gets a line of its own, so two lines remain: "loose" and "para".
TEST(NativeReader, AFragmentTakesContentParagraphsOnly) {
  StoredRecord record;
  record.BuildFull();
  CContentSection scratch(record.body);
  record.body->SetCurrentFragment(1);  // revision 2 is the current fragment's
  const bool table = record.engine.ParseFragment(
      "<zav>\n<header>\n<p><c>head</c></p>\n</header>\n<c props=\"text-type:text\">loose</c>\n"
      "<p><c>para</c></p>\n<pagesize/>\n",
      &scratch);
  // The answer tells whether the fragment held a table: false for this text, true for the full
  // record parsed further down.
  EXPECT_FALSE(table);
  ASSERT_EQ(scratch.GetLineCount(), 2);
  auto* loose = dynamic_cast<CTextElement*>(scratch.GetLineAt(0)->GetElementAt(0));
  ASSERT_NE(loose, nullptr);
  // A fragment keeps the plain text kind, whereas a whole document reads the same text type back
  // as normal text.
  EXPECT_EQ(loose->GetTextKind(), E_TEXT_TEXT);
  EXPECT_EQ(loose->GetText(), "loose");
  EXPECT_EQ(scratch.GetLineAt(1)->GetElementAt(0)->GetText(), "para");
  // Pasted text counts as inserted in the revision in progress.
  EXPECT_EQ(loose->insertRevision, 2);

  CContentSection withTable(record.body);
  const std::string written = WriteNativeText(record.engine);
  EXPECT_TRUE(record.engine.ParseFragment(written, &withTable));
}

// Random damage in 300 rounds. The fixed seed makes the rounds repeat from run to run, so a round
// number in a failure can be found again.
TEST(NativeReader, DamagedRecordsNeverBreakTheReader) {
  StoredRecord record;
  record.BuildFull();
  const std::string original = WriteNativeText(record.engine);
  std::mt19937 random(20240506);
  const char noise[] = {'<', '>', '/', '"', '\n', ' ', '=', ';', ':', '\x81', '\xB0', 'p', 'c', '0', '9'};
  for (int round = 0; round < 300; ++round) {
    std::string text = original;
    // One to eight edits, each of which replaces a byte, removes up to 20, inserts one or cuts off
    // the rest.
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: text[at] = noise[random() % sizeof noise]; break;
        case 1: text.erase(at, 1 + random() % 20); break;
        case 2: text.insert(at, 1, noise[random() % sizeof noise]); break;
        default: text.resize(at); break;
      }
      // Cutting at position 0 or erasing can empty the text, and the next edit would then divide
      // by a size of zero.
      if (text.empty()) text = "<";
    }
    Reader reader;
    reader.Read(text);
    // The damage can hit what starts a body, and then there is nothing to write.
    if (reader.engine.GetDocumentCount() == 0) continue;
    // What was read writes itself out and reads back to the same text.
    reader.engine.SetCurrentDocumentIndex(0);
    // The comparison is with this text and not with the damaged one: the first reading may lose
    // content, but what it kept must survive a second reading unchanged.
    const std::string rewritten = WriteNativeText(reader.engine);
    Reader again;
    again.Read(rewritten);
    ASSERT_GT(again.engine.GetDocumentCount(), 0) << round;
    again.engine.SetCurrentDocumentIndex(0);
    EXPECT_EQ(WriteNativeText(again.engine), rewritten) << round;
  }
}

// The text type is written as it is, yet a document reads it back as normal text. The kind changes
// and the text stays.
TEST(NativeReader, APlainTextElementOfADocumentReadsBackAsNormalText) {
  StoredRecord record;
  record.AddLine(record.body->CreateContentSection(), {record.Text(E_TEXT_TEXT, "plain")});
  record.FillTexts();
  const std::string written = WriteNativeText(record.engine);
  ASSERT_NE(written.find("text-type:text"), std::string::npos);
  Reader reader;
  CDocBody* body = reader.Read(written);
  ASSERT_NE(body, nullptr);
  auto* text = dynamic_cast<CTextElement*>(body->GetContent()->GetLineAt(0)->GetElementAt(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetTextKind(), E_TEXT_NORMAL);
  EXPECT_EQ(text->GetText(), "plain");
}

TEST(NativeReader, AStrayCharacterBetweenTagsLosesOnlyItselfAndTheNextParagraphsAreRead) {
  const std::string head = "<zav props=\"doc-type:normal\">\n<pagesize pagetype=\"A4\"/>\n<section>\n<header>\n"
                           "<p><c>h</c></p>\n</header>\n<content>\n";
  const std::string tail = "<p><c>second</c></p>\n<p><c>third</c></p>\n</content>\n</section>\n</zav>";
  // The stray character stands between two elements, before the first, after the last and among
  // blanks. In all four places both elements stay in one paragraph and the next lines follow,
  // unlike after an unknown tag, which drops the rest of its line.
  for (const std::string damaged : {"<p><c>a</c>x<c>b</c></p>\n", "<p>x<c>a</c><c>b</c></p>\n",
                                    "<p><c>a</c><c>b</c>x</p>\n", "<p><c>a</c>  x  <c>b</c></p>\n"}) {
    SCOPED_TRACE(damaged);
    Reader reader;
    CDocBody* body = reader.Read(head + damaged + tail);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(LineTexts(body->GetContent()), "a|b/second/third");
  }
}

// A record whose content holds no paragraph (a damaged file) opens with the empty line every content holds:
// it has a page and a caret, takes typing, and what is typed opens again as saved.
TEST(NativeReader, AContentWithoutParagraphsOpensWithAnEmptyLine) {
  std::string text;
  {
    CEditWndBase window;
    CEditEngine maker(&window);
    maker.LoadBuiltInTemplate();
    maker.InsertText("gone");
    text = WriteNativeText(maker);
  }
  // The position just behind the opening tag. Erasing from there up to the closing tag leaves a
  // content section with both its tags and nothing in between.
  const size_t open = text.find("<content>") + std::string("<content>").size();
  text.erase(open, text.find("</content>") - open);
  CEditWndBase window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.OpenNative(text));
  CSectionObj* content = engine.GetCurrentDocument()->GetContent();
  // The empty line is added on opening and must be exactly one, since the page, the current
  // element and the typing below depend on it.
  ASSERT_EQ(content->GetLineCount(), 1);
  EXPECT_EQ(engine.GetCurrentDocument()->GetPageCount(), 1);
  ASSERT_NE(engine.GetCurrentElement(), nullptr);
  ASSERT_TRUE(engine.InsertText("typed"));
  const std::string typed = WriteNativeText(engine);
  EXPECT_NE(typed.find(">typed</c></p>"), std::string::npos) << typed;
  CEditWndBase other;
  CEditEngine reopened(&other);
  ASSERT_TRUE(reopened.OpenNative(typed));
  EXPECT_EQ(WriteNativeText(reopened), typed);
}
