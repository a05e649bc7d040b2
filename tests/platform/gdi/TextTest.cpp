/*
 * Measures text through a DeviceContext and, where it is drawn, looks for the ink in a QImage and
 * compares the two. A test selects a face built by SongTi, sets mapping mode, alignment or
 * background, and then measures or draws; the order matters because each call works with what is
 * selected at that moment. Most expected values follow from one fact: a Han character is one em
 * wide, so with a height of -20 two of them take 40 units. Texts are CP936 bytes, two for a Han
 * character and one for an ASCII letter, and the byte-indexed results depend on that.
 */
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"
#include "tests/platform/gdi/GdiTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using gdi_test::InkBounds;
using gdi_test::IsInk;
using gdi_test::MakeImage;

const std::string kSongTi = Utf8ToCp936("宋体");
// Four Han characters and three letters: 7 characters in 4 * 2 + 3 = 11 bytes. Tests below rely on
// both counts and on 'A' being at byte 8, so a change here changes their numbers.
const std::string kSample = Utf8ToCp936("中文病历ABC");

// A negative height sets the em and a positive one the whole cell, as in GDI;
// CellHeightAndCharacterHeight checks both.
Font SongTi(int height, int weight = FW_NORMAL) {
  return Font::Create(height, 0, 0, 0, weight, false, false, false, GB2312_CHARSET, kSongTi);
}

// The height is in logical units of the mapping mode: -100 in MM_TEXT is 100 pixels, while -50 in
// MM_LOMETRIC is 5 mm at either resolution.
struct MeasureCase {
  int dpi;
  int mapMode;
  int height;
};

class GdiTextMeasure : public testing::TestWithParam<MeasureCase> {};

