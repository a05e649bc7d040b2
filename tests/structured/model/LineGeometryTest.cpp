/*
 * Checks how character positions turn into points and back, where rows are placed, how paragraph
 * format changes are undone, and what a line paints. The geometry tests read rows that only a
 * finished layout provides, so they start from text laid out with the engine's measuring context.
 * The undo tests mostly compare the written form of a line or section before and after, which
 * covers its stored properties together. The painting tests draw into a white image and look at
 * single pixels.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "TableFixture.h"
#include "platform/gdi/DeviceContext.h"

using namespace structured;
using namespace structured::test;

namespace {

// 3780 dots per metre is 3780 * 0.0254 = 96 pixels per inch, the resolution that the pixel sizes
// in these tests are based on.
QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

// A text line laid out in the record's content section.
CTextElement* LaidOutText(Record& record, const std::string& text) {
  CTextElement* element = record.AddText(text);
  element->GetLine()->CalcLayout(record.engine.GetMeasureDC());
  return element;
}

}  // namespace

TEST(LineGeometry, CaretPointsAndHitTestsMeetAtEveryCharacter) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  CTextElement* text = LaidOutText(record, "abcdef");
  const CLineObj* line = text->GetLine();
  ASSERT_EQ(line->GetRowCount(), 1);
  // Six characters have seven caret places, so the loop includes 6, the place behind the last
  // character.
  for (int c = 0; c <= 6; ++c) {
    const platform::Point caret = line->GetCaretPoint(dc, text, c, false);
    EXPECT_EQ(caret.y, 0);
    EXPECT_EQ(caret.x, c == 0 ? 0 : text->GetRangeWidth(dc, 0, c));
    // HitTestRow takes x as input and writes the snapped edge back. Starting from a caret point,
    // it must return the same position and leave x as it was.
    int x = caret.x;
    CFieldElement* hit = nullptr;
    int pos = -1;
    ASSERT_TRUE(line->HitTestRow(dc, 0, x, hit, pos));
    EXPECT_EQ(hit, text);
    EXPECT_EQ(pos, c);
    EXPECT_EQ(x, caret.x);
  }
  // A point left of the row is pulled to its start: both the position and x become 0.
  int x = -10;
  CFieldElement* hit = nullptr;
  int pos = -1;
  line->HitTestRow(dc, 0, x, hit, pos);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(x, 0);
  // With the last argument true, position 2 is placed at the left end of the row and not behind
  // the second character.
  EXPECT_EQ(line->GetCaretPoint(dc, text, 2, true).x, 0);
  EXPECT_TRUE(line->IsXInRow(0, 1));
  EXPECT_FALSE(line->IsXInRow(0, text->GetWidth() + 5));
}

TEST(LineGeometry, HitTestsSnapToTheNearerCharacterEdge) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  CTextElement* text = LaidOutText(record, "MMMM");
  const int one = text->GetRangeWidth(dc, 0, 1);
  // One pixel on either side of the middle has to fall clearly into one half, even though the
  // halving rounds down. At a width of 11 the points are 15 and 17, around the true middle of
  // 16.5.
  ASSERT_GT(one, 4);
  CFieldElement* hit = nullptr;
  int pos = -1;
  int x = one + one / 2 - 1;
  text->GetLine()->HitTestRow(dc, 0, x, hit, pos);
  EXPECT_EQ(pos, 1);
  // x has to be set again because the first call replaced it with the edge it snapped to.
  x = one + one / 2 + 1;
  text->GetLine()->HitTestRow(dc, 0, x, hit, pos);
  EXPECT_EQ(pos, 2);
}

TEST(LineGeometry, RowsOfABrokenLineStartWhereTheLastEnded) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  record.content->SetWidth(80);
  CTextElement* text = LaidOutText(record, "abcdefghijklmnopqrstuvwxyz");
  CLineObj* line = text->GetLine();
  ASSERT_GT(line->GetRowCount(), 1);
  const int end = line->GetRowAt(0)->endPos;
  int index = -1, start = -1;
  // The start of a row is an element index and a position in that element. The second row begins
  // in the same element exactly where the first ended, so no character is lost or shown twice.
  line->GetRowStart(1, index, start);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(start, end);
  // The y of a caret point is a row number, not a pixel. Its x is measured from the start of the
  // row, so only the two characters after the break count.
  const platform::Point caret = line->GetCaretPoint(dc, text, end + 2, false);
  EXPECT_EQ(caret.y, 1);
  EXPECT_EQ(caret.x, text->GetRangeWidth(dc, end, end + 2));
  EXPECT_EQ(line->GetRowOrigin(1).y, 1);
  // The origin of the first row has y = -1, although a caret in that row has y = 0. The two kinds
  // of point can't be swapped for one another.
  EXPECT_EQ(line->GetRowOrigin(0).y, -1);
}

TEST(LineGeometry, AlignmentAndIndentPlaceTheRows) {
  Record record;
  CTextElement* text = LaidOutText(record, "abc");
  CLineObj* line = text->GetLine();
  const int full = record.content->GetWidth();
  const int width = line->GetRowAt(0)->width;
  EXPECT_EQ(line->GetRowOriginX(0), 0);
  line->alignment = 1;
  // The space left over in the section goes half to each side for alignment 1 and wholly to the
  // left for 2; with alignment 0 the row starts at the left edge.
  EXPECT_EQ(line->GetRowOriginX(0), (full - width) / 2);
  line->alignment = 2;
  EXPECT_EQ(line->GetRowOriginX(0), full - width);
  line->alignment = 0;
  line->leftMargin = 10;
  line->indent = 20;
  // The first row starts at the left margin plus the indent, 10 + 20.
  EXPECT_EQ(line->GetRowOriginX(0), 30);
  // The text is centred in the height of its row: a text 18 pixels high in a row of 21 would start
  // 1 pixel down.
  EXPECT_EQ(line->GetRowTextOffset(0), (line->GetRowPixelHeight(0) - line->GetRowAt(0)->height) / 2);
}

TEST(LineGeometry, ParagraphFormatChangesAreRecordedAndUndone) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  CTextElement* text = LaidOutText(record, "abc");
  CLineObj* line = text->GetLine();
  record.engine.StartUserAction();
  CParagraphFormat format;
  // One value serves all the masked properties: alignment and left margin both become 2. The
  // paragraph mark does not take the value but switches from 0 to 1.
  format.mask = CParagraphFormat::kAlignment | CParagraphFormat::kLeftMargin | CParagraphFormat::kParagraphBegin;
  format.value = 2;
  format.dc = dc;
  line->SetParagraphFormat(format);
  EXPECT_EQ(line->alignment, 2);
  EXPECT_EQ(line->leftMargin, 2);
  EXPECT_EQ(line->paragraphBegin, 1);
  // Three properties changed in one call make a single undo record, so one Undo takes them back
  // together.
  ASSERT_EQ(record.Undo().GetCount(), 1);
  const auto* action = static_cast<const CUndoChangeProps*>(record.Undo().GetAt(0));
  EXPECT_EQ(action->containerType, CONTAINER_LINE);
  EXPECT_NE(action->GetOldProps(), action->GetNewProps());
  record.engine.Undo();
  EXPECT_EQ(line->alignment, 0);
  EXPECT_EQ(line->leftMargin, 0);
  // The read-only state leaves no undo record; an unchanged one does nothing.
  format.mask = CParagraphFormat::kReadOnly;
  format.value = 1;
  line->SetParagraphFormat(format);
  EXPECT_EQ(line->readOnly, 1);
  // The Undo above moved the index back to 0, and the read-only change has not moved it on.
  EXPECT_EQ(record.Undo().GetIndex(), 0);
  // Paragraph marks toggle only in the content section.
  CHeaderSection* header = record.body->GetHeader();
  auto* headerLine = new CLineObj(record.body);
  header->AppendLine(headerLine);
  headerLine->AppendElement(new CTextElement());
  headerLine->AppendElement(new CLineBreakField());
  format.mask = CParagraphFormat::kParagraphEnd;
  headerLine->SetParagraphFormat(format);
  EXPECT_EQ(headerLine->paragraphEnd, 0);
}

TEST(LineGeometry, UndoAndRedoOfParagraphMarksAndFlagsGiveBackTheSameRecord) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  CTextElement* text = LaidOutText(record, "abc");
  CLineObj* line = text->GetLine();
  const std::string before = record.Write(*line, OUTPUT_NATIVE);
  struct Change {
    unsigned mask;
    int value;
  };
  // The first two entries can pass 0 because paragraph marks toggle whatever the value. The last
  // entry toggles the begin mark a second time, switching it off while the alignment becomes 1.
  const Change changes[] = {{CParagraphFormat::kParagraphBegin, 0},
                            {CParagraphFormat::kParagraphEnd, 0},
                            {CParagraphFormat::kFixedLine, 1},
                            {CParagraphFormat::kFixedHeight, 30},
                            {CParagraphFormat::kAlignment | CParagraphFormat::kParagraphBegin, 1}};
  // written[i] is the line after i changes, with written[0] the untouched one. Undoing change i
  // must give entry i - 1, and redoing it must give entry i.
  std::vector<std::string> written{before};
  for (const Change& change : changes) {
    // Each change is a user action of its own, so that one Undo takes back one change.
    record.engine.StartUserAction();
    CParagraphFormat format;
    format.mask = change.mask;
    format.value = change.value;
    format.dc = dc;
    line->SetParagraphFormat(format);
    written.push_back(record.Write(*line, OUTPUT_NATIVE));
    // A change that left the written form as it was would let the undo checks below pass without
    // proving anything.
    EXPECT_NE(written.back(), written[written.size() - 2]) << change.mask;
  }
  for (size_t i = written.size() - 1; i > 0; --i) {
    record.engine.Undo();
    EXPECT_EQ(record.Write(*line, OUTPUT_NATIVE), written[i - 1]) << i;
  }
  for (size_t i = 1; i < written.size(); ++i) {
    record.engine.Redo();
    EXPECT_EQ(record.Write(*line, OUTPUT_NATIVE), written[i]) << i;
  }
}

TEST(LineGeometry, ALineRemovedAndBroughtBackByUndoKeepsItsFlags) {
  Record record;
  LaidOutText(record, "first");
  CTextElement* text = LaidOutText(record, "second");
  LaidOutText(record, "third");
  CLineObj* line = text->GetLine();
  // The flags are set directly and not through SetParagraphFormat, so the removal is the only
  // thing recorded for undo.
  line->paragraphBegin = 1;
  line->paragraphEnd = 1;
  line->fixedLine = 1;
  line->printable = 0;
  line->readOnly = 1;
  line->leftMargin = 12;
  const std::string before = record.Write(*record.content, OUTPUT_NATIVE);
  record.engine.StartUserAction();
  // The undo record is made while the line is still in its place between its neighbours; after
  // RemoveLine that place could no longer be read from it.
  line->RecordUndo(true, false);
  record.content->RemoveLine(line);
  const std::string removed = record.Write(*record.content, OUTPUT_NATIVE);
  ASSERT_NE(removed, before);
  record.engine.Undo();
  EXPECT_EQ(record.Write(*record.content, OUTPUT_NATIVE), before);
  record.engine.Redo();
  EXPECT_EQ(record.Write(*record.content, OUTPUT_NATIVE), removed);
  // The second Undo shows that the redone removal can itself be taken back, again with all the
  // flags.
  record.engine.Undo();
  EXPECT_EQ(record.Write(*record.content, OUTPUT_NATIVE), before);
}

TEST(LinePaint, EditingMarksAndLineNumbersOnScreen) {
  Record record;
  CTextElement* text = LaidOutText(record, "");
  CLineObj* line = text->GetLine();
  line->paragraphBegin = 1;
  line->CalcLayout(record.engine.GetMeasureDC());
  const CLineRow* row = line->GetRowAt(0);
  const int offset = (line->GetRowPixelHeight(0) - row->height) / 2;
  // Paints the line at x = 40, y = 10 in the given mode. DrawRows moves y down by the height of
  // the line, which is how the next line finds its place.
  auto paint = [&](int mode, bool printing) {
    record.engine.SetDocMode(mode);
    QImage image = WhiteImage(200, 60);
    platform::DeviceContext dc(image);
    dc.SetPrinting(printing);
    int y = 10;
    line->DrawRows(&dc, y, 40, -1, -1);
    EXPECT_EQ(y, 10 + line->GetHeight());
    return image;
  };
  const int b = 10 + offset + row->height;
  // The pixel lies 6 to the left of the line, in the margin, and 3 above the bottom of the text.
  // The mark's colour appears there only in mode 0 on screen; mode 1 and printing leave it white.
  EXPECT_EQ(paint(0, false).pixel(34, b - 3), qRgb(235, 240, 249));
  EXPECT_EQ(paint(1, false).pixel(34, b - 3), qRgb(255, 255, 255));
  EXPECT_EQ(paint(0, true).pixel(34, b - 3), qRgb(255, 255, 255));
  // Line numbers: the first line shows 0, right-aligned 15 pixels left of the line.
  record.body->SetLineNumbersShown(1);
  // The number ends at 40 - 15 = 25, so columns 10 to 24 are searched for a dark pixel. Mode 1
  // keeps the paragraph mark out of the picture.
  QImage numbered = paint(1, false);
  bool ink = false;
  for (int x = 10; x < 25 && !ink; ++x) {
    for (int y = 10; y < 10 + line->GetHeight() && !ink; ++y) ink = qGray(numbered.pixel(x, y)) < 128;
  }
  EXPECT_TRUE(ink);
}

TEST(LinePaint, AnUnprintableLineTakesNoRoomInTheCleanView) {
  Record record;
  CTextElement* text = LaidOutText(record, "abc");
  CLineObj* line = text->GetLine();
  line->printable = 0;
  record.engine.SetDocMode(DOCMODE_CLEAN);
  // The line was first laid out with its normal height; this second layout, in the clean view, has
  // to bring it down to 0.
  line->CalcLayout(record.engine.GetMeasureDC());
  QImage image = WhiteImage(100, 40);
  platform::DeviceContext dc(image);
  int y = 5;
  line->DrawRows(&dc, y, 0, -1, -1);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(line->GetHeight(), 0);
}
