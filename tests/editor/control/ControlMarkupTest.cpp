// What the control writes as XML and HTML, read by real parsers: xmllint for every XML form (declared GB2312,
// whatever characters the document holds) and an HTML5 parser for the pages; and read back by the control.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"
#include "tests/support/MarkupParsers.h"

namespace pellon::test {
namespace {

using platform::Variant;
using velmora::test::Html5Errors;
using velmora::test::Html5ErrorsBesidesDoctype;
using velmora::test::XmlLintErrors;

Variant S(const std::string& text) { return Variant(text); }
Variant I2(short value) { return Variant(value); }
Variant I4(int value) { return Variant(value); }

// GBK-only characters (堃, 丂), one the code page cannot hold (䶮), markup characters and GB2312 characters. (The
// euro sign, 0x80 in the code page, would start a double-byte character in the text of runs; it stands in names
// and titles.)
constexpr const char* kOutside = "价堃丂䶮<&>\"'";

// The text as the control keeps it: through its one conversion into the code page.
std::string Kept(const std::string& utf8) { return platform::Cp936ToUtf8(platform::Utf8ToCp936(utf8)); }

std::string ReadAll(const std::string& path) {
  std::string bytes;
  platform::ReadFileBytes(path, &bytes);
  return bytes;
}

class ControlMarkup : public InProcessControlTest {
 protected:
  // Body text in two runs (the second bold, italic, underlined, superscript, in a font named with a GBK-only
  // character), a named text frame, a table with a named cell, a page header and footer, all holding characters
  // outside GB2312.
  void FillDocument() {
    CallByName("InsertTextAtTail", {S(std::string("甲") + kOutside)});
    CallByName("SetCurWeight", {I2(700)});
    CallByName("SetCurItalic", {I2(1)});
    CallByName("SetCurUnderLine", {I2(1)});
    CallByName("SetCurSenType", {I2(1)});
    CallByName("SetCurFontName", {S("堃体")});
    CallByName("InsertTextAtTail", {S(std::string("乙") + kOutside)});
    CallByName("NewTextFrame", {I4(100), I4(900), I4(600), I4(150), S(std::string("丙") + kOutside)});
    CallByName("SetCurObjName", {S("诊断€")});
    table = CallByName("CreateTableFrame", {I2(1), I2(2), I2(50), I2(100), I4(100), I4(1200)}).Str();
    ASSERT_FALSE(table.empty());
    ASSERT_TRUE(CallByName("SetTableCellName", {S(table), I2(0), I2(1), S("a")}).ToBool());
    CallByName("SetCellString", {S("a"), S(std::string("丁") + kOutside)});
    CallByName("SetPageHeader", {S(std::string("眉") + kOutside), I2(1)});
    CallByName("SetPageFooter", {S(std::string("脚") + kOutside), I2(0)});
  }
  std::string DocText() { return CallByName("GetDocText").Str(); }

  std::string table;
};

TEST_F(ControlMarkup, EveryXmlFormParsesAndReadsBack) {
  FillDocument();
  const std::string body = DocText();
  ASSERT_EQ(body, Kept(std::string("甲") + kOutside + "乙" + kOutside));
  const std::string frame = Kept(std::string("丙") + kOutside);
  ASSERT_EQ(CallByName("GetTextFrameString", {S("诊断€")}).Str(), frame);
  const std::string cell = Kept(std::string("丁") + kOutside);

  // The document as a file and as text: declared GB2312, in the code page.
  const std::string file = TempPath("markup-document.xml");
  ASSERT_TRUE(CallByName("SaveToXmlFile", {S(file)}).ToBool());
  const std::string bytes = ReadAll(file);
  EXPECT_EQ(XmlLintErrors(bytes), "");
  EXPECT_NE(bytes.find("&#x20AC;"), std::string::npos);  // the frame's name
  EXPECT_NE(bytes.find("&#x5803;"), std::string::npos);
  const std::string text = CallByName("GetPellonXML").Str();
  EXPECT_EQ(XmlLintErrors(platform::Utf8ToCp936(text)), "");
  const std::string paragraphs = CallByName("GetXmlOfPageText", {Variant(false)}).Str();
  EXPECT_EQ(XmlLintErrors(platform::Utf8ToCp936(paragraphs)), "");
  // A field whose name GB2312 lacks cannot be an element: it is left out.
  const std::string values = CallByName("GetXMLFieldValue").Str();
  EXPECT_EQ(XmlLintErrors(platform::Utf8ToCp936(values)), "");
  EXPECT_EQ(values.find("诊断"), std::string::npos) << values;
  // An object's XML has no declaration: the host takes it as it comes, in UTF-8.
  for (const std::string& name : {std::string("诊断€"), table}) {
    const std::string object = CallByName("GetObjectXml", {S(name)}).Str();
    ASSERT_FALSE(object.empty()) << name;
    EXPECT_EQ(XmlLintErrors(object), "") << name;
  }

  // Read back, the references are the characters again.
  ASSERT_TRUE(CallByName("OnOpenFile", {S(file)}).ToBool());
  EXPECT_EQ(DocText(), body);
  EXPECT_EQ(CallByName("GetTextFrameString", {S("诊断€")}).Str(), frame);
  EXPECT_EQ(CallByName("GetCellString", {S("a")}).Str(), cell);
  EXPECT_EQ(CallByName("GetPageHeader").Str(), Kept(std::string("眉") + kOutside));
  EXPECT_EQ(CallByName("GetPageFooter").Str(), Kept(std::string("脚") + kOutside));
  ASSERT_TRUE(CallByName("SetPellonXML", {S(text)}).ToBool());
  EXPECT_EQ(DocText(), body);
  EXPECT_EQ(CallByName("GetCellString", {S("a")}).Str(), cell);
  ASSERT_TRUE(CallByName("AddXmlOfPageText", {S(paragraphs), I2(0)}).ToBool());
  EXPECT_EQ(DocText(), body);
  CallByName("SetCellString", {S("a"), S("")});
  ASSERT_TRUE(CallByName("SetXMLFieldValue", {S(values)}).ToBool());
  EXPECT_EQ(CallByName("GetCellString", {S("a")}).Str(), cell);
  EXPECT_EQ(CallByName("GetElemData", {S(values), S("a")}).Str(), cell);
}

TEST_F(ControlMarkup, HtmlPagesParseWithoutErrors) {
  FillDocument();
  const std::string fragment = CallByName("GetHtmlString").Str();
  ASSERT_NE(fragment.find("<b>"), std::string::npos) << fragment;
  EXPECT_EQ(Html5Errors(fragment, true), std::vector<std::string>{}) << fragment;
  const std::string page = CallByName("GetPellonHtml", {S("病历€堃")}).Str();
  EXPECT_EQ(Html5ErrorsBesidesDoctype(page), std::vector<std::string>{}) << page;
  // The file is in the code page and says gb2312: every byte of it is GB2312.
  const std::string file = TempPath("markup-page.htm");
  ASSERT_TRUE(CallByName("ExportHtmlFile", {S(file), S("病历€堃")}).ToBool());
  const std::string bytes = ReadAll(file);
  EXPECT_EQ(Html5ErrorsBesidesDoctype(bytes, "gb2312"), std::vector<std::string>{});
  EXPECT_NE(bytes.find("&#x20AC;"), std::string::npos);
}

}  // namespace
}  // namespace pellon::test