// The text drawn takes the room it was measured to take: its ink starts at the origin and ends within the
// last character's advance.
TEST_P(GdiTextMeasure, ChineseTextIsDrawnWhereItWasMeasured) {
  const MeasureCase& c = GetParam();
  QImage image = MakeImage(c.dpi * 3, c.dpi, c.dpi);
  Size extent;
  int lastAdvance = 0;
  Point origin(0, 0);
  {
    DeviceContext dc(image);
    dc.SetMapMode(c.mapMode);
    dc.SelectObject(SongTi(c.height));
    dc.SetBkMode(TRANSPARENT);
    extent = dc.GetTextExtent(kSample);
    lastAdvance = dc.GetCharAdvances(kSample).back();
    // In MM_LOMETRIC y grows upwards from the top edge, so the text needs a negative y to land on
    // the image; -10 is 1 mm down.
    const int y = c.mapMode == MM_TEXT ? 10 : -10;
    dc.TextOut(10, y, kSample);
    Point corners[2] = {{10, y}, {10 + extent.cx, y}};
    // The ink is found in pixels and the extent is in logical units, so the start and the measured
    // end are both converted before they are compared.
    dc.LPtoDP(corners, 2);
    origin = corners[0];
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The em in pixels: the logical height times the pixels per logical unit, taken from the
    // converted extent. In MM_TEXT the ratio is 1, so a height of -16 lets the ink start at most
    // 3.2 pixels after the origin.
    const double em = std::abs(c.height) * (corners[1].x - corners[0].x) / static_cast<double>(extent.cx);
    // The first character (中) starts close to the origin; the last (C) ends inside its advance.
    EXPECT_GE(ink.left(), origin.x);
    EXPECT_LE(ink.left(), origin.x + em * 0.2);
    EXPECT_LE(ink.right(), corners[1].x);
    // Without this lower bound a text drawn narrower than measured would pass. The last advance is
    // scaled to pixels like the em, and one pixel is left for rounding.
    EXPECT_GE(ink.right(), corners[1].x - lastAdvance * (corners[1].x - corners[0].x) / extent.cx - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Gdi, GdiTextMeasure,
                         testing::Values(MeasureCase{96, MM_TEXT, -16}, MeasureCase{96, MM_TEXT, -24},
                                         MeasureCase{600, MM_TEXT, -100}, MeasureCase{96, MM_LOMETRIC, -50},
                                         MeasureCase{600, MM_LOMETRIC, -50}));

TEST(GdiText, HanCharactersAreOneEmWideAndAsciiNarrower) {
  DeviceContext dc;
  dc.SelectObject(SongTi(-16));
  const std::vector<int> advances = dc.GetCharAdvances(kSample);
  ASSERT_EQ(advances.size(), 11u);
  // There is one advance per byte, and a Han character's width is split over its two bytes: 8 + 8
  // = 16.
  EXPECT_EQ(advances[0] + advances[1], 16);  // 中
  EXPECT_EQ(advances[0], 8);
  const Size extent = dc.GetTextExtent(kSample);
  int sum = 0;
  for (int a : advances) sum += a;
  EXPECT_EQ(extent.cx, sum);
  // Byte 8 is the 'A' after the four Han characters.
  EXPECT_GT(advances[8], 0);
  EXPECT_LT(advances[8], 16);
}

TEST(GdiText, MeasuresTheSameInLometricOnEveryResolution) {
  Size at96;
  Size at600;
  QImage small = MakeImage(10, 10, 96);
  QImage large = MakeImage(10, 10, 600);
  {
    DeviceContext dc(small);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(SongTi(-42));
    at96 = dc.GetTextExtent(kSample);
  }
  {
    DeviceContext dc(large);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(SongTi(-42));
    at600 = dc.GetTextExtent(kSample);
  }
  // The 4.2 mm em is about 15.9 pixels at 96 dots per inch and 99.2 at 600, so pixel rounding
  // weighs differently on each; the widths may differ by 0.6 mm, the heights not at all.
  EXPECT_NEAR(at96.cx, at600.cx, 6);
  EXPECT_EQ(at96.cy, at600.cy);
}

TEST(GdiText, CharWidthsBySingleAndDoubleByteCodes) {
  DeviceContext dc;
  dc.SelectObject(SongTi(-20));
  int widths[3] = {};
  ASSERT_TRUE(dc.GetCharWidth('A', 'C', widths));
  const std::vector<int> advances = dc.GetCharAdvances("ABC");
  EXPECT_EQ(widths[0], advances[0]);
  EXPECT_EQ(widths[2], advances[2]);
  int han = 0;
  // A double-byte code carries the lead byte in its high half, so 0xD6D0 stands for the bytes D6
  // D0.
  ASSERT_TRUE(dc.GetCharWidth(0xD6D0, 0xD6D0, &han));  // 中
  EXPECT_EQ(han, 20);
  // A range whose first code is above its last is refused.
  EXPECT_FALSE(dc.GetCharWidth(5, 4, widths));
}

TEST(GdiText, CellHeightAndCharacterHeight) {
  DeviceContext dc;
  TextMetrics em;
  dc.SelectObject(SongTi(-20));
  dc.GetTextMetrics(&em);
  EXPECT_EQ(em.height, em.ascent + em.descent);
  // The internal leading is what the cell has beyond the em, hence the subtraction of the 20 asked
  // for.
  EXPECT_EQ(em.internalLeading, em.height - 20);
  EXPECT_GE(em.height, 20);
  TextMetrics cell;
  dc.SelectObject(SongTi(20));
  dc.GetTextMetrics(&cell);
  EXPECT_EQ(cell.height, 20);
  EXPECT_GT(cell.aveCharWidth, 0);
  EXPECT_GE(cell.maxCharWidth, cell.aveCharWidth);
}

TEST(GdiText, CharacterExtraWidensEveryCharacter) {
  DeviceContext dc;
  dc.SelectObject(SongTi(-16));
  const int plain = dc.GetTextExtent(kSample).cx;
  dc.SetTextCharacterExtra(2);
  // The extra goes to each of the 7 characters, not to each of the 11 bytes: 14 in all.
  EXPECT_EQ(dc.GetTextExtent(kSample).cx, plain + 7 * 2);
}

TEST(GdiText, WidthStretchesTheFont) {
  DeviceContext dc;
  dc.SelectObject(SongTi(-20));
  TextMetrics natural;
  dc.GetTextMetrics(&natural);
  const int plain = dc.GetTextExtent("abcdefgh").cx;
  LogFont wide = SongTi(-20).GetLogFont();
  // The width of a LogFont is the average character width wanted, so twice the natural average
  // should double the text. The tolerance of 8 leaves one unit of rounding for each of the eight
  // letters.
  wide.width = natural.aveCharWidth * 2;
  dc.SelectObject(Font(wide));
  EXPECT_NEAR(dc.GetTextExtent("abcdefgh").cx, plain * 2, 8);
}

TEST(GdiText, FitCountsWholeCharacters) {
  DeviceContext dc;
  dc.SelectObject(SongTi(-16));
  int fit = 0;
  std::vector<int> partial(kSample.size());
  Size size;
  ASSERT_TRUE(dc.GetTextExtentExPoint(kSample, 40, &fit, partial.data(), &size));
  // The fit is counted in bytes, and a character is never split: 40 units would hold two and a
  // half characters, yet the result is 4 bytes and not 5.
  EXPECT_EQ(fit, 4);  // two Han characters (32) fit, the third (48) does not
  EXPECT_EQ(partial[1], 16);
  // Partial extents add up from the start, so the entry at a character's second byte holds the
  // width up to its end.
  EXPECT_EQ(partial[3], 32);
  // The size covers the whole text, not only the part that fits.
  EXPECT_EQ(size.cx, dc.GetTextExtent(kSample).cx);
}

struct AlignCase {
  const char* name;
  unsigned format;
  int expectedLeft;  // ink start relative to the rectangle for a 40-pixel text in a 200-pixel box
};

class GdiDrawTextAlign : public testing::TestWithParam<AlignCase> {};

TEST_P(GdiDrawTextAlign, PlacesTextInTheRectangle) {
  const AlignCase& c = GetParam();
  const std::string text = Utf8ToCp936("病历");
  QImage image = MakeImage(220, 60);
  {
    DeviceContext dc(image);
    dc.SelectObject(SongTi(-20));
    dc.SetBkMode(TRANSPARENT);
    Rect box(10, 10, 210, 50);
    dc.DrawText(text, &box, c.format | DT_SINGLELINE);
  }
  const QRect ink = InkBounds(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_NEAR(ink.left(), 10 + c.expectedLeft, 3) << c.name;
  EXPECT_LE(ink.right(), 10 + c.expectedLeft + 40) << c.name;
}

// Two Han characters at 20 make 40 units in a box of 200: centred they start at (200 - 40) / 2 =
// 80, to the right at 200 - 40 = 160.
INSTANTIATE_TEST_SUITE_P(Gdi, GdiDrawTextAlign,
                         testing::Values(AlignCase{"left", DT_LEFT, 0}, AlignCase{"center", DT_CENTER, 80},
                                         AlignCase{"right", DT_RIGHT, 160}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiDrawText, VerticalPlacementOfASingleLine) {
  const std::string text = Utf8ToCp936("病");
  for (unsigned vertical : {DT_TOP, DT_VCENTER, DT_BOTTOM}) {
    QImage image = MakeImage(60, 120);
    int height = 0;
    TextMetrics tm;
    {
      DeviceContext dc(image);
      dc.SelectObject(SongTi(-20));
      dc.GetTextMetrics(&tm);
      Rect box(0, 10, 60, 110);
      height = dc.DrawText(text, &box, DT_SINGLELINE | vertical);
    }
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The box runs from 10 to 110. With a cell 24 high, for example, the top would be at 10, at 10
    // + 38 = 48 or at 86.
    const int cellTop = vertical == DT_TOP ? 10 : vertical == DT_VCENTER ? 10 + (100 - tm.height) / 2 : 110 - tm.height;
    EXPECT_GE(ink.top(), cellTop);
    EXPECT_LE(ink.bottom(), cellTop + tm.height);
    // DrawText returns the distance from the top of the box to the bottom of the text, so the
    // offset of centred or bottom text is part of it: 38 + 24 = 62 in the same example.
    EXPECT_EQ(height, cellTop - 10 + tm.height);
  }
}

TEST(GdiDrawText, WordBreakWrapsChineseAndWords) {
  DeviceContext dc;
  dc.SelectObject(SongTi(-16));
  TextMetrics tm;
  dc.GetTextMetrics(&tm);
  // Only the width matters as input, as the wrapping limit; DT_CALCRECT sets the bottom and draws
  // nothing.
  Rect box(0, 0, 50, 0);
  const int height = dc.DrawText(Utf8ToCp936("中文病历中文病历"), &box, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(height, 3 * tm.height);  // 3 characters (48) per line
  // The right edge shrinks from the 50 given to the widest line, 3 * 16 = 48.
  EXPECT_EQ(box.right, 48);
  EXPECT_EQ(box.bottom, 3 * tm.height);

  Rect words(0, 0, 60, 0);
  dc.DrawText("aaaa bbbb cccc", &words, DT_WORDBREAK | DT_CALCRECT);
  const int wordWidth = dc.GetTextExtent("aaaa").cx;
  // Below 80 for two words and a blank, one word is under 40 and so fits a line of 60 by itself.
  ASSERT_LT(2 * wordWidth + dc.GetTextExtent(" ").cx, 80);
  // The letter widths come from the face, so the line count is worked out: letters and blanks of 8
  // give 32 + 8 + 32 = 72, which is over 60, and each word gets its own line.
  EXPECT_EQ(words.bottom, (2 * wordWidth + dc.GetTextExtent(" ").cx <= 60 ? 2 : 3) * tm.height);
  EXPECT_LE(words.right, 60);
}

TEST(GdiDrawText, LineBreaksAndPrefixes) {
  DeviceContext dc;
  dc.SelectObject(SongTi(-16));
  TextMetrics tm;
  dc.GetTextMetrics(&tm);
  Rect box(0, 0, 300, 0);
  // A carriage return with its line feed is one break and a lone line feed is another, so there
  // are three lines; DT_SINGLELINE below ignores breaks.
  EXPECT_EQ(dc.DrawText("one\r\ntwo\nthree", &box, DT_CALCRECT), 3 * tm.height);
  Rect single(0, 0, 300, 0);
  EXPECT_EQ(dc.DrawText("one\r\ntwo", &single, DT_CALCRECT | DT_SINGLELINE), tm.height);
  Rect prefixed(0, 0, 300, 0);
  dc.DrawText("&File", &prefixed, DT_CALCRECT | DT_SINGLELINE);
  // The ampersand marks the next letter and takes no room, unless DT_NOPREFIX makes it an ordinary
  // character.
  EXPECT_EQ(prefixed.right, dc.GetTextExtent("File").cx);
  Rect kept(0, 0, 300, 0);
  dc.DrawText("&File", &kept, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(kept.right, dc.GetTextExtent("&File").cx);
}

TEST(GdiDrawText, LometricRectanglesGrowDownwards) {
  QImage image = MakeImage(10, 10, 96);
  DeviceContext dc(image);
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(SongTi(-50));
  TextMetrics tm;
  dc.GetTextMetrics(&tm);
  Rect box(0, 0, 1000, 0);
  const int height = dc.DrawText(Utf8ToCp936("中文"), &box, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(height, tm.height);
  // With y growing upwards, a rectangle that extends down from 0 gets a negative bottom, while the
  // returned height stays positive.
  EXPECT_EQ(box.bottom, -tm.height);
  EXPECT_EQ(box.right, 100);
}

TEST(GdiDrawText, ClipsToTheRectangleUnlessAskedNotTo) {
  for (bool noClip : {false, true}) {
    QImage image = MakeImage(200, 40);
    {
      DeviceContext dc(image);
      dc.SelectObject(SongTi(-20));
      Rect box(10, 5, 30, 35);
      dc.DrawText(Utf8ToCp936("中文病历"), &box, DT_SINGLELINE | (noClip ? DT_NOCLIP : 0));
    }
    // The box is 20 wide, room for one of the four characters. Column 30 is the first one outside,
    // so ink there must appear exactly when DT_NOCLIP is given.
    EXPECT_EQ(InkBounds(image).right() >= 30, noClip);
  }
}

TEST(GdiText, AlignmentOfTextOut) {
  const std::string text = Utf8ToCp936("病历");
  for (unsigned align : {TA_LEFT, TA_CENTER, TA_RIGHT}) {
    QImage image = MakeImage(200, 60);
    {
      DeviceContext dc(image);
      dc.SelectObject(SongTi(-20));
      dc.SetTextAlign(align | TA_BASELINE);
      dc.TextOut(100, 40, text);
    }
    const QRect ink = InkBounds(image);
    // The text is 40 wide and x = 100 is its left edge, middle or right edge: it starts at 100,
    // 100 - 20 = 80 or 100 - 40 = 60.
    const int start = align == TA_LEFT ? 100 : align == TA_CENTER ? 80 : 60;
    EXPECT_GE(ink.left(), start);
    EXPECT_LE(ink.right(), start + 40);
    EXPECT_LE(ink.bottom(), 40 + 4);  // Han characters sit on the base line with a small descent
    EXPECT_GE(ink.bottom(), 36);
  }
}

TEST(GdiText, UpdateCurrentPositionMovesAlong) {
  DeviceContext dc;
  dc.SelectObject(SongTi(-16));
  dc.SetTextAlign(TA_UPDATECP);
  dc.MoveTo(5, 7);
  dc.TextOut(0, 0, Utf8ToCp936("中文"));
  // With TA_UPDATECP the coordinates given to TextOut are ignored. The text starts at (5, 7), and
  // the position moves on by its width only: 5 + 2 * 16 = 37.
  EXPECT_EQ(dc.GetCurrentPosition(), Point(37, 7));
}

TEST(GdiText, OpaqueBackgroundFillsTheCells) {
  QImage image = MakeImage(100, 40);
  {
    DeviceContext dc(image);
    dc.SelectObject(SongTi(-20));
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 0, 0));
    // Blanks leave no glyph ink, so the red can come only from the background of their cells.
    dc.TextOut(10, 5, "  ");
  }
  EXPECT_EQ(gdi_test::PixelAt(image, 12, 10), RGB(255, 0, 0));
  EXPECT_EQ(gdi_test::PixelAt(image, 5, 10), RGB(255, 255, 255));
}

TEST(GdiText, EscapementTurnsTheBaseLine) {
  QImage image = MakeImage(200, 200);
  {
    DeviceContext dc(image);
    LogFont lf = SongTi(-20).GetLogFont();
    // Tenths of a degree, counterclockwise: 900 makes the line run straight up. Four characters of
    // 20 reach about 80 pixels above y = 180, and the ink is only one character wide.
    lf.escapement = 900;  // upwards
    dc.SelectObject(Font(lf));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(100, 180, Utf8ToCp936("中文病历"));
  }
  const QRect ink = InkBounds(image);
  EXPECT_GT(ink.height(), 70);
  EXPECT_LT(ink.width(), 25);
  EXPECT_LE(ink.bottom(), 181);
}

TEST(GdiText, UnderlineAndStrikeOutDrawLines) {
  QImage image = MakeImage(200, 40);
  {
    DeviceContext dc(image);
    dc.SelectObject(Font::Create(-20, 0, 0, 0, FW_NORMAL, false, true, true, GB2312_CHARSET, kSongTi));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 5, "    ");  // blanks: only the lines show
  }
  const QRect ink = InkBounds(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_EQ(ink.left(), 10);
  EXPECT_NEAR(ink.width(), DeviceContext().GetTextExtent("    ").cx * 20 / 12, 12);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The ink of one character, cropped to its bounds.
QImage InkOf(const std::string& face, int escapement, const std::string& text) {
  QImage image = gdi_test::MakeImage(120, 120);
  {
    DeviceContext dc(image);
    // The angle is passed as escapement and as orientation, so the glyphs turn together with the
    // line.
    LogFont lf = Font::Create(-40, 0, escapement, escapement, FW_NORMAL, false, false, false, GB2312_CHARSET, face)
                     .GetLogFont();
    dc.SelectObject(Font(lf));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(60, 20, text);
  }
  return image.copy(gdi_test::InkBounds(image));
}

TEST(GdiText, VerticalFaceKeepsHanCharactersUpright) {
  const std::string zhong = Utf8ToCp936("中");
  const QImage upright = InkOf(Utf8ToCp936("宋体"), 0, zhong);
  // An '@' face has its Han glyphs lying a quarter turn counterclockwise; the line's 270 degrees
  // turn them upright again. The plain face at the same angle ends up on its side.
  const QImage vertical = InkOf(Utf8ToCp936("@宋体"), 2700, zhong);
  const QImage lying = InkOf(Utf8ToCp936("宋体"), 2700, zhong);
  ASSERT_FALSE(upright.isNull());
  ASSERT_FALSE(vertical.isNull());
  EXPECT_NEAR(vertical.width(), upright.width(), 1);
  EXPECT_NEAR(vertical.height(), upright.height(), 1);
  // 中 is taller than wide upright; turned on its side it is wider than tall.
  EXPECT_GT(upright.height(), upright.width());
  EXPECT_GT(lying.width(), lying.height());
}

}  // namespace
}  // namespace platform

#include <QWidget>
#include <random>

namespace platform {
namespace {

// Damaged text (stray trail bytes, a lead byte cut off at the end, unassigned codes, control bytes) is
// measured and drawn without failing: one advance per byte, a drawing that stays in its box.
TEST(GdiText, MalformedBytesAreMeasuredAndDrawnSafely) {
  // The fixed seed gives the same bytes in each run, so a failing round can be repeated.
  std::mt19937 random(936);
  std::uniform_int_distribution<int> byte(0, 255);
  QImage image = gdi_test::MakeImage(300, 100);
  DeviceContext dc(image);
  dc.SelectObject(Font::Create(-16, 0, 0, 0, FW_NORMAL, false, false, false, GB2312_CHARSET, kSongTi));
  for (int round = 0; round < 200; ++round) {
    // Lengths go from 0 to 39 and come round five times, the empty text included.
    std::string text(static_cast<size_t>(round % 40), '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    const std::vector<int> advances = dc.GetCharAdvances(text);
    ASSERT_EQ(advances.size(), text.size());
    int sum = 0;
    for (int a : advances) {
      EXPECT_GE(a, 0);
      sum += a;
    }
    EXPECT_EQ(dc.GetTextExtent(text).cx, sum);
    EXPECT_TRUE(dc.TextOut(0, 0, text));
    Rect box(0, 0, 100, 50);
    dc.DrawText(text, &box, DT_WORDBREAK | DT_EXPANDTABS | DT_END_ELLIPSIS);
  }
  const std::string cut = std::string("AB") + '\xD6';
  // The lone lead byte still gets an advance of its own, so callers can index the result by byte.
  EXPECT_EQ(dc.GetCharAdvances(cut).size(), 3u);
}

TEST(GdiText, WidgetContextOutsideItsPaintEventDrawsNothing) {
  QWidget widget;
  widget.resize(200, 100);
  // Has to exist before the context, since the warning comes while the context is being made.
  velmora::test::ExpectedQtWarnings refused;  // Qt says why it gives no painter
  DeviceContext outside(widget);
  EXPECT_FALSE(outside.IsValid());
  // Drawing on an invalid context still reports success, so callers need IsValid to learn that
  // nothing is drawn.
  EXPECT_TRUE(outside.Rectangle(0, 0, 10, 10));
  EXPECT_GE(refused.Count(), 1);
}

}  // namespace
}  // namespace platform
