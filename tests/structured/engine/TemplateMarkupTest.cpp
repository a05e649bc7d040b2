/*
 * Feeds short template texts to the engine's markup parser and checks which lines and elements
 * appear in the content section. Line and element indexes start at zero, and a line's element
 * count includes its closing line break. Two tests go beyond the parser: one loads a markup file
 * through LoadDocument, the other stores the parsed record as native text, reopens it and compares
 * the two.
 */
#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "structured/model/SelectElements.h"

using namespace structured;
using namespace structured::test;

namespace {

class MarkupRecord : public StoredRecord {
 public:
  MarkupRecord() { content = body->CreateContentSection(); }
  // The parser is handed code page 936 bytes, so expected texts outside ASCII must be converted
  // the same way before they are compared.
  void Read(const std::string& utf8) { engine.ParseTemplateMarkup(platform::Utf8ToCp936(utf8)); }
  CFieldElement* At(int line, int element) { return content->GetLineAt(line)->GetElementAt(element); }
  CContentSection* content;
};

}  // namespace

TEST(TemplateMarkup, LinesBecomeParagraphsOfPlainText) {
  MarkupRecord r;
  r.Read("first\n\n▼no brace");
  ASSERT_EQ(r.content->GetLineCount(), 3);
  EXPECT_EQ(r.At(0, 0)->GetText(), "first");
  EXPECT_EQ(r.content->GetLineAt(1)->GetElementCount(), 2);  // an empty text element and the line break
  EXPECT_EQ(r.At(1, 0)->GetLength(), 0);
  EXPECT_EQ(r.At(2, 0)->GetText(), platform::Utf8ToCp936("▼no brace"));
}

TEST(TemplateMarkup, TypedElementsAreReadFromTheirBraces) {
  MarkupRecord r;
  r.Read("▼text {^sex!S1^\\male$female}   after {#1@Title◆note◆#} {~hint~} {[2@block[} {|-link|} {*x}");
  const CLineObj* line = r.content->GetLineAt(0);
  // Here the leading mark sets paragraphBegin and is not part of the first element's text, whereas
  // the line without a brace in the test above keeps it as plain text.
  EXPECT_EQ(line->paragraphBegin, 1);
  std::string kinds;
  for (int i = 0; i < line->GetElementCount(); ++i) {
    kinds += std::to_string(line->GetElementAt(i)->GetTextKind()) + ":" + line->GetElementAt(i)->GetText() + " ";
  }
  // The single blanks between a closing brace and the next opening one make no elements; otherwise
  // the count would be higher.
  ASSERT_EQ(line->GetElementCount(), 9) << kinds;  // eight elements and the line break
  EXPECT_EQ(r.At(0, 0)->GetText(), "text ");
  auto* single = dynamic_cast<CChoiceElement*>(r.At(0, 1));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->GetTextKind(), E_TEXT_SINGLE);
  EXPECT_EQ(single->GetName(), "sex");
  EXPECT_EQ(single->GetCode(), "S1");
  const std::string props = single->GetPropsText();
  EXPECT_NE(props.find("items=\"male|female\""), std::string::npos) << props;
  // The markup gives the two items no values, so each gets 0 and both lists have two entries.
  EXPECT_NE(props.find("values=\"0|0\""), std::string::npos) << props;
  EXPECT_EQ(r.At(0, 2)->GetText(), "after ");  // blanks after the brace are gone
  EXPECT_EQ(r.At(0, 3)->GetTextKind(), E_TEXT_FIX);
  // The digit before the @ becomes the layer number, and the text between the two ◆ marks becomes
  // the element's comment.
  EXPECT_EQ(r.At(0, 3)->GetLayerNo(), "1");
  EXPECT_NE(r.At(0, 3)->GetPropsText().find("elem-comment=\"note\""), std::string::npos);
  EXPECT_EQ(r.At(0, 4)->GetTextKind(), E_TEXT_COMMENT);
  EXPECT_EQ(r.At(0, 5)->GetTextKind(), E_TEXT_BLOCK);
  EXPECT_EQ(r.At(0, 5)->GetLayerNo(), "2");
  EXPECT_EQ(r.At(0, 6)->GetTextKind(), E_TEXT_HYPERLINK);
  EXPECT_EQ(r.At(0, 7)->GetTextKind(), E_TEXT_HAVENO);
}

