/*
 * Checks the document file format and the work-form bookkeeping around it. The helpers build the
 * expected records byte by byte, without the document's own writer, so a changed field order or
 * size shows up as a difference. The same records, with another version, password or protection
 * type, are then loaded to test old files, refusals and password prompts. A refused load is
 * expected to leave a fresh document with one work form, and the last cases cut and alter the
 * bytes to confirm that.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "editor/model/Ansi.h"
#include "editor/model/DocInfo.h"
#include "editor/model/PellonData.h"
#include "editor/model/StoredPassword.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "platform/archive/Archive.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// The fields of a work form after the page array, as a new work form writes them (schema 2006).
void NewWorkFormFields(ArchiveBytes& b, int id, std::string_view name) {
  // The values carry no names in the file, so their order and widths are the format. A field added
  // to the writer has to be added here at the same place.
  b.I32(id).Str(name).Null();
  b.I32(2100).I32(2970).I32(1);
  b.I32(200).I32(200).I32(200).I32(200);
  b.I32(0xFFFFFF).I32(1).I32(100);
  b.Null().Null();
  b.I32(0).I32(5).I32(1).I32(0);
  b.I32(150).I32(170).I32(0);
  b.I32(1).I32(65).I32(0).I32(1).I32(0xC0C0C0).I32(1);
  b.Str("");
  b.Str("").Str(Ansi("宋体")).U16(5000).I32(0xE1E1E1).I32(0);
  b.I32(0);
  b.I32(0).I32(0);
  b.I32(0);
}

// A new work form: one page with one body text object of the A4 column (classes first seen here, so the class
// indexes start at `firstIndex`).
void NewWorkForm(ArchiveBytes& b, unsigned firstIndex, int id, std::string_view name) {
  b.NewClass("CWorkForm", 2006);
  b.Count(1).NewClass("CTablePage", 2002);
  b.Rect(0, 0, 0, 0).I32(0).I32(0);
  b.Count(1).NewClass("CTextObj", 2000);
  b.Rect(200, 200, 1900, 2770).I32(0).I32(0);
  b.I32(1);    // no fill
  b.Count(0);  // rows
  // Classes and objects share one run of indexes. From firstIndex 1 the form's class is 1 and the
  // form 2, the page's class 3 and the page 4, the text's class 5 and the text 6, so the attribute
  // class is 7, which is firstIndex + 6.
  const unsigned attribClass = firstIndex + 6;
  b.Count(3).NewClass("CAttrib_Int", 2000).I16(18).I32(15);
  b.KnownClass(attribClass).I16(17).I32(15);
  b.KnownClass(attribClass).I16(16).I32(15);
  b.Count(0).Count(0);  // objects above and below the text
  NewWorkFormFields(b, id, name);
}

std::string NewDocumentBytes() {
  ArchiveBytes b;
  b.I16(1).Str("").U16(2010).I16(134).I32(1).Str("").I32(0).Str("");
  b.Count(1);
  // The header holds no classes or objects, so the work form's class gets index 1.
  NewWorkForm(b, 1, 0xE900, "sheet1");
  b.Count(1).NewClass("CDocInfo", 2002).F32(1.0f);
  for (int i = 0; i < 8; ++i) b.Str("");
  b.Count(0).I32(0).Str("");
  return b.Bytes();
}

// A document record in front of a given work-form array and document-object array.
std::string DocumentBytes(unsigned version, int protection, const std::string& storedPassword,
                          const std::string& formsAndObjects) {
  ArchiveBytes b;
  b.I16(1).Str("").U16(version);
  // Older headers are shorter: version 2000 goes straight from the version to the protection type,
  // 2001 adds two numbers, and 2002 adds the stored password. Writing a later field into an older
  // header would shift what follows it.
  if (version >= 2001) b.I16(134).I32(1);
  if (version >= 2002) b.Str(storedPassword);
  b.I32(protection).Str("");
  b.Raw(formsAndObjects);
  return b.Bytes();
}

// The id 7 differs from the 0xE900 a loaded first form ends up with, so it cannot be mistaken for
// a renumbered one.
std::string OneFormNoObjects(int storedId = 7) {
  ArchiveBytes b;
  b.Count(1);
  NewWorkForm(b, 1, storedId, "sheet1");
  b.Count(0);
  return b.Bytes();
}

class DocumentFile : public ::testing::Test {
 protected:
  // As a member it lives for the whole test, so answers queued before a load are ready when the
  // document asks, and Messages() holds what was asked.
  platform::ScriptedMessageResponder responder;
};

TEST_F(DocumentFile, NewDocumentHasSheet1AndDocumentInformation) {
  CPellonData doc;
  ASSERT_TRUE(doc.NewDocument());
  ASSERT_EQ(doc.GetWorkFormCount(), 1);
  EXPECT_EQ(doc.GetWorkFormName(0), "sheet1");
  EXPECT_EQ(doc.GetWorkFormId(0), 0xE900);
  EXPECT_EQ(doc.GetCurWorkForm(), doc.GetWorkForm(0));
  ASSERT_EQ(doc.DocObjects().size(), 1u);
  EXPECT_TRUE(doc.DocObjects()[0]->IsKindOf(CDocInfo::ThisClass()));
  const CWorkForm* form = doc.GetWorkForm(0);
  ASSERT_EQ(form->GetPageCount(), 1);
  ASSERT_EQ(form->GetPage(0)->GetBodyObjCount(), 1);
  // The body text fills a sheet of 2100 by 2970 less 200 on each side: 2100 - 200 = 1900 and 2970
  // - 200 = 2770.
  EXPECT_EQ(form->GetPage(0)->GetBodyObj(0)->GetRect(), CRect(200, 200, 1900, 2770));
}

// Work forms are found by index, id and name (ignoring case, also beside Chinese); missing ones give the
// lookups' own answers and nothing changes.
TEST_F(DocumentFile, WorkFormsAreFoundAndMissingOnesChangeNothing) {
  CPellonData doc;
  ASSERT_TRUE(doc.NewDocument());
  EXPECT_EQ(doc.GetNeighbourIndex(0), 1);  // even with a single work form
  EXPECT_EQ(doc.GetMaxFormId(), 0xE900);
  ASSERT_NE(doc.CreateWorkForm(0xE950, Ansi("病程记录Ab")), nullptr);
  ASSERT_NE(doc.InsertNewWorkForm(-5, 0xE960, "first"), nullptr);  // the index is clamped to the start
  ASSERT_NE(doc.InsertNewWorkForm(99, 0xE970, "last"), nullptr);   // and to the end
  // The order is now "first", "sheet1", the Chinese name, "last": the insert at -5 pushed the two
  // existing forms up by one, and the one at 99 went behind them. The indexes below rest on this
  // order.
  ASSERT_EQ(doc.GetWorkFormCount(), 4);
  EXPECT_EQ(doc.GetWorkFormName(0), "first");
  EXPECT_EQ(doc.GetWorkFormName(1), "sheet1");
  EXPECT_EQ(doc.GetWorkFormName(3), "last");
  EXPECT_EQ(doc.GetWorkFormName(4), "nuknow");
  EXPECT_EQ(doc.GetWorkFormId(4), -1);
  EXPECT_EQ(doc.GetMaxFormId(), 0xE970);
  EXPECT_EQ(doc.FindWorkFormIndex(Ansi("病程记录aB")), 2);
  EXPECT_EQ(doc.FindWorkForm("SHEET1"), doc.GetWorkForm(1));
  EXPECT_EQ(doc.FindWorkFormIndex(" sheet1"), -1);  // names are not trimmed
  EXPECT_EQ(doc.FindWorkFormById(0xE950), doc.GetWorkForm(2));
  EXPECT_EQ(doc.GetWorkFormIndex(nullptr), -1);
  // An id that another work form has is refused; the work form keeps its own.
  EXPECT_FALSE(doc.SetWorkFormId(0, 0xE950));
  EXPECT_EQ(doc.GetWorkFormId(0), 0xE960);
  EXPECT_TRUE(doc.SetWorkFormId(0, 0xE980));
  EXPECT_EQ(doc.FindWorkFormById(0xE980), doc.GetWorkForm(0));
  // Index 7 is past the four forms, so the call is refused even though the id is free.
  EXPECT_FALSE(doc.SetWorkFormId(7, 0xE990));
  // An empty name is ignored and the form keeps its old one.
  doc.RenameWorkForm(3, "");
  EXPECT_EQ(doc.GetWorkFormName(3), "last");
  doc.RenameWorkForm(3, "renamed");
  EXPECT_EQ(doc.GetWorkFormName(3), "renamed");
  EXPECT_EQ(doc.GetNeighbourIndex(2), 1);
  EXPECT_EQ(doc.GetNeighbourIndex(9), 0);
  // An index past the end removes nothing.
  doc.RemoveWorkForm(9);
  EXPECT_EQ(doc.GetWorkFormCount(), 4);
  doc.RemoveWorkForm(0);
  EXPECT_EQ(doc.GetWorkFormName(0), "sheet1");
  // The file title is the name between the last folder separator and the last dot.
  const struct {
    const char* path;
    const char* title;
  } titles[] = {{"/records/ward 3/a1.plq", "a1"}, {"D:\\rec\\a1.plq", "a1"}, {"/records/a1", ""},
                {"/records.old/a1", ""},        {"a1.plq", ""},             {"", ""}};
  // Both a folder separator and a dot behind it are needed. "a1.plq" has no separator, and in
  // "/records.old/a1" the last dot belongs to the folder, so both give an empty title.
  for (const auto& t : titles) {
    doc.SetPathName(t.path);
    EXPECT_EQ(doc.GetFileTitle(), t.title) << t.path;
  }
}

TEST_F(DocumentFile, NewDocumentIsWrittenByteForByte) {
  CPellonData doc;
  doc.NewDocument();
  EXPECT_EQ(doc.SaveToBytes(), NewDocumentBytes());
}

TEST_F(DocumentFile, StandaloneWorkFormAndPageRecords) {
  CPellonData doc;
  doc.NewDocument();
  platform::Archive form = platform::Archive::Storing();
  form.WriteObject(doc.GetWorkForm(0));
  ArchiveBytes expectedForm;
  NewWorkForm(expectedForm, 1, 0xE900, "sheet1");
  EXPECT_EQ(form.Bytes(), expectedForm.Bytes());

  CTablePage page;
  // Four different numbers, so that two sides written in the wrong order would be noticed.
  page.SetRectRaw(1, 2, 3, 4);
  page.SetLock(1);
  page.SetNoPrint(true);
  platform::Archive pageArchive = platform::Archive::Storing();
  pageArchive.WriteObject(&page);
  ArchiveBytes expectedPage;
  expectedPage.NewClass("CTablePage", 2002).Rect(1, 2, 3, 4).I32(1).I32(1).Count(0).Count(0).Count(0);
  EXPECT_EQ(pageArchive.Bytes(), expectedPage.Bytes());
}

TEST_F(DocumentFile, NewDocumentReadsBackAndWritesTheSameBytes) {
  CPellonData doc;
  ASSERT_TRUE(doc.LoadFromBytes(NewDocumentBytes()));
  EXPECT_EQ(doc.SaveToBytes(), NewDocumentBytes());
  EXPECT_TRUE(responder.Messages().empty());
}

TEST_F(DocumentFile, FormIdsAreRenumberedAfterLoading) {
  ArchiveBytes b;
  b.Count(2);
  NewWorkForm(b, 1, 1234, "A");
  // The second work form reuses the classes seen in the first one.
  b.KnownClass(1).Count(1).KnownClass(3).Rect(0, 0, 0, 0).I32(0).I32(0).Count(1).KnownClass(5);
  // The four zero counts at the end are rows, attributes, and the objects above and below the
  // text. This form has no attributes, unlike the first, which has three.
  b.Rect(200, 200, 1900, 2770).I32(0).I32(0).I32(1).Count(0).Count(0).Count(0).Count(0);
  NewWorkFormFields(b, 99, "B");
  b.Count(0);
  CPellonData doc;
  ASSERT_TRUE(doc.LoadFromBytes(DocumentBytes(2010, 0, "", b.Bytes())));
  ASSERT_EQ(doc.GetWorkFormCount(), 2);
  // The stored ids 1234 and 99 are dropped; ids are given by position, counting up from 0xE900.
  EXPECT_EQ(doc.GetWorkFormId(0), 0xE900);
  EXPECT_EQ(doc.GetWorkFormId(1), 0xE901);
  EXPECT_EQ(doc.GetWorkFormName(1), "B");
  EXPECT_EQ(doc.GetCurWorkForm(), doc.GetWorkForm(0));
}

TEST_F(DocumentFile, NewerVersionIsRefusedWithItsMessage) {
  CPellonData doc;
  doc.SetPathName("/some/file.plq");
  EXPECT_FALSE(doc.LoadFromBytes(DocumentBytes(2011, 0, "", OneFormNoObjects())));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QStringLiteral("低版本墨岚不能打开高版本墨岚做的文件！\n墨岚将自动关闭。"));
  // The refused file leaves a new document behind, and the path set before the load is cleared, so
  // the document no longer names that file.
  ASSERT_EQ(doc.GetWorkFormCount(), 1);
  EXPECT_EQ(doc.GetWorkFormName(0), "sheet1");
  EXPECT_EQ(doc.GetPathName(), "");
}

TEST_F(DocumentFile, Version2000InvertsTheProtectionType) {
  const struct {
    int stored, loaded;
  } cases[] = {{0, 1}, {1, 0}, {5, 0}};
  // Version 2000 is read as a yes/no value and turned round: 0 becomes 1, and any other number,
  // such as 5, becomes 0. From 2001 on the type is taken as stored, which the 2 below shows.
  for (const auto& c : cases) {
    CPellonData doc;
    ASSERT_TRUE(doc.LoadFromBytes(DocumentBytes(2000, c.stored, "", OneFormNoObjects())));
    EXPECT_EQ(doc.GetProtectionType(), c.loaded) << c.stored;
  }
  CPellonData later;
  ASSERT_TRUE(later.LoadFromBytes(DocumentBytes(2001, 2, "", OneFormNoObjects())));
  EXPECT_EQ(later.GetProtectionType(), 2);
}

// The encoder changes its argument in place, hence the copy taken by value.
std::string Stored(std::string password) {
  EncodeStoredPassword(password);
  return password;
}

TEST_F(DocumentFile, OpenPasswordGivenByTheCallerOpensWithoutAsking) {
  CPellonData doc;
  ASSERT_TRUE(doc.LoadFromBytes(DocumentBytes(2010, 0, Stored("secret"), OneFormNoObjects()), "secret"));
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_EQ(doc.GetOpenPassword(), "secret");
}

TEST_F(DocumentFile, OpenPasswordIsAskedUntilRightOrCancelled) {
  CPellonData doc;
  // Answers are used in the order queued: a wrong text, OK for the error message, then the right
  // text. That makes the three messages counted below.
  responder.QueueText(QStringLiteral("wrong"));
  responder.QueueAnswer(platform::IDOK);  // the "密码错误!" message
  responder.QueueText(QStringLiteral("secret"));
  ASSERT_TRUE(doc.LoadFromBytes(DocumentBytes(2010, 0, Stored("secret"), OneFormNoObjects())));
  ASSERT_EQ(responder.Messages().size(), 3u);
  EXPECT_TRUE(responder.Messages()[0].isPrompt);
  EXPECT_TRUE(responder.Messages()[0].secret);
  EXPECT_EQ(responder.Messages()[0].title, QStringLiteral("文件密码"));
  EXPECT_EQ(responder.Messages()[1].text, QStringLiteral("密码错误!"));

  responder.Clear();
  CPellonData refused;
  refused.SetPathName("/x/y.plq");
  responder.QueueCancel();
  // A wrong password from the caller does not end the load at once; the user is still asked, and
  // it is the cancelled prompt that refuses the file.
  EXPECT_FALSE(refused.LoadFromBytes(DocumentBytes(2010, 0, Stored("secret"), OneFormNoObjects()), "guess"));
  EXPECT_EQ(refused.GetWorkFormCount(), 1);
  EXPECT_EQ(refused.GetPathName(), "");
  EXPECT_EQ(refused.GetOpenPassword(), "");
}

TEST_F(DocumentFile, Version2001HasNoOpenPassword) {
  CPellonData doc;
  // The header of this version has no password field, so the one given is not compared with
  // anything and no prompt appears.
  EXPECT_TRUE(doc.LoadFromBytes(DocumentBytes(2001, 0, "", OneFormNoObjects()), "given"));
  EXPECT_TRUE(responder.Messages().empty());
}

TEST_F(DocumentFile, SavingAModifiedDocumentSignsTheLastEditor) {
  platform::ApplicationProfile().WriteProfileString("Settings", "Owner", "Dr Wang");
  CPellonData doc;
  doc.NewDocument();
  doc.GetDocInfo()->m_lastModifier = "someone";
  CPellonData copy;
  // The document is still unmodified here, so saving keeps the name already stored. After
  // SetModified(1) the same call writes the profile's owner instead.
  ASSERT_TRUE(copy.LoadFromBytes(doc.SaveToBytes()));
  EXPECT_EQ(copy.GetDocInfo()->m_lastModifier, "someone");
  doc.SetModified(1);
  ASSERT_TRUE(copy.LoadFromBytes(doc.SaveToBytes()));
  EXPECT_EQ(copy.GetDocInfo()->m_lastModifier, "Dr Wang");
  // The profile outlasts this test, so the entry is taken back for the tests that follow.
  platform::ApplicationProfile().WriteProfileString("Settings", "Owner", std::nullopt);
}

TEST_F(DocumentFile, FileRoundTripAndRefusedFileKeepsNoPath) {
  const std::string path = platform::JoinPath(platform::TempFolder(), "doc.plq");
  CPellonData doc;
  doc.NewDocument();
  doc.GetWorkForm(0)->m_watermark = Ansi("病历");
  doc.SetProtectionType(2);
  doc.SetOpenPassword("pw");
  ASSERT_TRUE(doc.SaveFile(path));
  CPellonData loaded;
  ASSERT_TRUE(loaded.LoadFile(path, "pw"));
  EXPECT_EQ(loaded.GetPathName(), path);
  EXPECT_EQ(loaded.GetWorkForm(0)->m_watermark, Ansi("病历"));
  EXPECT_EQ(loaded.GetProtectionType(), 2);

  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(path, &bytes));
  // Half of a valid file: the header can still be read, but the records break off.
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(platform::SaveFileAtomically(path, bytes));
  CPellonData damaged;
  // The path is set beforehand so that its being empty afterwards shows the failed load cleared
  // it.
  damaged.SetPathName(path);
  EXPECT_FALSE(damaged.LoadFile(path, "pw"));
  EXPECT_EQ(damaged.GetPathName(), "");
  EXPECT_EQ(damaged.GetWorkFormCount(), 1);
}

TEST_F(DocumentFile, EveryTruncationIsRefusedCleanly) {
  const std::string whole = NewDocumentBytes();
  // Each proper prefix is tried, from no bytes up to one short of the whole, so there is no point
  // at which a cut file passes as complete.
  for (size_t size = 0; size < whole.size(); ++size) {
    CPellonData doc;
    EXPECT_FALSE(doc.LoadFromBytes(whole.substr(0, size))) << size;
    EXPECT_EQ(doc.GetWorkFormCount(), 1) << size;
  }
}

TEST_F(DocumentFile, MutatedFilesNeverCrash) {
  CPellonData source;
  source.NewDocument();
  // Without an open password, an undamaged header loads without a prompt.
  source.SetOpenPassword("");
  const std::string whole = source.SaveToBytes();
  // The fixed seed makes every run try the same edits, so a failure can be repeated.
  std::mt19937 random(12345);
  int loaded = 0;
  for (int run = 0; run < 3000; ++run) {
    std::string bytes = whole;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        // An erase that reaches past the end just stops there, so up to eight bytes may go from
        // any position.
        case 1: bytes.erase(at, 1 + random() % 8); break;
        default: bytes.insert(at, 1 + random() % 4, static_cast<char>(random())); break;
      }
      // The next edit takes a remainder by the size, which must not be zero.
      if (bytes.empty()) bytes = "x";
    }
    CPellonData doc;
    if (doc.LoadFromBytes(bytes)) ++loaded;
    // Holds for refused files too, since they leave a new document with its one form.
    EXPECT_GE(doc.GetWorkFormCount(), 1);
  }
  EXPECT_GT(loaded, 0);  // some edits leave a readable file (text bytes, sizes)
}

}  // namespace
}  // namespace pellon
