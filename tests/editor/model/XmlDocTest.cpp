/*
 * Checks an XML document class that keeps the document as one text and moves through it by
 * recorded offsets. The tests load a text with SetDocText, step to an element with the Find and
 * Enter calls, and then read, add, change or remove at that position, so the order of calls
 * matters. Several editing tests end by parsing the edited text into a second document and
 * comparing the Dump of both, which shows whether the offsets carried through the edits still fit
 * the text. The last two tests do this kind of work with random damage and random edits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/model/XmlDoc.h"

namespace pellon {
namespace {

// There is no element here, so SetDocText returns false for this text but keeps it, and a root can
// then be added behind it.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";

// The element tree as seen through the navigation interface: name, content and own text of every element.
void DumpChildren(CXmlDoc& xml, std::string& out, int depth) {
  // The main position must be on the parent when this is called. Each search goes on from the
  // child found last, so the loop ends after the last sibling.
  while (xml.FindChildElement()) {
    out += std::string(static_cast<std::size_t>(depth), ' ') + xml.GetChildElementName() + "|" +
           xml.GetChildElementData() + "|" + xml.GetChildElementXml() + "\n";
    // Entering makes the child the main element, so the recursive call lists its children. Leaving
    // puts the parent back with this same child selected, and the next search goes on behind it.
    xml.EnterElement();
    DumpChildren(xml, out, depth + 1);
    xml.LeaveElement();
  }
}

// Resets the position before and after, so a caller loses its place in the document and has to
// pass a copy where that matters.
std::string Dump(CXmlDoc& xml) {
  xml.ResetPos();
  if (!xml.FindElement()) return "(no root)";
  std::string out = xml.GetElementName() + "|" + xml.GetElementData() + "\n";
  DumpChildren(xml, out, 1);
  xml.ResetPos();
  return out;
}

TEST(XmlDoc, ParsesWellFormedAndRefusesMalformedTexts) {
  const struct {
    std::string text;
    bool ok;
    std::string error;
  } cases[] = {
      {"", false, ""},
      {"<a/>", true, ""},
      {"<a></a>", true, ""},
      {"<?xml version=\"1.0\"?>\r\n<!-- note --><a><b x='1'/>text<c>y</c></a>", true, ""},
      {"<!DOCTYPE r [ <!ELEMENT r ANY> ]><r/>", true, ""},
      {"<a><![CDATA[<b>]]></a>", true, ""},
      {"<a>x</a> anything <<< after </b>", true, ""},
      {"<a b=\"1>2\">t</a>", true, ""},
      {"<a></a >", true, ""},
      {std::string(kDeclaration), false, "Element tag not found"},
      {"<!-- only a comment -->", false, "Element tag not found"},
      {"just text", false, "Element tag not found"},
      {"<a>", false, "Element tag not found"},
      {"<a>   ", false, "Element tag not found"},
      {"</a>", false, "Element tag not found"},
      {"<   ", false, "Abrupt end within tag"},
      {"<a><", false, "Abrupt end within tag"},
      {"<\"a\">", false, "Tag starts with quote"},
      {"<?xml version", false, "Invalid node"},
      {"<!-- open", false, "Invalid node"},
      {"<a><![CDATA[x</a>", false, "Invalid node"},
      {"<!", false, "Invalid node"},
      {"<a", false, "End of tag not found"},
      {"<a b='>'", true, ""},  // the '>' inside the quotes ends the start tag: an element without end tag...
      {"<a></b>", false, "End tag does not correspond to a"},
      {"<Row></ROW>", false, "End tag does not correspond to Row"},
      {"<r><x></r>", false, "End tag does not correspond to x"},
      {"<a></a", false, "End tag not completed for element a"},
      {"<a></>", false, "End tag not completed for element a"},
      {"<a></ \"a\"", false, "End tag not completed for element a"},
  };
  for (const auto& c : cases) {
    CXmlDoc xml;
    const bool ok = xml.SetDocText(c.text);
    if (c.text == "<a b='>'") {
      // "<a b='>" is a start tag; its content "'" has no end tag.
      EXPECT_FALSE(ok);
      EXPECT_EQ(xml.GetError(), "Element tag not found");
      continue;
    }
    // The last check holds for refused texts too: SetDocText keeps a text it could not parse. In
    // this table the empty text is the one refused without a message.
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(xml.HasRootElement(), c.ok) << c.text;
    EXPECT_EQ(xml.GetError(), c.error) << c.text;
    EXPECT_EQ(xml.GetDocText(), c.text);
  }
}

TEST(XmlDoc, ReadsAQuotedGreaterThanAsTheEndOfTheStartTag) {
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText("<r><a b=\"1>2\">t</a></r>"));
  ASSERT_TRUE(xml.FindChildElement("a"));
  EXPECT_EQ(xml.GetChildElementData(), "2\">t");
}

TEST(XmlDoc, StepsOverDoubleByteCharacters) {
  // 0x81 0x5C is one character whose trail byte is a backslash; it must not end the name.
  const std::string name = "a\x81\x5C";
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText("<" + name + " k=\"\xD6\xD0\">\xB2\xA1\xC0\xFA</" + name + ">"));
  ASSERT_TRUE(xml.FindElement());
  EXPECT_EQ(xml.GetElementName(), name);
  EXPECT_EQ(xml.GetElementData(), "\xB2\xA1\xC0\xFA");
  EXPECT_EQ(xml.GetAttrib("k"), "\xD6\xD0");
}

// Rows stands before Row so that a search by prefix would stop at the wrong element, and the two
// Row elements inside Rows show whether a search stays on its level. The root also has an
// attribute without quotes, and text behind its end tag.
const char kRecord[] =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
    "<Document Version=\"2010\" Name='rec &amp; co' Bare=x>\r\n"
    "\t<Rows Count=\"2\">\r\n"
    "\t\t<Row Id=\"1\">first</Row>\r\n"
    "\t\t<Row Id=\"2\"/>\r\n"
    "\t</Rows>\r\n"
    "\t<Row Id=\"3\">  keep  </Row>\r\n"
    "\t<Text><![CDATA[a<b]]></Text>\r\n"
    "\t<Blank> <![CDATA[x<y]]> </Blank>\r\n"
    "</Document>\r\n"
    "trailing text\r\n";

TEST(XmlDoc, NavigatesLevelsAndReadsAttributes) {
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText(kRecord));
  EXPECT_FALSE(xml.FindElement("Doc"));
  ASSERT_TRUE(xml.FindElement("Document"));
  EXPECT_EQ(xml.GetAttrib("Version"), "2010");
  EXPECT_EQ(xml.GetAttrib("Name"), "rec & co");
  EXPECT_EQ(xml.GetAttrib("Bare"), "");  // a value without quotes is not found
  EXPECT_EQ(xml.GetAttrib("Missing"), "");

  // "Row" does not stop at "Rows".
  ASSERT_TRUE(xml.FindChildElement("Row"));
  EXPECT_EQ(xml.GetChildAttrib("Id"), "3");
  EXPECT_EQ(xml.GetChildElementData(), "  keep  ");
  // The element's own text runs on to the next tag, so the line break and the tab behind the end
  // tag are part of it.
  EXPECT_EQ(xml.GetChildElementXml(), "<Row Id=\"3\">  keep  </Row>\r\n\t");
  // The search goes on behind Row 3 and stays among the children of Document; rows 1 and 2 lie one
  // level deeper and are not considered.
  EXPECT_FALSE(xml.FindChildElement("Row"));
  EXPECT_EQ(xml.GetChildAttrib("Id"), "3");  // unchanged after a failed search

  // Rows lies before the current child, so a search from here would miss it; after the reset the
  // next one starts at the first child.
  xml.ResetChildPos();
  ASSERT_TRUE(xml.FindChildElement("Rows"));
  EXPECT_EQ(xml.GetChildElementData(), "");  // it has child elements
  ASSERT_TRUE(xml.EnterElement());
  EXPECT_EQ(xml.GetElementName(), "Rows");
  ASSERT_TRUE(xml.FindChildElement());
  EXPECT_EQ(xml.GetChildElementData(), "first");
  ASSERT_TRUE(xml.FindChildElement());
  EXPECT_EQ(xml.GetChildAttrib("Id"), "2");
  EXPECT_EQ(xml.GetChildElementData(), "");
  EXPECT_FALSE(xml.FindChildElement());
  ASSERT_TRUE(xml.LeaveElement());
  EXPECT_EQ(xml.GetElementName(), "Document");
  EXPECT_EQ(xml.GetChildElementName(), "Rows");
  // Document is the root and has no parent to return to. The failed call leaves Rows selected, and
  // the searches below go on from there.
  EXPECT_FALSE(xml.LeaveElement());

  ASSERT_TRUE(xml.FindChildElement("Text"));
  EXPECT_EQ(xml.GetChildElementData(), "a<b");
  ASSERT_TRUE(xml.FindChildElement("Blank"));
  // The blanks around the CDATA section are dropped here, while those around plain text, as in Row
  // 3, are kept.
  EXPECT_EQ(xml.GetChildElementData(), "x<y");
}

TEST(XmlDoc, FindChildElementTakesTheRootWhenThereIsNoMainPosition) {
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText("<r><a/></r>"));
  EXPECT_FALSE(xml.EnterElement());  // no main element yet
  EXPECT_FALSE(xml.FindChildElement("b"));
  EXPECT_EQ(xml.GetElementName(), "r");  // the root stays the main position
  EXPECT_TRUE(xml.FindChildElement("a"));
  EXPECT_EQ(xml.GetChildElementName(), "a");
}

TEST(XmlDoc, UnescapesReferences) {
  const struct {
    const char* content;
    const char* expected;
  } cases[] = {
      {"&lt;&amp;&gt;&apos;&quot;", "<&>'\""},
      {"&#65;&#x41;&#x6a;", "AAj"},
      {"&#x4E02;&#19970;", "\x81\x40\x81\x40"},   // a code point, in the code page: U+4E02
      {"&#x20AC;&#x5803;", "\x80\x88\xD2"},        // the euro sign and 堃, as the writers reference them
      {"&#xD800; &#x110000; &#12x; &#;", "&#xD800; &#x110000; &#12x; &#;"},  // no character, malformed
      {"&#0;", "&#0;"},
      {"&#300;&#x1F600;", "&#300;&#x1F600;"},  // characters the code page cannot hold stay as written
      {"&#65", "&#65"},
      {"&#000065;", "A"},            // the ';' within seven characters after "&#"
      {"&#0000065;", "&#0000065;"},  // ... but not the eighth
      {"&foo; &", "&foo; &"},
      {"a&lt", "a&lt"},
      {"&amp;lt;", "&lt;"},
      {"\xD6\xD0&gt;", "\xD6\xD0>"},
  };
  // Replacement is a single pass: &amp;lt; becomes &lt; and is not read again as a less-than sign.
  // In numbers, &#x41; is 4 * 16 + 1 = 65, the same A as &#65;, and &#x4E02; and &#19970; are one
  // code point and give the same two bytes.
  for (const auto& c : cases) {
    CXmlDoc xml;
    ASSERT_TRUE(xml.SetDocText(std::string("<a>") + c.content + "</a>")) << c.content;
    ASSERT_TRUE(xml.FindElement("a"));
    EXPECT_EQ(xml.GetElementData(), c.expected) << c.content;
  }
}

TEST(XmlDoc, EscapesText) {
  EXPECT_EQ(CXmlDoc::EscapeText("a<b&c>d'e\"f", false), "a&lt;b&amp;c&gt;d'e\"f");
  EXPECT_EQ(CXmlDoc::EscapeText("a<b&c>d'e\"f", true), "a&lt;b&amp;c&gt;d&apos;e&quot;f");
  // GB2312 characters stand as they are; the rest of the code page is referenced; a lead byte whose next byte
  // makes no character becomes a question mark, and the next byte is a character of its own.
  EXPECT_EQ(CXmlDoc::EscapeText("\xD6\xD0\x81<", false), "\xD6\xD0?&lt;");
  EXPECT_EQ(CXmlDoc::EscapeText("\x80 \x88\xD2 \x81\x40 \xFF", true), "&#x20AC; &#x5803; &#x4E02; ?");
  // The euro sign is one byte of its own: the ASCII and the Chinese characters after it stand whole.
  EXPECT_EQ(CXmlDoc::EscapeText("\x80" "5<\x80\xD6\xD0\x80", false), "&#x20AC;5&lt;&#x20AC;\xD6\xD0&#x20AC;");
  EXPECT_EQ(CXmlDoc::EscapeText("", true), "");
  EXPECT_EQ(CXmlDoc::MakeCDataNode("x<y"), "<![CDATA[x<y]]>");
  // Control characters XML cannot hold are left out; tab, line feed and carriage return stay.
  EXPECT_EQ(CXmlDoc::EscapeText(std::string("a\x01\x0B\x0C\x16\x1F\t\r\nb", 11), true), "a\t\r\nb");
  EXPECT_EQ(CXmlDoc::MakeCDataNode("x\x02y"), "<![CDATA[xy]]>");
}

TEST(XmlDoc, RefusesElementNamesThatAreNoXmlNames) {
  CXmlDoc xml;
  // With the last argument false and no main element, the new element becomes the root; with true
  // it is added as a child of the main element.
  ASSERT_TRUE(xml.AddElementAt("Root", "", false));
  for (const char* bad : {"", "a b", "a<b", "a>b", "1a", "-a", "a/b", "a\"b", "a&b", "a=b"})
    EXPECT_FALSE(xml.AddElementAt(bad, "x", true)) << bad;
  for (const char* good : {"a", "_a", "a1.b-c:d", "\xB2\xA1\xC0\xFA"}) EXPECT_TRUE(xml.AddElementAt(good, "x", true)) << good;
  CXmlDoc reparsed;
  EXPECT_TRUE(reparsed.SetDocText(xml.GetDocText())) << xml.GetDocText();
}

TEST(XmlDoc, BuildsADocumentInTheWritingSequence) {
  CXmlDoc xml;
  EXPECT_FALSE(xml.SetDocText(kDeclaration));
  EXPECT_FALSE(xml.AddElementAt("Child", "x", true));  // no main element yet
  ASSERT_TRUE(xml.AddElementAt("EmendStyleArray", "", false));
  EXPECT_FALSE(xml.AddElementAt("Second", "", false));  // a second root
  ASSERT_TRUE(xml.AddElementAt("EmendStyle", "", true));
  ASSERT_TRUE(xml.EnterElement());
  ASSERT_TRUE(xml.AddElementAt("Emender", "Admin", true));
  ASSERT_TRUE(xml.AddElementAt("InsertColor", "255", true));
  ASSERT_TRUE(xml.LeaveElement());
  ASSERT_TRUE(xml.AddElementAt("EmendStyle", "", true));
  ASSERT_TRUE(xml.EnterElement());
  ASSERT_TRUE(xml.AddElementAt("Emender", "a<b", true));
  ASSERT_TRUE(xml.LeaveElement());
  // Each added element is followed by a line break. An empty one is written as a single tag and is
  // split into a start and an end tag once it gets a child.
  EXPECT_EQ(xml.GetDocText(),
            std::string(kDeclaration) +
                "<EmendStyleArray>\r\n"
                "<EmendStyle>\r\n"
                "<Emender>Admin</Emender>\r\n"
                "<InsertColor>255</InsertColor>\r\n"
                "</EmendStyle>\r\n"
                "<EmendStyle>\r\n"
                "<Emender>a&lt;b</Emender>\r\n"
                "</EmendStyle>\r\n"
                "</EmendStyleArray>\r\n");
  CXmlDoc reparsed;
  ASSERT_TRUE(reparsed.SetDocText(xml.GetDocText()));
  EXPECT_EQ(Dump(xml), Dump(reparsed));
}

TEST(XmlDoc, AddsAChildToAnEmptyElementBySplittingIt) {
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText("<r>\r\n<a x=\"1\" />\r\n<b/>\r\n</r>"));
  ASSERT_TRUE(xml.FindChildElement("a"));
  ASSERT_TRUE(xml.EnterElement());  // main = a
  ASSERT_TRUE(xml.AddElementAt("c", "", true));
  // Only the slash is taken out, so the blank before it stays in the start tag. The line break
  // that stood behind the element now follows its new end tag.
  EXPECT_EQ(xml.GetDocText(), "<r>\r\n<a x=\"1\" >\r\n<c/>\r\n</a>\r\n<b/>\r\n</r>");
  EXPECT_EQ(xml.GetAttrib("x"), "1");
  EXPECT_EQ(xml.GetChildElementName(), "c");
  CXmlDoc reparsed;
  ASSERT_TRUE(reparsed.SetDocText(xml.GetDocText()));
  EXPECT_EQ(Dump(xml), Dump(reparsed));
}

TEST(XmlDoc, AddsBetweenTagsAndAfterSiblings) {
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText("<r><a></a>\r\n\t<b/>\r\n\t</r>"));
  ASSERT_TRUE(xml.FindChildElement("a"));
  // main = r, child = a: the new child goes after a, where the next tag began.
  ASSERT_TRUE(xml.AddElementAt("n", "1", true));
  // The line break and tab behind the end tag of a count as part of a, so n lands behind the tab,
  // and the break written after n puts b at the start of a line.
  EXPECT_EQ(xml.GetDocText(), "<r><a></a>\r\n\t<n>1</n>\r\n<b/>\r\n\t</r>");
  EXPECT_EQ(xml.GetChildElementName(), "n");
  // A sibling after the main element at an inner level.
  ASSERT_TRUE(xml.EnterElement());  // parent = r, main = n
  ASSERT_TRUE(xml.AddElementAt("s", "", false));
  EXPECT_EQ(xml.GetElementName(), "s");
  // A child of an element with nothing between its tags.
  xml.ResetPos();
  ASSERT_TRUE(xml.FindChildElement("a"));
  ASSERT_TRUE(xml.EnterElement());
  ASSERT_TRUE(xml.AddElementAt("m", "", true));
  EXPECT_EQ(xml.GetDocText(), "<r><a>\r\n<m/>\r\n</a>\r\n\t<n>1</n>\r\n<s/>\r\n<b/>\r\n\t</r>");
  CXmlDoc reparsed;
  ASSERT_TRUE(reparsed.SetDocText(xml.GetDocText()));
  EXPECT_EQ(Dump(xml), Dump(reparsed));
}

TEST(XmlDoc, SetsContentInPlace) {
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText("<r><a/><b>old</b><c><d/></c></r>"));
  ASSERT_TRUE(xml.FindChildElement("a"));
  // The single tag opens up into a start tag, the escaped text and an end tag: 4 characters become
  // 3 + 6 + 4 = 13, so the offsets of b and c have to move by 9 for the searches below to find
  // them.
  ASSERT_TRUE(xml.SetChildElementData("x<y"));
  EXPECT_EQ(xml.GetDocText(), "<r><a>x&lt;y</a><b>old</b><c><d/></c></r>");
  ASSERT_TRUE(xml.FindChildElement("b"));
  ASSERT_TRUE(xml.SetChildElementData("\"new\""));
  ASSERT_TRUE(xml.FindChildElement("c"));
  EXPECT_FALSE(xml.SetChildElementData("z"));  // it has a child element
  EXPECT_EQ(xml.GetDocText(), "<r><a>x&lt;y</a><b>\"new\"</b><c><d/></c></r>");
  CXmlDoc reparsed;
  ASSERT_TRUE(reparsed.SetDocText(xml.GetDocText()));
  EXPECT_EQ(Dump(xml), Dump(reparsed));
  xml.ResetPos();
  EXPECT_FALSE(xml.SetChildElementData("z"));  // no position
}

TEST(XmlDoc, RemovesElementsWithTheirTrailingWhitespace) {
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText("<r>\r\n\t<a><x/></a>\r\n\t<b/>\r\n</r>"));
  ASSERT_TRUE(xml.FindElement("r"));
  // No child is selected yet, so entering makes r the parent without a main element, and the next
  // FindElement searches among its children.
  ASSERT_TRUE(xml.EnterElement());
  ASSERT_TRUE(xml.FindElement("b"));
  ASSERT_TRUE(xml.RemoveElement());
  EXPECT_EQ(xml.GetElementName(), "a");  // the previous sibling
  // Here a goes together with its child x. It has no previous sibling, so the main position
  // becomes 0, meaning none, and a further removal is refused.
  ASSERT_TRUE(xml.RemoveElement());
  EXPECT_EQ(xml.GetMainPos(), 0);
  EXPECT_FALSE(xml.RemoveElement());
  EXPECT_EQ(xml.GetDocText(), "<r>\r\n\t</r>");
  // The parent is still r, which has no children left, and the search does not fall back to the
  // root.
  EXPECT_FALSE(xml.FindElement());
}

TEST(XmlDoc, SearchesDeepAndByKey) {
  const std::string styles = std::string(kDeclaration) +
                             "<EmendStyleArray>\r\n"
                             "<EmendStyle><Emender>Admin</Emender><InsertColor>255</InsertColor></EmendStyle>\r\n"
                             "<EmendStyle><Emender>user2</Emender><DeleteColor>65280</DeleteColor></EmendStyle>\r\n"
                             "</EmendStyleArray>\r\n";
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText(styles));
  // Looks for an EmendStyle whose Emender has the content user2, and then selects DeleteColor
  // within that same element.
  ASSERT_TRUE(xml.FindKeyedChild("EmendStyle", "Emender", "user2", "DeleteColor"));
  EXPECT_EQ(xml.GetChildElementData(), "65280");
  xml.ResetPos();
  EXPECT_FALSE(xml.FindKeyedChild("EmendStyle", "Emender", "user2", "InsertColor"));
  xml.ResetPos();
  EXPECT_FALSE(xml.FindKeyedElement("EmendStyle", "Emender", "nobody"));
  xml.ResetPos();
  ASSERT_TRUE(xml.FindKeyedElement("EmendStyle", "Emender", "Admin"));
  EXPECT_EQ(xml.GetChildElementName(), "Emender");

  std::string value;
  xml.ResetPos();
  ASSERT_TRUE(xml.FindElementDeep("DeleteColor", value));
  EXPECT_EQ(value, "65280");
  xml.ResetPos();
  EXPECT_FALSE(xml.FindElementDeep("Delete", value));  // whole names only

  EXPECT_EQ(GetXmlElementValue(styles, "Emender"), "Admin");
  EXPECT_EQ(GetXmlElementValue("<Result><Error>bad</Error></Result>", "Error"), "bad");
  // A text that does not parse gives an empty value, just as a missing name does below, so a
  // caller cannot tell the two apart.
  EXPECT_EQ(GetXmlElementValue("<Result><Error>bad</Result>", "Error"), "");
  EXPECT_EQ(GetXmlElementValue(styles, "Nothing"), "");
}

TEST(XmlDoc, ParsesDeepNestingWithoutRecursion) {
  // One stack frame per level would need a very large stack at this depth. Dump calls itself for
  // each level and is therefore not used here.
  const int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += "x";
  for (int i = 0; i < depth; ++i) text += "</a>";
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText(text));
  std::string value;
  ASSERT_TRUE(xml.FindElementDeep("a", value));
  EXPECT_EQ(value, "");  // the root has a child
  EXPECT_EQ(GetXmlElementValue(text, "b"), "");
}

// Mutated texts never crash; whatever parses can be walked.
TEST(XmlDoc, SurvivesMutatedTexts) {
  const std::vector<std::string> seeds = {kRecord, "<a b='1'><c>&#65;</c><!-- x --><d/></a>",
                                          "<!DOCTYPE a [<!ENTITY x \"y\">]><a><![CDATA[]]></a>"};
  std::mt19937 random(20240305);
  const std::string alphabet = "<>/=?!'\"[]-&;# \r\nab\x81\xD6";
  int parsed = 0;
  for (int run = 0; run < 6000; ++run) {
    std::string text = seeds[run % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = alphabet[random() % alphabet.size()]; break;
        case 1: text.erase(at, 1 + random() % 8); break;
        default: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
      }
    }
    CXmlDoc xml;
    if (xml.SetDocText(text)) {
      ++parsed;
      Dump(xml);
      xml.ResetPos();
      std::string value;
      xml.FindElementDeep("c", value);
      xml.ResetPos();
      xml.FindKeyedChild("a", "c", "A", "d");
    } else {
      // An empty text would be refused without a message, but it cannot arise: four edits erase at
      // most 4 * 8 = 32 characters, and the shortest seed has 39.
      EXPECT_FALSE(xml.GetError().empty()) << text;
    }
  }
  EXPECT_GT(parsed, 100);
}

// Random edits keep the recorded offsets equal to those of a fresh parse of the edited text.
TEST(XmlDoc, EditsKeepOffsetsConsistent) {
  std::mt19937 random(7);
  const char* names[] = {"Row", "Rows", "\xB2\xA1\xC0\xFA", "a"};
  const char* texts[] = {"", "1", "a<b & c>", "\xD6\xD0\xCE\xC4", "  "};
  for (int run = 0; run < 300; ++run) {
    CXmlDoc xml;
    // Odd runs start from a document with content, even ones from a declaration alone, which has
    // no root until an AddElementAt succeeds.
    xml.SetDocText(run % 2 ? kRecord : kDeclaration);
    for (int step = 0; step < 40; ++step) {
      const char* name = names[random() % 4];
      const char* text = texts[random() % 5];
      // Many of these calls can fail for want of a position or a suitable element. Their results
      // are ignored, since a refused call has to leave the document consistent too.
      switch (random() % 10) {
        case 0: xml.ResetPos(); break;
        case 1: xml.FindElement(); break;
        case 2: xml.FindChildElement(); break;
        case 3: xml.EnterElement(); break;
        case 4: xml.LeaveElement(); break;
        case 5: xml.AddElementAt(name, text, false); break;
        case 6: xml.AddElementAt(name, text, true); break;
        case 7: xml.SetChildElementData(text); break;
        case 8: xml.SetElementData(text); break;
        default:
          // Removal is drawn in about one of 10 * 3 = 30 steps, since a single call can take away
          // a whole subtree.
          if (random() % 3 == 0) xml.RemoveElement();
          break;
      }
      const int parent = xml.GetParentPos();
      const int main = xml.GetMainPos();
      const int child = xml.GetChildPos();
      CXmlDoc reparsed;
      const bool ok = reparsed.SetDocText(xml.GetDocText());
      ASSERT_EQ(ok, xml.HasRootElement()) << xml.GetDocText();
      if (ok) {
        // Dump moves the position, so it runs on a copy, and the random walk goes on from where it
        // was.
        CXmlDoc copy = xml;
        ASSERT_EQ(Dump(copy), Dump(reparsed)) << xml.GetDocText();
      }
      ASSERT_EQ(parent, xml.GetParentPos());
      ASSERT_EQ(main, xml.GetMainPos());
      ASSERT_EQ(child, xml.GetChildPos());
    }
  }
}

}  // namespace
}  // namespace pellon
