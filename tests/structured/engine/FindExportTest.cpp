/*
 * Checks searching and replacing in a record, clearing marks and arranging lines, and the text
 * forms written for other programs. Tests add lines to a record, call Ready to fill texts, lay out
 * lines and put the caret at the start, and then run the engine or a writer on it. Searches move
 * the caret and selection, so the order of calls within a test matters. Output is compared with
 * expected fragments or handed to Qt's XML reader, after conversion from code page 936 where the
 * form is not UTF-8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QXmlStreamReader>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "structured/engine/StructXmlWriter.h"

#include <functional>

using namespace structured;
using namespace structured::test;

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that line ends and the byte-order mark arrive unchanged. A file that
// cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts with an empty content section and one header line "h". Content lines are left to the
// test, which must call Ready after adding them.
class FindRecord : public StoredRecord {
 public:
  FindRecord() {
    content = body->CreateContentSection();
    AddLine(body->GetHeader(), {Text(E_TEXT_NORMAL, "h")});
  }

  // Makes a fixed text that serves as a title: its name equals its text, and the layer is given as
  // a string such as "1".
  CFieldElement* Title(const std::string& name, const std::string& layer) {
    CFieldElement* title = Text(E_TEXT_FIX, name);
    title->SetName(name);
    title->SetLayerNo(layer);
    return title;
  }

  CFieldElement* Named(int kind, const std::string& text, const std::string& name, const std::string& code) {
    CFieldElement* element = Text(kind, text);
    element->SetName(name);
    element->SetCode(code);
    return element;
  }

  // Must run after the lines are added, since it lays out only those present. A test that adds
  // lines later calls it again. Moving to the document's start gives searches a known starting
  // point.
  void Ready() {
    FillTexts();
    for (int i = 0; i < content->GetLineCount(); ++i) content->GetLineAt(i)->CalcLayout(engine.GetMeasureDC());
    engine.MoveToDocStart();
  }

  // Cuts the selection out of the element where it starts, so the result is right only for a
  // selection that lies within one element, as a match of FindText does.
  std::string SelectedText() {
    CCursorPos start, end;
    content->GetSelection(start, end);
    CFieldElement* element = content->GetElementAtPos(start);
    return element == nullptr ? std::string() : element->GetText().substr(start.charpos, end.charpos - start.charpos);
  }

  CContentSection* content;
};

}  // namespace

TEST(FindReplace, FindTextSelectsSuccessiveOccurrencesInsideElements) {
  FindRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "one two"), r.Text(E_TEXT_NORMAL, "one")});
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "xx one")});
  r.Ready();
  ASSERT_TRUE(r.engine.FindText("one"));
  EXPECT_EQ(r.SelectedText(), "one");
  // The caret stands behind the match, at 3 after "one", so the next call goes on from there and
  // does not find the same occurrence again.
  EXPECT_EQ(r.engine.GetCaretCharPos(), 3);
  ASSERT_TRUE(r.engine.FindText("one"));
  EXPECT_EQ(r.engine.GetCurrentElement(), r.content->GetLineAt(0)->GetElementAt(1));
  ASSERT_TRUE(r.engine.FindText("one"));
  EXPECT_EQ(r.engine.GetCurrentElement(), r.content->GetLineAt(1)->GetElementAt(0));
  // The search stops at the end of the document and does not wrap round to the first line.
  EXPECT_FALSE(r.engine.FindText("one"));
  EXPECT_TRUE(r.content->HasSelection());  // the last match stays selected
  r.engine.MoveToDocStart();
  // The neighbours "one two" and "one" would read "twoone" if their texts were joined.
  EXPECT_FALSE(r.engine.FindText("twoone"));  // never across two elements
}

TEST(FindReplace, ReplaceCountsItsReplacements) {
  FindRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "a-a-a")});
  r.Ready();
  int count = -5;
  // Replacing a text by itself is refused, and the counter keeps the caller's value, here -5.
  EXPECT_FALSE(r.engine.ReplaceText("a", "a", count, true));
  EXPECT_EQ(count, -5);
  // With false as the last argument one occurrence is replaced; with true, as below, all that
  // remain.
  ASSERT_TRUE(r.engine.ReplaceText("a", "b", count, false));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(r.content->GetLineAt(0)->GetElementAt(0)->GetText(), "b-a-a");
  r.engine.MoveToDocStart();
  ASSERT_TRUE(r.engine.ReplaceText("a", "c", count, true));
  // Only two are left to replace, because the first "a" has already become "b".
  EXPECT_EQ(count, 2);
  EXPECT_EQ(r.content->GetLineAt(0)->GetElementAt(0)->GetText(), "b-c-c");
  EXPECT_FALSE(r.engine.ReplaceText("zz", "y", count, true));
}

TEST(FindReplace, FindFieldMatchesNamesAndCodePrefixes) {
  FindRecord r;
  r.AddLine(r.content, {r.Named(E_TEXT_NORMAL, "x", "other", "O1"), r.Named(E_TEXT_NORMAL, "y", "Chief", "C1")});
  r.AddLine(r.content, {r.Named(E_TEXT_NORMAL, "z", "plain", "chi9")});
  r.Ready();
  // Case is ignored and the star stands for any ending, so "chi*" matches the name "Chief". The
  // element before it fits neither by name nor by code.
  ASSERT_TRUE(r.engine.FindField("chi*", -1, 1, true, false));
  EXPECT_EQ(r.engine.GetCurrentElement()->GetName(), "Chief");
  // The next search starts after the element found: the code prefix matches the next one.
  ASSERT_TRUE(r.engine.FindField("chi*", -1, 1, false, false));
  EXPECT_EQ(r.engine.GetCurrentElement()->GetName(), "plain");
  // With false as the fourth argument the search goes forward from the caret, so "Chief" on the
  // line above is not found again.
  EXPECT_FALSE(r.engine.FindField("chi*", -1, 1, false, false));
  // With true it starts from the top of the document: the caret is on the last line, yet the first
  // element is found, by its code "O1".
  ASSERT_TRUE(r.engine.FindField("o1", -1, 1, true, false));
  EXPECT_EQ(r.engine.GetCurrentElement()->GetName(), "other");
  EXPECT_FALSE(r.engine.FindField("", -1, 1, true, false));
}

TEST(PendingElements, TheFirstElementToOperateThatIsNotYetChosenIsFoundAndSelected) {
  FindRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "intro")});
  auto* done = static_cast<CTextElement*>(r.Text(E_TEXT_SINGLE, "a"));
  auto* open = static_cast<CTextElement*>(r.Text(E_TEXT_SINGLE, "b"));
  // An element is pending when it must be operated and nothing is chosen in it. This one is marked
  // too but has a choice, so the search must pass over it to the next.
  done->needOperated = true;
  done->chosen = 1;
  open->needOperated = true;
  r.AddLine(r.content, {done, open});
  r.Ready();
  CFieldElement* start = r.engine.GetCurrentElement();
  EXPECT_TRUE(r.engine.GoToFirstPendingElement(false));
  EXPECT_EQ(r.engine.GetCurrentElement(), start);  // asked without selecting: the caret stays
  EXPECT_TRUE(r.engine.GoToFirstPendingElement(true));
  EXPECT_EQ(r.engine.GetCurrentElement(), open);
  open->chosen = 1;
  // With nothing pending the call returns false, and the caret stays where it was even though
  // selecting was asked for.
  EXPECT_FALSE(r.engine.GoToFirstPendingElement(true));
  EXPECT_EQ(r.engine.GetCurrentElement(), open);
}

TEST(HeaderFooterReplace, TheFirstOccurrenceInTheChosenAreasIsReplaced) {
  FindRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "h in the content")});
  r.AddLine(r.body->GetFooter(), {r.Text(E_TEXT_NORMAL, "hh")});
  r.Ready();
  CFieldElement* header = r.body->GetHeader()->GetLineAt(0)->GetElementAt(0);
  CFieldElement* footer = r.body->GetFooter()->GetLineAt(0)->GetElementAt(0);
  // The last argument chooses the area: 0 changes the header and leaves the footer alone.
  EXPECT_TRUE(r.engine.ReplaceInHeaderFooter("h", "X", 0));
  EXPECT_EQ(header->GetText(), "X");
  EXPECT_EQ(footer->GetText(), "hh");
  // The header has no "h" left by now, so this call shows only that 2 reaches the footer.
  EXPECT_TRUE(r.engine.ReplaceInHeaderFooter("h", "Y", 2));
  EXPECT_EQ(header->GetText(), "X");
  EXPECT_EQ(footer->GetText(), "Yh");  // one occurrence a section
  // The content starts with the same letter and must stay untouched whichever area is chosen.
  EXPECT_EQ(r.content->GetLineAt(0)->GetElementAt(0)->GetText(), "h in the content");
  EXPECT_FALSE(r.engine.ReplaceInHeaderFooter("", "Z", 2));
}

TEST(SyntaxMarks, ClearingThemKeepsTheCharactersAndEndsTheUndoHistory) {
  FindRecord r;
  // Each mark is a backslash word followed by one space, and that space goes with the mark: with
  // the "x" typed in front, "xabcd" remains.
  CFieldElement* text = r.Text(E_TEXT_NORMAL, "\\keyword1 ab\\keyword0 c\\mark1 d\\mark0 ");
  r.AddLine(r.content, {text});
  r.Ready();
  ASSERT_TRUE(r.engine.InsertText("x"));
  // Makes sure there is a step to lose; otherwise the check after clearing would prove nothing.
  ASSERT_TRUE(r.engine.CanUndo());
  r.engine.ClearSyntaxMarks();
  EXPECT_EQ(static_cast<CTextElement*>(text)->Source(), "xabcd");
  EXPECT_FALSE(r.engine.CanUndo());
}

TEST(AutoArrange, AMarkedParagraphBecomesOneLineAndTheCaretGoesToTheStart) {
  FindRecord r;
  for (const char* text : {"a", "b", "c"}) r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, text)});
  r.Ready();
  // The paragraph begins at the first line and ends before the third, so "a" and "b" become one
  // line and "c" keeps its own, leaving two.
  r.content->GetLineAt(0)->paragraphBegin = 1;
  r.content->GetLineAt(2)->paragraphEnd = 1;  // the paragraph ends before this line
  // The caret is put on the last line so that its move to the start can be seen.
  r.engine.SetCurrentElement(r.content->GetLineAt(2)->GetElementAt(0), 1);
  r.engine.AutoArrange();
  ASSERT_EQ(r.content->GetLineCount(), 2);
  EXPECT_EQ(r.engine.GetCurrentElement(), r.content->GetLineAt(0)->GetElementAt(0));
  r.engine.Undo();
  EXPECT_EQ(r.content->GetLineCount(), 3);
  // In a read-only document arranging changes nothing, so the three lines brought back by undo
  // remain.
  r.engine.SetDocMode(DOCMODE_READONLY);
  r.engine.AutoArrange();
  EXPECT_EQ(r.content->GetLineCount(), 3);
}

TEST(StructXml, LeavesTakeTheBlocksOfTheirNamesInOrder) {
  FindRecord r;
  const std::string complaint = "\xD6\xF7\xCB\xDF";  // 主诉
  r.AddLine(r.content, {r.Title(complaint, "1"), r.Text(E_TEXT_NORMAL, "first <one>")});
  r.AddLine(r.content, {r.Title(complaint, "1"), r.Text(E_TEXT_NORMAL, "second")});
  // A block runs from its title to the next one, so this title closes the block of "second".
  r.AddLine(r.content, {r.Title("end", "1")});
  r.Ready();
  const fs::path folder = fs::path(platform::TempFolder()) / "structxml";
  fs::create_directories(folder);
  const std::string templ = (folder / "t.xml").string(), out = (folder / "out.xml").string();
  {
    // The braces around the stream close the file, and so write it out completely, before the
    // converter opens it.
    std::ofstream file(templ, std::ios::binary);
    // The template has two leaves of one name, which take the first and the second block in turn,
    // and a leaf "missing" that no title matches, which stays empty.
    file << "<record>\n<" << complaint << ">\n</" << complaint << ">\n<" << complaint << ">\n</" << complaint
         << ">\n<missing>\n</missing>\n</record>\n";
  }
  CStructXmlWriter writer(&r.engine);
  ASSERT_TRUE(writer.Convert(templ, out));
  const std::string xml = ReadBytes(out);
  // The template is written in code page 936 but the result is UTF-8, so the expected tag name has
  // to be converted.
  const std::string name = platform::Cp936ToUtf8(complaint);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // "begins with". The same test is used for the other headers below.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?xml-stylesheet href=\"Content.xsl\"", 0), 0u);
  EXPECT_NE(xml.find("<" + name + ">first &lt;one&gt;</" + name + "><" + name + ">second</" + name + ">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<missing></missing></record>"), std::string::npos) << xml;
}

TEST(StructXml, ATemplateWithoutLeavesIsRefused) {
  FindRecord r;
  r.Ready();
  CStructXmlWriter writer(&r.engine);
  // A root with nothing inside it is not a leaf to fill, so the template is refused just like an
  // empty one.
  EXPECT_FALSE(writer.ReadTemplate("<root>\n</root>\n"));
  EXPECT_FALSE(writer.ReadTemplate(""));
  EXPECT_TRUE(writer.ReadTemplate("<root>\n<a>\n</a>\n</root>\n"));
  EXPECT_FALSE(writer.Convert((fs::path(platform::TempFolder()) / "no-template").string(),
                              (fs::path(platform::TempFolder()) / "never.xml").string()));
  // A template that cannot be read must not leave an output file behind.
  EXPECT_FALSE(fs::exists(fs::path(platform::TempFolder()) / "never.xml"));
}

TEST(ExportWriters, HeadersAndRootsOfTheExportTypes) {
  FindRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "")});
  r.Ready();
  r.engine.SetDocName("");
  const std::string xml = WriteNativeText(r.engine, OUTPUT_XML);
  const std::string record = "\xB2\xA1\xC0\xFA";  // 病历
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?><" + record + ">", 0), 0u) << xml;
  // The 3 counts the characters "</" and ">" around the record's name in the closing tag.
  EXPECT_EQ(xml.substr(xml.size() - record.size() - 3), "</" + record + ">");
  const std::string crlf = WriteNativeText(r.engine, OUTPUT_XML_CRLF);
  // This form mixes line ends: a bare line feed after the declaration, and carriage return with
  // line feed after the root tag.
  EXPECT_NE(crlf.find("?>\n<" + record + ">\r\n"), std::string::npos);
  const std::string html = WriteNativeText(r.engine, OUTPUT_HTML);
  EXPECT_EQ(html.rfind("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">\r\n<title></title>\r\n", 0), 0u) << html.substr(0, 60);
  EXPECT_NE(html.find("&nbsp;</span>"), std::string::npos);
  // The closing tags take 7 bytes each and the two line ends 2 each, 18 together.
  EXPECT_EQ(html.substr(html.size() - 18), "</body>\r\n</html>\r\n");
  const std::string cdr = WriteNativeText(r.engine, OUTPUT_CDR);
  EXPECT_NE(cdr.find("xsi:noNamespaceSchemaLocation=\"CDR.xsd\">"), std::string::npos);
  EXPECT_EQ(cdr.substr(cdr.size() - 6), "</CDR>");
  // A number without a writer gives null, so a caller has to check the result before using it.
  EXPECT_EQ(CreateDocWriter(&r.engine, 6), nullptr);
  EXPECT_EQ(CreateDocWriter(&r.engine, 12)->GetType(), OUTPUT_BODY_TEXT);

  // A UTF-8 export file starts with the byte-order mark and holds no code-page bytes.
  r.AddLine(r.content, {r.Named(E_TEXT_NORMAL, "\xD6\xD0", "item", "")});
  r.Ready();
  const std::string path = (fs::path(platform::TempFolder()) / "utf8.xml").string();
  ASSERT_TRUE(r.engine.SaveDocument(path, OUTPUT_UTF8_XML, 0));
  const std::string utf8 = ReadBytes(path);
  EXPECT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
  // The element's code-page bytes D6 D0 must come out as the three UTF-8 bytes E4 B8 AD.
  EXPECT_NE(utf8.find("\xE4\xB8\xAD"), std::string::npos) << utf8;  // 中
}

// Text and names holding markup characters and control characters give XML that a real parser reads in every
// XML form; the control characters are left out.
TEST(ExportWriters, MarkupAndControlCharactersStayWellFormedInEveryXmlForm) {
  // The "e" is a string of its own because a hexadecimal escape takes every hex digit that
  // follows: "\x1Fe" would be read as one escape that is too large for a char.
  const std::string nasty = std::string("a<b&c>\"d'") + "\x01\x0B\x0C\x1F" + "e";
  FindRecord r;
  r.AddLine(r.content, {r.Title("T<1>", "2"), r.Named(E_TEXT_NORMAL, nasty, "n<&>\"'", "c\"1")});
  r.AddLine(r.content, {r.Named(E_TEXT_NORMAL, nasty, "plain", "")});
  r.Ready();
  r.engine.SetDocName("doc<&>");
  EXPECT_NE(WriteNativeText(r.engine, OUTPUT_XML).find("a&lt;b&amp;c&gt;"), std::string::npos);
  // Parses one output with Qt's reader. The flag tells whether the bytes are UTF-8 already;
  // otherwise they are converted first, because QString::fromStdString expects UTF-8.
  auto wellFormed = [](const std::string& bytes, bool utf8) {
    std::string text = utf8 ? bytes : platform::Cp936ToUtf8(bytes);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // A closing zero byte is taken off before parsing, since XML cannot hold one.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    QXmlStreamReader reader(QString::fromStdString(text));
    int elements = 0;
    while (!reader.atEnd()) elements += reader.readNext() == QXmlStreamReader::StartElement ? 1 : 0;
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << text;
    // Asks for more than the root element, so an output that lost its content does not pass as
    // well-formed.
    EXPECT_GT(elements, 1) << text;
    EXPECT_EQ(text.find('\x01'), std::string::npos);
  };
  for (int type : {OUTPUT_XML, OUTPUT_XML_CRLF, OUTPUT_CDR}) {
    SCOPED_TRACE(type);
    wellFormed(WriteNativeText(r.engine, type), false);
  }
  const std::string path = (fs::path(platform::TempFolder()) / "nasty.xml").string();
  ASSERT_TRUE(r.engine.SaveDocument(path, OUTPUT_UTF8_XML, 0));
  // The UTF-8 form is tested through a saved file, so its bytes are read back and not converted
  // again.
  wellFormed(ReadBytes(path), true);

  const std::string templ = (fs::path(platform::TempFolder()) / "nasty-template.txt").string();
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // Convert reads it.
  std::ofstream(templ, std::ios::binary) << "<record>\n<plain>\n</plain>\n</record>\n";
  const std::string out = (fs::path(platform::TempFolder()) / "nasty-struct.xml").string();
  CStructXmlWriter writer(&r.engine);
  ASSERT_TRUE(writer.Convert(templ, out));
  wellFormed(ReadBytes(out), true);
}

namespace {

// Whether a text is well-formed XML (the code-page bytes taken as Latin-1, which keeps every tag intact).
std::string XmlProblem(const std::string& text) {
  QXmlStreamReader reader(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  while (!reader.atEnd()) reader.readNext();
  // An empty string means no problem. Otherwise the reader's message and line number are returned,
  // so a failed comparison shows the cause.
  return reader.hasError() ? reader.errorString().toStdString() + " at line " + std::to_string(reader.lineNumber())
                           : std::string();
}

}  // namespace

TEST(ExportWriters, TheRecordExchangeFormIsWellFormedWhateverTheTitles) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> titles;  // layer and code, one line each, text after each
  };
  // Each case leaves sections open in a different way when the next title arrives. In the first,
  // "S2" has the same level as "S1", so the section of "S1" has to end before it although a deeper
  // title came between.
  const std::vector<Case> cases = {
      {"coded sections", {{"1", "S1"}, {"2", ""}, {"1", "S2"}}},
      {"a level-1 title without a code", {{"1", ""}, {"2", ""}}},
      {"a coded section after an uncoded one", {{"1", ""}, {"1", "S1"}, {"2", "X"}}},
      {"an uncoded title closing a section", {{"1", "S1"}, {"1", ""}}},
      {"a block end closing a section", {{"1", "S1"}, {"-1", ""}}},
      {"only deeper titles", {{"2", "A"}, {"3", ""}}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    FindRecord r;
    for (const auto& [layer, code] : each.titles) {
      // The layer "-1" does not make a title here but a block element, which ends what is open.
      if (layer == "-1") {
        auto* block = CreateFieldElement(FET_TEXT, E_TEXT_BLOCK);
        block->SetLayerNo(layer);
        r.AddLine(r.content, {block, r.Text(E_TEXT_NORMAL, "after")});
        continue;
      }
      CFieldElement* title = r.Title("t" + layer + code, layer);
      title->SetCode(code);
      r.AddLine(r.content, {title, r.Text(E_TEXT_NORMAL, "text " + code)});
      r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "more")});
    }
    r.Ready();
    const std::string cdr = WriteNativeText(r.engine, OUTPUT_CDR);
    EXPECT_EQ(XmlProblem(cdr), "") << cdr;
    // Well-formed output alone could be empty of content, so the text behind the titles must be
    // there as well.
    EXPECT_NE(cdr.find("text "), std::string::npos);
  }
}

TEST(ExportWriters, TheHtmlTitleIsTheHospitalsName) {
  FindRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "x")});
  r.Ready();
  const std::string hospital = "\xB5\xDA\xD2\xBB\xD2\xBD\xD4\xBA";  // 第一医院
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string title;
  };
  // The cases run in this order on one record and nothing is reset between them, so each new
  // source must win over those already set: the document's item over the institution entry, and
  // that over the hospital text. "Nothing set" can only come first.
  const std::vector<Case> cases = {
      {"nothing set", [] {}, ""},
      {"the hospital text", [&] { r.engine.hospitalText = "Ward & Co"; }, "Ward &amp; Co"},
      {"the institution entry", [&] { r.engine.institution["Hospital"] = hospital; }, hospital},
      {"the document's item", [&] { r.engine.SetItem("Hospital", "North"); }, "North"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    each.set();
    const std::string html = WriteNativeText(r.engine, OUTPUT_HTML);
    EXPECT_EQ(html.rfind("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">\r\n<title>" + each.title + "</title>\r\n", 0), 0u) << html.substr(0, 60);
  }
}

// Titles open and close the outline forms' elements: what a title opens is what closes it, whatever its code,
// a title without a name opens nothing, and a name character that no XML name may hold (the ideographic
// space, the degree sign) becomes "_".
TEST(ExportWriters, TitlesWithCodesOrOddNamesKeepTheOutlineFormsWellFormed) {
  struct Title {
    std::string name, code, layer;
  };
  // In the first case the third title, at level 1, must close both elements above it. In the
  // second the nameless title opened nothing, so no end tag may be written for it.
  const std::vector<std::vector<Title>> cases = {
      {{"t1", "C1", "1"}, {"t2", "C2", "2"}, {"t3", "", "1"}},
      {{"", "", "1"}, {"t2", "", "2"}},
      {{"\xD6\xD0\xA1\xA1\xCE\xC4", "\xA1\xE3", "1"}, {"\xA1\xA4x", "", "2"}},
  };
  for (const auto& titles : cases) {
    FindRecord r;
    for (const Title& each : titles) {
      CFieldElement* title = r.Title(each.name, each.layer);
      title->SetName(each.name);
      title->SetCode(each.code);
      r.AddLine(r.content, {title, r.Named(E_TEXT_NORMAL, "text", "v" + each.layer, "")});
    }
    r.Ready();
    for (int type : {OUTPUT_XML, OUTPUT_XML_CRLF}) {
      SCOPED_TRACE(std::to_string(type) + " " + titles.front().name);
      const std::string text = platform::Cp936ToUtf8(WriteNativeText(r.engine, type));
      QXmlStreamReader reader(QString::fromStdString(text));
      int elements = 0;
      while (!reader.atEnd()) elements += reader.readNext() == QXmlStreamReader::StartElement ? 1 : 0;
      EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << text;
      // Requires at least three elements, so a form that drops the titles and fields and keeps
      // little more than the root fails.
      EXPECT_GT(elements, 2) << text;
    }
  }
}
