/*
 * Checks the document body in memory: its revision records, micro fields, header and footer
 * sections, selections and page measures. Each test starts from a fresh Record and calls the body
 * or its content section directly. Sections come into being when first asked for, and the edit
 * area decides which section and which undo buffer are active.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"

using namespace structured;
using namespace structured::test;

TEST(DocBody, RevisionRecordsAndTheCurrentRevision) {
  Record record;
  EXPECT_EQ(record.body->FindRevisionId(), 0);
  EXPECT_EQ(record.body->GetCurrentAuthorization(), 0);
  EXPECT_TRUE(record.body->AddRevision(4, 2, "\xD5\xC5\xC8\xFD", "D01", "2024-05-06 07:08:09",
                                       std::string(33, 't') + "cut", -1));
  // A second record with the number 4 is refused and the first stays, as the authorization of 2
  // below shows. The number 0 is exempt and may be added repeatedly.
  EXPECT_FALSE(record.body->AddRevision(4, 3, "x", "y", "z", "w", -1));
  EXPECT_TRUE(record.body->AddRevision(0, 1, "a", "b", "c", "d", 5));
  EXPECT_TRUE(record.body->AddRevision(0, 1, "a", "b", "c", "d", 5));
  EXPECT_EQ(record.body->FindRevisionId(), 4);
  EXPECT_EQ(record.body->GetCurrentAuthorization(), 2);
  // This answers the number of the record added last, 0, while FindRevisionId still answers 4.
  EXPECT_EQ(record.body->GetLastRevisionId(), 0);
  EXPECT_EQ(record.body->GetRevisionAuthorization(4), 2);
  EXPECT_EQ(record.body->GetRevisionAuthorization(9), 0);
  // a terminal of up to 33 characters is kept whole; longer ones are cut
  EXPECT_EQ(record.body->GetRevisionText(4), "\xD5\xC5\xC8\xFD D01 2024-05-06 07:08:09 " + std::string(33, 't'));
  EXPECT_EQ(record.body->GetRevisionInfo(9), "");
}

TEST(DocBody, ReviserNamesAreCutWithoutSplittingACharacter) {
  Record record;
  // The ten bytes are cut to eight, four whole characters. Nine bytes would end in the first half
  // of a two-byte character.
  record.body->AddRevision(1, 1, "\xD5\xC5\xC8\xFD\xC0\xEE\xCB\xC4\xCD\xF5", "c", "t", "h", -1);  // five ideographs
  EXPECT_EQ(std::string(record.body->GetRevisions()[0].name), "\xD5\xC5\xC8\xFD\xC0\xEE\xCB\xC4");
}

TEST(DocBody, MicroFieldsAnswerTheirNameWhenEmpty) {
  Record record;
  record.body->AddMicroField("", "x");
  record.body->AddMicroField("bed", "12");
  // Adding a name again does not replace its value: the lookup still finds 12. SetMicroField is
  // the call that changes it.
  record.body->AddMicroField("bed", "13");
  EXPECT_EQ(record.body->GetMicroFieldValue("bed"), "12");
  record.body->SetMicroField("bed", "");
  EXPECT_EQ(record.body->GetMicroFieldValue("bed"), "bed");
  EXPECT_EQ(record.body->GetMicroFieldValue("none"), "none");
}

TEST(DocBody, SectionsAreMadeOnFirstUseAndHaveTheirOwnUndo) {
  Record record;
  EXPECT_FALSE(record.body->HasHeader());
  CHeaderSection* header = record.body->GetHeader();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(record.body->GetHeader(), header);
  EXPECT_NE(header->GetUndoBuffer(), record.content->GetUndoBuffer());
  // Making the header does not activate it. The content stays active until SetEditArea is called.
  EXPECT_EQ(record.body->GetActiveSection(), record.content);
  record.body->SetEditArea(NODE_HEADER);
  EXPECT_EQ(record.body->GetActiveUndoBuffer(), header->GetUndoBuffer());
  EXPECT_EQ(header->GetWidth(), record.body->GetContentWidthPx());
}

TEST(DocBody, HeaderAndFooterAttributes) {
  Record record;
  CHeaderSection* header = record.body->GetHeader();
  header->ParseTagHead(" header-line=\"true\" line-width=\"3\">");
  EXPECT_EQ(header->headerLineShown, 0);
  EXPECT_EQ(header->GetAttributesText(), " header-line=\"false\" line-width=\"3\"");
  EXPECT_EQ(record.Write(*header, OUTPUT_NATIVE), "<header header-line=\"false\" line-width=\"3\">\n</header>\n");
  // A header contributes nothing to the footer templet.
  EXPECT_EQ(record.Write(*header, OUTPUT_FOOTER_TEMPLET), "");
  CFooterSection* footer = record.body->GetFooter();
  footer->ParseTagHead(" footer-show=\"no\">");
  // The value "no" is read as off and written back in the one form "false".
  EXPECT_EQ(record.Write(*footer, OUTPUT_NATIVE), "<footer footer-show=\"false\">\n</footer>\n");
  EXPECT_EQ(record.Write(*footer, OUTPUT_HTML), "<hr></hr>\r\n");
}

TEST(DocBody, SelectionsMarkTheSameElementsInEitherDirection) {
  Record record;
  CTextElement* first = record.AddText("abc");
  CTextElement* middle = record.AddText("def");
  CTextElement* last = record.AddText("ghi");
  // The fifth value is the character offset: 1 in "abc" leaves "bc" selected, and 2 in "ghi" ends
  // the selection after "gh".
  const CCursorPos from(0, -1, 0, 0, 1, -1);
  const CCursorPos to(2, -1, 2, 0, 2, -1);
  for (bool backwards : {false, true}) {
    // Setting the caret without extending drops the selection of the previous pass, so the second
    // direction starts from nothing.
    record.content->SetCaretPos(from, false);
    if (backwards) {
      record.content->SetSelection(to, from);
    } else {
      record.content->SetSelection(from, to);
    }
    EXPECT_EQ(first->GetSelectedText(), "bc");
    EXPECT_EQ(middle->GetSelectedText(), "def");
    EXPECT_EQ(last->GetSelectedText(), "gh");
    EXPECT_TRUE(middle->GetLine()->GetLastElement()->HasSelection());
    CByteBuffer plain;
    record.content->WriteSelected(plain, 2);
    EXPECT_EQ(plain.ToString(), "bc\r\ndef\r\ngh");
  }
  record.content->SetCaretPos(from, false);
  EXPECT_FALSE(first->HasSelection());
  EXPECT_FALSE(record.content->HasSelection());
}

TEST(DocBody, PageMetricsInPixels) {
  Record record;
  // At 96 dots per inch, 210 mm is 793.7 pixels, rounded to 794, and 297 mm is 1122.5, rounded to
  // 1123. A margin of 28 mm is 105.8, rounded to 106, and is taken off twice for the content
  // height.
  EXPECT_EQ(record.body->GetPageWidthPx(false), 794);
  EXPECT_EQ(record.body->GetPageHeightPx(), 1123);
  EXPECT_EQ(record.body->GetContentHeightPx(), 1123 - 2 * 106);
  record.body->GetPageSetting().SetLandscape();
  EXPECT_EQ(record.body->GetPageWidthPx(false), 1123);
  EXPECT_EQ(FindPaperIndex("B4"), 17);
  EXPECT_EQ(GetPaper(FindPaperIndex("B4")).left, 21);
  // An unknown name answers index 0, not a negative number, so the result alone does not tell that
  // nothing was found.
  EXPECT_EQ(FindPaperIndex("unknown"), 0);
  CPageSetting letter("Letter");
  // Letter is 8.5 inches wide, and 8.5 x 25.4 is 215.9 mm.
  EXPECT_NEAR(letter.GetPageWidth(UNIT_MM), 215.9, 1e-9);
  EXPECT_NEAR(letter.GetLeftMargin(UNIT_INCH), 1.0, 1e-9);
  CPageSetting custom("Custom");
  EXPECT_EQ(custom.GetPaperName(), "Custom");
  EXPECT_DOUBLE_EQ(custom.GetPageHeight(UNIT_MM), 297);
}
