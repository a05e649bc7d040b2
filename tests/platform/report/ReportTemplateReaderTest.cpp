/*
 * Tests ReadReportTemplate, which turns XML text into a ReportTemplate or returns false with a
 * message. One full template shows that each value arrives in the right field, with lengths in
 * tenths of a millimetre; a table of damaged ones shows what is refused and with what words.
 * Further tests go just past the size limits and try a missing picture file. The last one damages
 * the full template at random to show that the reader withstands any such input.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/report/ReportTemplateReader.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace {

using namespace platform;
using report_test::TemplateText;

// Values differ from one another where they could be mixed up, such as margin and margin-top or
// the two font sizes. The fuzz test starts from this text too, so it has to stay a template that
// can be read.
const char kFullTemplate[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a template that uses every element -->
<report version="1" title="住院处方">
  <page paper="A5" orientation="landscape" margin="5" margin-top="8"/>
  <font face="黑体" size="12"/>
  <band type="title" height="12">
    <text left="0" top="0" width="190" height="12" align="center" size="16" bold="true">[yymc]</text>
  </band>
  <band type="page-header" height="10" first-page="false">
    <line x1="0" y1="9.5" x2="190" y2="9.5" width="0.5" style="dash" color="#ff0000"/>
  </band>
  <band type="master-data" height="7" stretch="true" rows-per-page="12" fill-empty-rows="true">
    <text left="0" top="0" width="60.5" height="7" frame="left top" frame-width="0.3" wrap="true" valign="top"
          padding="1" face="宋体" italic="true" underline="1" color="#102030" fill="#eeeeee">[yzlr]</text>
    <rect left="61" top="0" width="20" height="7" line-width="0" fill="#000000"/>
    <picture left="82" top="0" width="10" height="7" file="pictures/mark.png" keep-aspect="false"/>
  </band>
  <band type="page-footer" height="8"><text left="0" top="0" width="190" height="8" align="right">第[#page]页</text></band>
</report>
)";

TEST(ReportTemplateReaderTest, ReadsEveryElementAndAttribute) {
  QTemporaryDir folder;
  // The template names pictures/mark.png, which is looked up below the folder handed to the
  // reader, so the file is created first.
  QDir(folder.path()).mkpath(QStringLiteral("pictures"));
  QImage mark(4, 2, QImage::Format_RGB32);
  mark.fill(Qt::black);
  ASSERT_TRUE(mark.save(folder.filePath(QStringLiteral("pictures/mark.png"))));

  ReportTemplate t;
  QString error;
  ASSERT_TRUE(ReadReportTemplate(kFullTemplate, folder.path(), &t, &error)) << error.toStdString();
  EXPECT_EQ(t.title, QStringLiteral("住院处方"));
  EXPECT_TRUE(t.page.landscape);
  // A5 is 148 by 210 mm; landscape swaps the sides, which gives 2100 by 1480.
  EXPECT_EQ(t.page.width, 2100);
  EXPECT_EQ(t.page.height, 1480);
  EXPECT_EQ(t.page.marginLeft, 50);
  // The general margin of 5 mm applies to each side without a value of its own, so the left stays
  // 50 while margin-top="8" makes the top 80.
  EXPECT_EQ(t.page.marginTop, 80);
  // Both values are written on the master-data band but are kept in the template itself.
  EXPECT_EQ(t.rowsPerPage, 12);
  EXPECT_TRUE(t.fillEmptyRows);

  const ReportBand* title = t.Band(BandKind::Title);
  ASSERT_NE(title, nullptr);
  const ReportObject& heading = title->objects.at(0);
  EXPECT_EQ(heading.font.face, QStringLiteral("黑体"));  // the default font
  // The text gives its own size and no face, so the size 16 replaces the 12 of the default font
  // and the face is taken over from it.
  EXPECT_DOUBLE_EQ(heading.font.points, 16);
  EXPECT_TRUE(heading.font.bold);
  EXPECT_EQ(heading.align, HorizontalAlign::Center);

  const ReportBand* header = t.Band(BandKind::PageHeader);
  ASSERT_NE(header, nullptr);
  EXPECT_FALSE(header->onFirstPage);
  const ReportObject& line = header->objects.at(0);
  EXPECT_EQ(line.kind, ObjectKind::Line);
  // Both ends lie at 9.5 mm, so the box has no height: top and bottom are 95.
  EXPECT_EQ(line.box, Rect(0, 95, 1900, 95));
  EXPECT_EQ(line.stroke.width, 5);
  EXPECT_EQ(line.stroke.style, LineStyle::Dash);
  EXPECT_EQ(line.stroke.color, RGB(255, 0, 0));

  const ReportBand* master = t.Band(BandKind::MasterData);
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(master->stretch);
  ASSERT_EQ(master->objects.size(), 3u);
  const ReportObject& text = master->objects[0];
  EXPECT_EQ(text.box, Rect(0, 0, 605, 70));
  // The words of the frame attribute are combined as bits, so left and top can be set without the
  // other sides.
  EXPECT_EQ(text.frame, kFrameLeft | kFrameTop);
  // For a text, frame-width lands in the same stroke field that a line or rectangle uses: 0.3 mm
  // gives 3.
  EXPECT_EQ(text.stroke.width, 3);
  EXPECT_TRUE(text.wrap);
  EXPECT_EQ(text.valign, VerticalAlign::Top);
  EXPECT_EQ(text.padding, 10);
  EXPECT_EQ(text.font.face, QStringLiteral("宋体"));
  // The template writes italic="true" and underline="1"; both spellings count as true.
  EXPECT_TRUE(text.font.italic && text.font.underline);
  EXPECT_EQ(text.color, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(text.fill, RGB(0xee, 0xee, 0xee));
  EXPECT_EQ(master->objects[1].kind, ObjectKind::Rectangle);
  EXPECT_EQ(master->objects[1].stroke.width, 0);
  EXPECT_EQ(master->objects[2].kind, ObjectKind::Picture);
  // The picture keeps its own 4 by 2 pixels; the 10 by 7 mm box plays no part in reading it.
  EXPECT_EQ(master->objects[2].picture.size(), QSize(4, 2));
  EXPECT_FALSE(master->objects[2].keepAspect);
  // A band that the template leaves out is reported as null, so callers have to test for it.
  EXPECT_EQ(t.Band(BandKind::ColumnHeader), nullptr);
}

TEST(ReportTemplateReaderTest, DamagedTemplatesFailWithAClearMessage) {
  const QString page = QStringLiteral(R"(<page paper="A4"/>)");
  // Each case breaks one rule: no proper XML, a wrong root or version, unknown or missing names,
  // values out of range or of the wrong kind, a second page or band, and picture paths that lead
  // out of the template's folder. The expected part is kept short, so that the rest of the wording
  // may change without touching the test.
  struct Case {
    QByteArray text;
    const char* expected;  // a part of the message
  } cases[] = {
      {"", "line 1"},
      {"not xml at all", "line 1"},
      {"<report version=\"1\">", "line 1"},
      {"<other/>", "must start with a <report>"},
      {"<report/>", "version=\"1\""},
      {"<report version=\"2\"/>", "version 2 is not supported"},
      {"<!DOCTYPE report [<!ENTITY a \"aaaa\">]><report version=\"1\"/>", "document type declarations"},
      {TemplateText(QStringLiteral("<table/>")), "unknown element <table>"},
      {TemplateText(QStringLiteral(R"(<band type="detail" height="5"/>)")), "\"type\" must be one of"},
      {TemplateText(QStringLiteral(R"(<band height="5"/>)")), "needs the attribute \"type\""},
      {TemplateText(QStringLiteral(R"(<band type="summary"/>)")), "needs the attribute \"height\""},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"/><band type="summary" height="5"/>)")), "only one band of each type"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5" colour="red"/>)")), "unknown attribute \"colour\""},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="-1"/>)")), "outside 0 to"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="abc"/>)")), "not a number"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5" stretch="yes"/>)")), "true or false"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><text left="0" top="0" width="5">x</text></band>)")), "needs the attribute \"height\""},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><text left="0" top="0" width="5" height="5">[xm</text></band>)")), "not closed"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><text left="0" top="0" width="5" height="5" color="red">x</text></band>)")), "#rrggbb"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><text left="0" top="0" width="5" height="5" size="0">x</text></band>)")), "1 to 500 points"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><text left="0" top="0" width="5" height="5" frame="round">x</text></band>)")), "\"frame\" lists"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><text left="0" top="0" width="5" height="5"><b>x</b></text></band>)")), "holds only text"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><picture left="0" top="0" width="5" height="5" file="../secret.png"/></band>)")), "relative to the template's folder"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><picture left="0" top="0" width="5" height="5" file="/etc/x.png"/></band>)")), "relative to the template's folder"},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5"><line x1="0" y1="0" x2="5"/></band>)")), "needs the attribute \"y2\""},
      {TemplateText(QStringLiteral(R"(<band type="summary" height="5">loose text</band>)")), "only inside <text>"},
      {TemplateText(QString(), QStringLiteral(R"(<page paper="A9"/>)")), "unknown paper"},
      {TemplateText(QString(), QStringLiteral(R"(<page paper="A4" margin="150"/>)")), "no room on the page"},
      {TemplateText(QString(), page + page), "only one <page>"},
      {TemplateText(QStringLiteral(R"(<band type="master-data" height="5" rows-per-page="-3"/>)")), "whole number"},
      {TemplateText(QString()) + "<report version=\"1\"/>", "line"},
      {TemplateText(QStringLiteral("<band type=\"summary\" height=\"5\"><text left=\"0\" top=\"0\" width=\"5\" height=\"5\">&unknown;</text></band>")), "line"},
  };
  for (const Case& c : cases) {
    ReportTemplate t;
    QString error;
    // EXPECT lets the loop go on after a failure, so one run shows all cases that went wrong, each
    // with its template.
    EXPECT_FALSE(ReadReportTemplate(c.text, QString(), &t, &error)) << c.text.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << c.text.toStdString() << "\n  → " << error.toStdString();
    // The place of the error comes first in the message, for faults in the XML as well as for
    // broken template rules.
    EXPECT_TRUE(error.startsWith(QStringLiteral("line "))) << error.toStdString();
  }
}

TEST(ReportTemplateReaderTest, BoundsTheFileTheObjectsAndTheTexts) {
  ReportTemplate t;
  QString error;
  // One byte over the limit. The content is nothing but spaces, yet the message is about the size,
  // so the size is checked before the text is parsed.
  EXPECT_FALSE(ReadReportTemplate(QByteArray(kMaxTemplateBytes + 1, ' '), QString(), &t, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("larger than")));

  QString many;
  // The <= adds one line more than the limit allows. The text built here must itself stay below
  // kMaxTemplateBytes, or the size message would come instead of the one expected.
  for (int i = 0; i <= kMaxTemplateObjects; ++i) many += QStringLiteral(R"(<line x1="0" y1="0" x2="1" y2="1"/>)");
  EXPECT_FALSE(ReadReportTemplate(TemplateText(QStringLiteral(R"(<band type="summary" height="5">%1</band>)").arg(many)), QString(), &t, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("at most %1 objects").arg(kMaxTemplateObjects)));

  // The limit counts characters, not bytes: 字 takes three bytes in UTF-8, and one character too
  // many is enough to be refused.
  const QString longText(kMaxTemplateTextLength + 1, u'字');
  EXPECT_FALSE(ReadReportTemplate(TemplateText(QStringLiteral(R"(<band type="summary" height="5"><text left="0" top="0" width="5" height="5">%1</text></band>)").arg(longText)), QString(), &t, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("at most %1 characters").arg(kMaxTemplateTextLength)));
}

TEST(ReportTemplateReaderTest, AMissingPictureFileLeavesThePictureEmpty) {
  QTemporaryDir folder;
  ReportTemplate t;
  QString error;
  // Unlike a bad path, a file that is not there is no reason to refuse the template. The object
  // stays in its band with a null picture.
  ASSERT_TRUE(ReadReportTemplate(TemplateText(QStringLiteral(R"(<band type="summary" height="5"><picture left="0" top="0" width="5" height="5" file="none.png"/></band>)")),
                                 folder.path(), &t, &error))
      << error.toStdString();
  EXPECT_TRUE(t.Band(BandKind::Summary)->objects.at(0).picture.isNull());
}

TEST(ReportTemplateReaderTest, PicturesTogetherAreBounded) {
  QTemporaryDir folder;
  QImage big(2000, 2000, QImage::Format_RGB32);
  big.fill(Qt::white);
  ASSERT_TRUE(big.save(folder.filePath(QStringLiteral("big.png"))));
  // One picture has 2000 * 2000 = 4 million pixels. Four of them, 16 million, are accepted and
  // five, 20 million, are refused. The same file is named each time, so a repeated picture counts
  // again with each use.
  const QString picture = QStringLiteral(R"(<picture left="0" top="0" width="5" height="5" file="big.png"/>)");
  ReportTemplate t;
  QString error;
  EXPECT_TRUE(ReadReportTemplate(TemplateText(QStringLiteral(R"(<band type="summary" height="5">%1</band>)").arg(picture.repeated(4))),
                                 folder.path(), &t, &error))
      << error.toStdString();
  EXPECT_FALSE(ReadReportTemplate(TemplateText(QStringLiteral(R"(<band type="summary" height="5">%1</band>)").arg(picture.repeated(5))),
                                  folder.path(), &t, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("pixels together"))) << error.toStdString();
}

// Damaged copies of a good template (bytes flipped, cut, repeated) are read without crashing: each is either
// read or refused with a message.
TEST(ReportTemplateReaderTest, FuzzedTemplatesAreReadOrRefused) {
  const QByteArray good(kFullTemplate);
  // The fixed seed gives the same damaged templates on every run, so a failure can be repeated.
  QRandomGenerator random(20240517);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    QByteArray bytes = good;
    // bounded(6) gives 0 to 5, so each copy gets one to six edits.
    const int edits = 1 + random.bounded(6);
    for (int e = 0; e < edits; ++e) {
      const int at = random.bounded(static_cast<int>(bytes.size()));
      switch (random.bounded(4)) {
        case 0: bytes[at] = static_cast<char>(random.bounded(256)); break;
        case 1: bytes.truncate(at); break;
        // Copies up to 40 bytes from a random place to another, which produces repeated elements
        // and attributes.
        case 2: bytes.insert(at, bytes.mid(random.bounded(static_cast<int>(bytes.size())), 40)); break;
        default: bytes.remove(at, 1 + random.bounded(20)); break;
      }
      // A cut at position 0 or a removal can leave nothing, and the next round of edits needs at
      // least one byte to pick a position from. Here break leaves the loop over the edits, while
      // those above only leave the switch.
      if (bytes.isEmpty()) break;
    }
    ReportTemplate t;
    QString error;
    if (!ReadReportTemplate(bytes, QString(), &t, &error)) {
      ++refused;
      EXPECT_FALSE(error.isEmpty());
    }
  }
  // Makes sure that the edits do real damage: if nearly all copies were still read, the test would
  // say little about how errors are handled.
  EXPECT_GT(refused, 1000);
}

}  // namespace
