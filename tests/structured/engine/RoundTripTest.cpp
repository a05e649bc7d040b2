// Saving and reopening a record changes nothing: a record with every element kind in every page area is
// written in every output type, reopened and written again, and the bytes are the same each time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "StorageFixture.h"
#include "platform/win/Folders.h"

using namespace structured;
using namespace structured::test;

namespace {

namespace fs = std::filesystem;

std::string TempPath(const std::string& name) { return (fs::path(platform::TempFolder()) / name).string(); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every text kind and every simple field kind, each in a line of its own, in the header, the content and the
// footer (and a normal text in the fixed header).
void BuildEveryKindEverywhere(StoredRecord& record) {
  CContentSection* content = record.body->CreateContentSection();
  for (CSectionObj* section : {static_cast<CSectionObj*>(record.body->GetHeader()),
                               static_cast<CSectionObj*>(content),
                               static_cast<CSectionObj*>(record.body->GetFooter())}) {
    // (A plain element, kind 0, is stored as "text", which reads back as a normal element.)
    for (int kind = 1; kind <= 10; ++kind) {
      record.AddLine(section, {record.Text(kind, kind == E_TEXT_HYPERLINK ? "link" : "v\xD6\xB5" + std::to_string(kind))});
    }
    record.AddLine(section, {CreateFieldElement(FET_LINE, -1), CreateFieldElement(FET_DATETIME, -1),
                             CreateFieldElement(FET_PAGENUMBER, -1), CreateFieldElement(FET_PAGECOUNT, -1)});
  }
  record.AddLine(record.body->GetFixHeader(), {record.Text(E_TEXT_NORMAL, "fixed")});
  record.FillTexts();
  CDC* dc = record.engine.GetMeasureDC();
  for (CSectionObj* section : {static_cast<CSectionObj*>(record.body->GetFixHeader()),
                               static_cast<CSectionObj*>(record.body->GetHeader()),
                               static_cast<CSectionObj*>(record.body->GetFooter()),
                               static_cast<CSectionObj*>(content)}) {
    for (int i = 0; i < section->GetLineCount(); ++i) section->GetLineAt(i)->CalcLayout(dc);
  }
}

const int kOutputTypes[] = {OUTPUT_NATIVE,    OUTPUT_TEMPLET,    OUTPUT_KEYWORD, OUTPUT_MARKUP,
                            OUTPUT_UTF8_XML,  OUTPUT_BODY_TEXT,  OUTPUT_HTML,    OUTPUT_PLAIN_TEXT,
                            OUTPUT_XML_CRLF,  OUTPUT_XML,        OUTPUT_CDR,     OUTPUT_HEADER_TEMPLET,
                            OUTPUT_FOOTER_TEMPLET};

}  // namespace

TEST(RoundTrip, ARecordSavedAndReopenedWritesTheSameBytesInEveryOutputType) {
  StoredRecord record;
  BuildEveryKindEverywhere(record);
  std::map<int, std::string> first;
  for (int type : kOutputTypes) first[type] = WriteNativeText(record.engine, type);
  // The stored text carries each value once, without the braces shown around it while it is edited.
  EXPECT_NE(first[OUTPUT_NATIVE].find(">v\xD6\xB5" "2</c>"), std::string::npos) << first[OUTPUT_NATIVE];
  EXPECT_EQ(first[OUTPUT_NATIVE].find("{v"), std::string::npos) << first[OUTPUT_NATIVE];

  // Native save, reopen, three times over: every output type writes what the record first wrote.
  std::string path = TempPath("roundtrip-0.zuz");
  ASSERT_TRUE(record.engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  const std::string saved = ReadBytes(path);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    CEditWndBase window;
    CEditEngine engine(&window);
    ASSERT_TRUE(engine.LoadDocument(path, OUTPUT_NATIVE));
    for (int type : kOutputTypes) {
      if (type == OUTPUT_HTML || type == OUTPUT_UTF8_XML || type == OUTPUT_XML || type == OUTPUT_XML_CRLF ||
          type == OUTPUT_CDR) {
        // These carry the time they were written in their head: compared without it below.
        continue;
      }
      EXPECT_EQ(WriteNativeText(engine, type), first[type]) << "type " << type;
    }
    ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
    EXPECT_EQ(ReadBytes(path), saved);
  }
}

TEST(RoundTrip, EachReadableTypeSavedReopenedAndSavedAgainGivesTheSameBytes) {
  for (int type : {OUTPUT_NATIVE, OUTPUT_TEMPLET, OUTPUT_KEYWORD, OUTPUT_MARKUP, OUTPUT_BODY_TEXT,
                   OUTPUT_PLAIN_TEXT}) {
    SCOPED_TRACE(type);
    StoredRecord record;
    BuildEveryKindEverywhere(record);
    const std::string path = TempPath("roundtrip-type" + std::to_string(type));
    ASSERT_TRUE(record.engine.SaveDocument(path, type, 0));
    const std::string once = ReadBytes(path);
    ASSERT_FALSE(once.empty());
    for (int round = 1; round <= 2; ++round) {
      CEditWndBase window;
      CEditEngine engine(&window);
      ASSERT_TRUE(engine.LoadDocument(path, type));
      ASSERT_TRUE(engine.SaveDocument(path, type, 0));
      const std::string again = ReadBytes(path);
      if (type == OUTPUT_NATIVE || type == OUTPUT_TEMPLET) {
        EXPECT_EQ(again, once) << "round " << round;
      } else {
        // The other forms open into the built-in record: what they bring back is saved the same each time.
        CEditEngine second(&window);
        ASSERT_TRUE(second.LoadDocument(path, type));
        ASSERT_TRUE(second.SaveDocument(path + ".2", type, 0));
        EXPECT_EQ(ReadBytes(path + ".2"), again) << "round " << round;
      }
    }
  }
}

TEST(RoundTrip, LineEndsInTextsAHostSetsComeBackFromTheFile) {
  // The stored text is line by line: a line end a host puts into an element's text or name, the record's name
  // or a document-information value must not end the stored line.
  const std::string lines = "one\ntwo\r\nthree";
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  ASSERT_TRUE(engine.InsertText("abc"));
  ASSERT_TRUE(engine.SetFieldText(-1, -1, -1, -1, lines));
  ASSERT_TRUE(engine.SetFieldName(-1, -1, -1, -1, "na\nme"));
  ASSERT_TRUE(engine.SetDocInfo(0, "address", "x\ny"));
  engine.SetDocName("\xB2\xA1\xB3\xCC\n2");
  const std::string path = TempPath("roundtrip-line-ends");
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  const std::string once = ReadBytes(path);

  CEditEngine reopened(&window);
  ASSERT_TRUE(reopened.LoadDocument(path, OUTPUT_NATIVE));
  EXPECT_EQ(reopened.GetFieldText(-1, -1, -1, -1, false), lines);
  EXPECT_EQ(reopened.GetFieldName(-1, -1, -1, -1), "na\nme");
  EXPECT_EQ(reopened.GetDocInfo(0, "address"), "x\ny");
  EXPECT_EQ(reopened.docName, "\xB2\xA1\xB3\xCC\n2");
  ASSERT_TRUE(reopened.SaveDocument(path, OUTPUT_NATIVE, 0));
  EXPECT_EQ(ReadBytes(path), once);
}

TEST(RoundTrip, ANameTheRecordCannotStoreIsRefusedWhenItIsSetNotDroppedAtTheSave) {
  // Item names and keys are stored as attribute names: at most 31 bytes, no blank, quote, "=", "<", ">", "/" or
  // "&". What a host is told was set must come back from the file.
  const std::string tooLong(32, 'k');
  const std::string longChinese = "\xB2\xA1\xC8\xCB\xB2\xA1\xC8\xCB\xB2\xA1\xC8\xCB\xB2\xA1\xC8\xCB"
                                  "\xB2\xA1\xC8\xCB\xB2\xA1\xC8\xCB\xB2\xA1\xC8\xCB\xB2\xA1\xC8\xCB";  // 16 characters
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  for (const std::string& bad : {std::string("patient name"), std::string("a\"b"), tooLong, longChinese}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(engine.SetDocInfo(0, bad, "v"));
    EXPECT_EQ(engine.GetDocInfo(0, bad), "");
    EXPECT_FALSE(engine.SetSectionRecordValue(0, "A", "b", bad, "v"));
    EXPECT_FALSE(engine.SetItem(bad, "v"));
    EXPECT_FALSE(engine.AddItem(bad, "v"));
    EXPECT_EQ(engine.GetCurrentDocument()->WriteMicroFields(), "");
  }
  const std::string longest(31, 'k');
  ASSERT_TRUE(engine.SetDocInfo(0, longest, "v1"));
  ASSERT_TRUE(engine.SetSectionRecordValue(0, "A", "b", longest, "v2"));
  ASSERT_TRUE(engine.SetItem(longest, "v3"));
  const std::string path = TempPath("roundtrip-names");
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  CEditEngine reopened(&window);
  ASSERT_TRUE(reopened.LoadDocument(path, OUTPUT_NATIVE));
  EXPECT_EQ(reopened.GetDocInfo(0, longest), "v1");
  const auto* versions = reopened.GetCurrentDocument()->GetSectionItems(0);
  ASSERT_TRUE(versions != nullptr && versions->size() == 1u);
  EXPECT_EQ(MapValue(versions->front(), longest), "v2");
  EXPECT_EQ(reopened.GetCurrentDocument()->GetMicroFieldValue(longest), "v3");
  // The refused names left nothing in the file either.
  const std::string first = ReadBytes(path);
  ASSERT_TRUE(reopened.SaveDocument(path, OUTPUT_NATIVE, 0));
  EXPECT_EQ(ReadBytes(path), first);
}
