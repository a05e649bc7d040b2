// The XML forms of a record, read by a real parser (xmllint) whatever characters the record holds, and the
// native form read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "tests/support/MarkupParsers.h"

using namespace structured;
using namespace structured::test;

namespace {

// The euro sign, GBK-only characters (堃, 丂), markup characters, a control character and GB2312 text, in the
// code page.
const std::string kOutside = platform::Utf8ToCp936("价€堃丂<&>\"'") + "\x01" + platform::Utf8ToCp936("完");

// A whole record with the characters in a text, its name and code, document information, a micro field and a
// revision's user.
void BuildRecordWithCharactersOutsideGb2312(StoredRecord& record) {
  record.BuildFull();
  CFieldElement* text = record.Text(E_TEXT_NORMAL, kOutside);
  text->SetName(platform::Utf8ToCp936("堃名"));
  text->SetCode(platform::Utf8ToCp936("丂码"));
  CLineObj* line = record.AddLine(record.body->GetContent(), {text});
  record.FillTexts();
  line->CalcLayout(record.engine.GetMeasureDC());
  record.engine.customerInfo["patient"] = kOutside;
  record.body->AddMicroField("note", kOutside);
  record.body->AddRevision(3, 3, platform::Utf8ToCp936("堃医生"), "D03", "2024-05-08 09:00:00", "pc", 0);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(platform::TempFolder()) / name).string();
}

TEST(StructuredMarkup, EveryXmlFormParsesWhateverTheRecordHolds) {
  StoredRecord record;
  BuildRecordWithCharactersOutsideGb2312(record);
  record.engine.packOnSave = 0;  // the native forms as their XML text
  for (int type : {OUTPUT_NATIVE, OUTPUT_TEMPLET, OUTPUT_KEYWORD, OUTPUT_UTF8_XML, OUTPUT_XML_CRLF, OUTPUT_XML,
                   OUTPUT_CDR, OUTPUT_HEADER_TEMPLET, OUTPUT_FOOTER_TEMPLET}) {
    const std::string path = TempPath("markup" + std::to_string(type) + ".xml");
    ASSERT_TRUE(record.engine.SaveDocument(path, type, 0)) << type;
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(velmora::test::XmlLintErrors(bytes), "") << type << "\n" << bytes;
    // The text the writers put into a buffer (the clipboard's forms) is the file's, but for UTF-8, which only a
    // file is converted into.
    if (type != OUTPUT_UTF8_XML) {
      EXPECT_EQ(velmora::test::XmlLintErrors(WriteNativeText(record.engine, type)), "") << type;
    }
  }
}

TEST(StructuredMarkup, TheNativeFormReadsTheReferencesBack) {
  StoredRecord record;
  BuildRecordWithCharactersOutsideGb2312(record);
  record.engine.packOnSave = 0;
  const std::string path = TempPath("markup-native.zuz");
  ASSERT_TRUE(record.engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  const std::string bytes = ReadBytes(path);
  EXPECT_NE(bytes.find("&#x5803;"), std::string::npos);
  EXPECT_NE(bytes.find("&#x20AC;"), std::string::npos);

  CEditWndBase window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.LoadDocument(path, OUTPUT_NATIVE));
  const std::string again = WriteNativeText(engine);
  EXPECT_EQ(again, WriteNativeText(record.engine));
  // The characters themselves, in the text, the names and codes and the values read back.
  std::string kept = kOutside;
  std::erase(kept, '\x01');
  CDocBody* body = engine.GetDocumentAt(0);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetMicroFieldValue("note"), kept);
  EXPECT_EQ(engine.customerInfo["patient"], kept);
}

}  // namespace
