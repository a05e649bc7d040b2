// The flags of lines and of the header and footer, and fields of every simple kind, are stored and read back
// as they were: a record saved, reopened and saved again gives the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/Folders.h"
#include "structured/engine/DocWriters.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TextElement.h"
#include "tests/structured/engine/StorageFixture.h"

using namespace structured;

namespace {

namespace fs = std::filesystem;

// Body and section are passed separately because the same helper fills the content, the header and
// the footer. The line break goes on last, so the given elements count from index 0.
CLineObj* AddLine(CDocBody* body, CSectionObj* section, std::initializer_list<CFieldElement*> elements) {
  auto* line = new CLineObj(body);
  section->AppendLine(line);
  for (CFieldElement* element : elements) line->AppendElement(element);
  line->AppendElement(new CLineBreakField());
  return line;
}

// Returned as the base type, so that it can stand in one list with the fields the factory creates.
CFieldElement* Text(const std::string& source) {
  auto* text = new CTextElement();
  text->SetTextKind(E_TEXT_NORMAL);
  text->SetSourceText(source);
  return text;
}

}  // namespace

TEST(StoredFlags, LineAndSectionFlagsComeBackFromTheStoredRecord) {
  CEditWndBase window;
  CEditEngine engine(&window);
  auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
  engine.AddDocument(body);
  CContentSection* content = body->CreateContentSection();
  CHeaderSection* header = body->GetHeader();
  CFooterSection* footer = body->GetFooter();
  header->headerLineShown = 0;
  header->lineWidth = 3;
  footer->footerLineShown = 0;
  footer->footerShown = 0;
  CLineObj* marked = AddLine(body, content, {Text("begin")});
  marked->paragraphBegin = 1;
  marked->paragraphEnd = 1;
  marked->alignment = 1;
  marked->leftMargin = 12;
  marked->rightMargin = 7;
  marked->indent = -20;
  // The factor is written in tenths: 1.5 appears as line-height:15 in the style looked for below.
  marked->minFactor = 1.5f;
  // The fields on this and the following lines cover the simple kinds between them. The factory's
  // second argument is the text kind, and fields that are not text get -1.
  CLineObj* locked = AddLine(body, content, {Text("locked"), CreateFieldElement(FET_DATETIME, -1)});
  locked->readOnly = 1;
  locked->fixedLine = 1;
  locked->printable = 0;
  CLineObj* fixed = AddLine(body, header, {Text("head"), CreateFieldElement(FET_PAGENUMBER, -1)});
  fixed->fixedHeight = 30;
  fixed->alignment = 2;
  AddLine(body, footer, {CreateFieldElement(FET_PAGECOUNT, -1), CreateFieldElement(FET_INNER_PAGENUMBER, -1)});
  AddLine(body, content, {CreateFieldElement(FET_LINE, -1), CreateFieldElement(FET_FORMULA_MENSES, -1)});
  AddLine(body, content, {CreateFieldElement(FET_PAGEBREAK, -1)});
  // Taken before saving, as the reference for what the reopened record must write.
  const std::string text = test::WriteNativeText(engine);
  // The leading blank ties the match to the start of an attribute name, so " line-width" cannot be
  // met by the tail of a longer name. The last entry is one style built from alignment 1, the line
  // factor, both margins and the indent of -20.
  for (const char* attribute : {" paragraphbegin=\"true\"", " paragraphend=\"true\"", " readonly=\"true\"",
                                " fixline=\"true\"", " line-printable=\"false\"", " fix-height=\"30\"",
                                " header-line=\"false\"", " line-width=\"3\"", " footer-line=\"false\"",
                                " footer-show=\"false\"", "text-align:center; line-height:15; margin-left:12; "
                                                          "margin-right:7; margin-indent:-20"}) {
    EXPECT_NE(text.find(attribute), std::string::npos) << attribute;
  }
  const std::string path = (fs::path(platform::TempFolder()) / "stored-flags.zuz").string();
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  // The bytes are kept in memory because the second save below overwrites the same file.
  const std::string saved = test::ReadFileBytes(path);
  // A second window and engine make sure that the values come from the file and not from objects
  // still in memory.
  CEditWndBase again;
  CEditEngine reopened(&again);
  ASSERT_TRUE(reopened.LoadDocument(path, OUTPUT_NATIVE));
  EXPECT_EQ(test::WriteNativeText(reopened), text);
  CDocBody* back = reopened.GetCurrentDocument();
  EXPECT_EQ(back->GetHeader()->lineWidth, 3);
  EXPECT_EQ(back->GetFooter()->footerShown, 0);
  EXPECT_EQ(back->GetContent()->GetLineAt(1)->readOnly, 1);
  ASSERT_TRUE(reopened.SaveDocument(path, OUTPUT_NATIVE, 0));
  EXPECT_EQ(test::ReadFileBytes(path), saved);
  fs::remove(path);
}
