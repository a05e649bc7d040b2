#include <gtest/gtest.h>

#include <string>

#include "editor/model/Ansi.h"
#include "editor/model/DocInfo.h"
#include "editor/model/DocumentTextForm.h"
#include "editor/model/EmendStyle.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/TextForm.h"
#include "editor/model/WorkForm.h"
#include "editor/model/ZipHelpers.h"
#include "editor/text/TextObj.h"
#include "platform/win/Base64.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

// A document of three work forms with document information and revision styles. The body text objects have
// margins other than the defaults, so that every one of them writes an attribute list built for the occasion:
// the lists must come back as written, none taken for an earlier one that stood at the same address.
void MakeDocument(CPellonData& document) {
  ASSERT_TRUE(document.NewDocument());
  ASSERT_NE(document.CreateWorkForm(CPellonData::kFirstFormId + 1, "sheet2"), nullptr);
  ASSERT_NE(document.CreateWorkForm(CPellonData::kFirstFormId + 2, Ansi("入院记录")), nullptr);
  for (int f = 0; f < document.GetWorkFormCount(); ++f) {
    for (CTablePage* page : document.GetWorkForm(f)->Pages()) {
      for (CTextObj* body : page->BodyObjs()) body->SetTextMargin(nullptr, 12, 34, 56, 7);
    }
  }
  CDocInfo* info = document.GetDocInfo();
  info->m_title = Ansi("病历");
  info->m_emendState = 1;
  ASSERT_TRUE(SetEmendStyleValue(info->m_emendStyles, "nurse", EmendStyleItem::kInsertColor, 0xFF0000));
}

std::vector<std::string> FormNames(const CPellonData& document) {
  std::vector<std::string> names;
  for (int i = 0; i < document.GetWorkFormCount(); ++i) names.push_back(document.GetWorkFormName(i));
  return names;
}

TEST(DocumentTextForm, RoundTripsAMultiWorkFormDocument) {
  CPellonData document;
  MakeDocument(document);
  document.SetModified(1);
  const std::string native = document.SaveToBytes();
  const std::string text = DocumentToTextForm(document);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(document.IsModified(), 0);

  // The text form holds the native file, byte for byte, under the entry name of this editor.
  std::string entry;
  std::string inside;
  ASSERT_EQ(UnzipFirstEntry(platform::Base64Decode(text), inside, &entry), UnzipStatus::kOk);
  EXPECT_EQ(entry, "TempPellon.plq");
  EXPECT_EQ(inside, native);

  CPellonData read;
  ASSERT_TRUE(read.NewDocument());
  read.SetPathName("/somewhere/old.plq");
  ASSERT_TRUE(DocumentFromTextForm(read, text));
  EXPECT_EQ(FormNames(read), FormNames(document));
  EXPECT_EQ(read.GetWorkFormCount(), 3);
  EXPECT_EQ(read.GetDocInfo()->m_title, Ansi("病历"));
  EXPECT_EQ(GetEmendStyleValue(read.GetDocInfo()->m_emendStyles, "nurse", EmendStyleItem::kInsertColor), 0xFF0000);
  EXPECT_EQ(read.GetPathName(), "");
  EXPECT_EQ(read.SaveToBytes(), native);
}

TEST(DocumentTextForm, RefusesDamagedAndOversizeTexts) {
  CPellonData document;
  MakeDocument(document);
  const std::string text = DocumentToTextForm(document);
  CPellonData target;
  ASSERT_TRUE(target.NewDocument());
  ASSERT_NE(target.CreateWorkForm(CPellonData::kFirstFormId + 1, "mine"), nullptr);

  platform::ScriptedMessageResponder responder;
  EXPECT_FALSE(DocumentFromTextForm(target, "not a text form"));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QStringLiteral("文件格式有误，解压文件失败！"));
  EXPECT_EQ(FormNames(target), (std::vector<std::string>{"sheet1", "mine"}));  // unchanged

  EXPECT_FALSE(DocumentFromTextForm(target, text.substr(0, text.size() - 12)));
  SetMaxUnzipSize(100);
  EXPECT_FALSE(DocumentFromTextForm(target, text));
  SetMaxUnzipSize(kDefaultMaxUnzipSize);
  EXPECT_EQ(responder.Messages().size(), 3u);
  EXPECT_EQ(FormNames(target), (std::vector<std::string>{"sheet1", "mine"}));

  // A zip that holds no document: the document is refused and fresh, without a path.
  target.SetPathName("/keep/out.plq");
  EXPECT_FALSE(DocumentFromTextForm(target, NativeBytesToTextForm("no document here"), false));
  EXPECT_EQ(FormNames(target), (std::vector<std::string>{"sheet1"}));
  EXPECT_EQ(target.GetPathName(), "");
  EXPECT_EQ(responder.Messages().size(), 3u);

  // An empty text starts a new document.
  ASSERT_TRUE(DocumentFromTextForm(document, ""));
  EXPECT_EQ(FormNames(document), (std::vector<std::string>{"sheet1"}));
}

}  // namespace
}  // namespace pellon