TEST(TemplateMarkup, FixedPartsAndUnclosedBraces) {
  MarkupRecord r;
  r.Read("{left\\a$b\\right}\n{?unknown} {&x$y");
  const std::string props = r.At(0, 0)->GetPropsText();
  EXPECT_NE(props.find("name-show-status=\"left\""), std::string::npos) << props;
  EXPECT_NE(props.find("fixpart=\"left\""), std::string::npos) << props;
  const CLineObj* second = r.content->GetLineAt(1);
  ASSERT_EQ(second->GetElementCount(), 2);  // the unknown body is dropped; the open brace runs to the end
  EXPECT_EQ(second->GetElementAt(0)->GetTextKind(), E_TEXT_MULTY);
}

TEST(TemplateMarkup, LoadingAMarkupFileAppendsToANewDocument) {
  const std::string path = platform::JoinPath(platform::TempFolder(), "template.dvt");
  {
    // Binary mode keeps the line end exactly as written; text mode on Windows would turn the \n of
    // \r\n into another \r\n.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("one\r\ntwo {~hint~}", file);
    std::fclose(file);
  }
  CEditWndBase window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.LoadDocument(path, OUTPUT_MARKUP));
  const CSectionObj* content = engine.GetDocumentAt(0)->GetContent();
  ASSERT_GE(content->GetLineCount(), 2);
  // Lines are counted from the end, so the check holds whatever lines the new document has before
  // the appended ones.
  EXPECT_EQ(content->GetLineAt(content->GetLineCount() - 2)->GetElementAt(0)->GetText(), "one");
  EXPECT_EQ(content->GetLastLine()->GetElementAt(1)->GetTextKind(), E_TEXT_COMMENT);
}

// A backslash in a template is a character of its text, as one typed is: "C:\new" keeps it, and "\revisal-1"
// in a template is text, not a revision mark. The record is stored so and reopens as stored.
TEST(TemplateMarkup, BackslashesAreTextNotControlWords) {
  MarkupRecord r;
  r.Read("C:\\new {#C:\\dir#} {[D:\\b[} {~tip\\here~} {&a\\b$c} a\\revisal-1 gone\\");
  std::string shown;
  const CLineObj* line = r.content->GetLineAt(0);
  // The loop stops short of the last element, which is the line break.
  for (int i = 0; i + 1 < line->GetElementCount(); ++i) shown += line->GetElementAt(i)->GetText() + "|";
  EXPECT_EQ(shown, "C:\\new |C:\\dir|D:\\b|{tip\\here}|{" + platform::Utf8ToCp936("多选") + "}|a\\revisal-1 gone\\|");
  const std::string stored = WriteNativeText(r.engine);
  // The stored form doubles a backslash, so the item a\b is written with two; the literal here
  // doubles each of them once more for C++.
  EXPECT_NE(stored.find("items=\"a\\\\b|c\""), std::string::npos) << stored;
  CEditWndBase other;
  CEditEngine reopened(&other);
  ASSERT_TRUE(reopened.OpenNative(stored));
  // Reading must undo the doubling exactly once, or the second storing would differ from the
  // first.
  EXPECT_EQ(WriteNativeText(reopened), stored);
  const CLineObj* again = reopened.GetCurrentDocument()->GetContent()->GetLineAt(0);
  ASSERT_EQ(again->GetElementCount(), line->GetElementCount());
  for (int i = 0; i + 1 < line->GetElementCount(); ++i) {
    EXPECT_EQ(again->GetElementAt(i)->GetText(), line->GetElementAt(i)->GetText());
    // Zero shows that the words \revisal-1 in the text were not read back as a deletion by
    // revision 1.
    EXPECT_EQ(again->GetElementAt(i)->deleteRevision, 0);
  }
}
