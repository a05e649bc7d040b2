/*
 * Checks the widths that CharWidthCache gives for a text run, from the font's width table up to
 * pixel advances. Constructing a cache for a run loads that run's widths into static state, which
 * DoubleByteWidth and TableWidth then read, so a test must read them before it constructs a cache
 * for another run. Table and character widths are in tenths of the unit GetTextWidth returns. The
 * last tests count how often a font is measured, to tell widths taken from the cache from widths
 * measured anew.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/model/FontColor.h"
#include "editor/text/CharWidthCache.h"
#include "platform/text/MulDiv.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;

CSentence MakeRun(std::string_view utf8, int fontNum = -9, int aspectX = 100, int margin = 0,
                  const std::string& face = DefaultFontName()) {
  SenAttrib attrib;
  attrib.FontNum = fontNum;
  attrib.AspectX = aspectX;
  attrib.CharMargin = margin;
  attrib.FontName = face;
  return CSentence(nullptr, CRect(), Cells(utf8), attrib);
}

// The aspect scales a plain face directly and a face with a leading @ inversely: at 50, 370
// becomes 185 for the first and 740 for the second. A margin of 2 adds 20 tenths, giving 390.
TEST(Measuring, DoubleByteWidthIsTheLineHeight) {
  const struct {
    int fontNum;
    int aspectX;
    int margin;
    const char* face;
    int expected;
  } cases[] = {
      {-9, 100, 0, "宋体", 370},  {12, 100, 0, "宋体", 423},   {-9, 50, 0, "宋体", 185},
      {-9, 100, 2, "宋体", 390},  {-9, 50, 0, "@宋体", 740},   {-9, 200, 0, "@宋体", 185},
  };
  for (const auto& c : cases) {
    CSentence run = MakeRun("中文", c.fontNum, c.aspectX, c.margin, Ansi(c.face));
    CharWidthCache cache(static_cast<CTableView*>(nullptr), &run);
    EXPECT_EQ(CharWidthCache::DoubleByteWidth(), c.expected) << c.fontNum << " " << c.aspectX << " " << c.face;
    // The code holds the first byte of the character in its low half: 中 is D6 D0 in code page 936,
    // hence 0xD0D6.
    EXPECT_EQ(cache.GetCharWidthByCode(0xD0D6), c.expected);
    // The paragraph mark adds nothing, and the sum is rounded once at the end: two characters of
    // 185 give 375 / 10 = 37.
    EXPECT_EQ(cache.GetTextWidth(Cells("\r中文")), (2 * c.expected + 5) / 10);
  }
}

TEST(Measuring, CodesWithoutWidth) {
  // The explicit length keeps the zero byte, at which a plain literal would end, so the cell has
  // both its bytes.
  CSentence run(nullptr, CRect(), std::string("\x16\0", 2), SenAttrib());
  run.SetFollowObj(new CBasicObj(CRect(0, 0, 120, 40), nullptr));
  CharWidthCache cache(static_cast<CTableView*>(nullptr), &run);
  EXPECT_EQ(cache.GetCharWidthByCode(13), 0);
  EXPECT_EQ(cache.GetCharWidthByCode(12), 0);
  EXPECT_EQ(cache.GetCharWidthByCode(5), 0);
  // Code 22 takes its width from the object that follows the run: 120 wide gives 1200 tenths.
  EXPECT_EQ(cache.GetCharWidthByCode(22), 1200);
  EXPECT_EQ(cache.GetCharWidthByCode(22, true), 900);
}

TEST(Measuring, WesternWidthsComeFromTheFontAndIncludeSpacing) {
  const std::string face = "Times New Roman";
  CSentence plain = MakeRun("iW", -9, 100, 0, face);
  CharWidthCache cache(static_cast<CTableView*>(nullptr), &plain);
  // Kept in locals because the caches constructed below replace the table these come from.
  const int i = CharWidthCache::TableWidth('i');
  const int w = CharWidthCache::TableWidth('W');
  EXPECT_GT(i, 0);
  EXPECT_GT(w, i);
  EXPECT_EQ(cache.GetTextWidth(Cells("iW")), (i + w + 5) / 10);
  CSentence spaced = MakeRun("iW", -9, 100, 3, face);
  CharWidthCache spacedCache(static_cast<CTableView*>(nullptr), &spaced);
  EXPECT_EQ(CharWidthCache::TableWidth('i'), i + 30);
  CSentence bigger = MakeRun("iW", 24, 100, 0, face);
  CharWidthCache biggerCache(static_cast<CTableView*>(nullptr), &bigger);
  EXPECT_GT(CharWidthCache::TableWidth('W'), w);
}

TEST(Measuring, FontCacheKeepsTenFonts) {
  CharWidthCache::ResetCache();
  // The count is compared with its value here, so measurements made by earlier tests don't matter.
  const int before = CharWidthCache::MeasuredFontCount();
  CSentence first = MakeRun("abc", 10);
  { CharWidthCache cache(static_cast<CTableView*>(nullptr), &first); }
  // Other text in the same font must not cause a second measurement.
  CSentence same = MakeRun("xyz", 10);
  { CharWidthCache cache(static_cast<CTableView*>(nullptr), &same); }
  EXPECT_EQ(CharWidthCache::MeasuredFontCount(), before + 1);
  EXPECT_EQ(CharWidthCache::CacheKey(0).height, FontSizeToHeight(10));
  // Ten more sizes make eleven fonts in all, one more than the cache keeps, so size 20 lands in
  // slot 0, where size 10 was.
  for (int size = 11; size <= 20; ++size) {
    CSentence other = MakeRun("abc", size);
    CharWidthCache cache(static_cast<CTableView*>(nullptr), &other);
  }
  EXPECT_EQ(CharWidthCache::MeasuredFontCount(), before + 11);
  // The eleventh font took the place of the oldest.
  EXPECT_EQ(CharWidthCache::CacheKey(0).height, FontSizeToHeight(20));
  { CharWidthCache cache(static_cast<CTableView*>(nullptr), &first); }
  // Size 10 was pushed out, so opening it again costs a twelfth measurement.
  EXPECT_EQ(CharWidthCache::MeasuredFontCount(), before + 12);
}

TEST(Measuring, DeviceAdvancesFollowTheRoundedPositions) {
  CPellonData doc;
  CTableView view(&doc);
  CSentence run = MakeRun("abc");
  CharWidthCache cache(&view, &run);
  std::vector<int> advances;
  cache.GetCharAdvances(&view, "abc", advances);
  ASSERT_EQ(advances.size(), 3u);
  int total = 0;
  for (int a : advances) total += a;
  // The advances must add up to the whole width converted once; converting each letter by itself
  // could let rounding errors pile up.
  int expected = (CharWidthCache::TableWidth('a') + CharWidthCache::TableWidth('b') + CharWidthCache::TableWidth('c') + 5) / 10;
  view.MMToPixel(expected);
  EXPECT_EQ(total, expected);
  CSentence chinese = MakeRun("中");
  CharWidthCache chineseCache(&view, &chinese);
  chineseCache.GetCharAdvances(&view, Ansi("中"), advances);
  // There is one advance for each byte, so a double-byte character has two, and only their sum is
  // checked against its width of 37.
  ASSERT_EQ(advances.size(), 2u);
  EXPECT_EQ(advances[0] + advances[1], platform::MulDiv(100 * 37, 96, 25400));
}

// Runs of random fonts — more of them than the cache keeps, faces, sizes, weights, slants, widths and spacing
// mixed — measured in a random order: the widths each run loads, from the cache or measured, equal the widths
// measured for it with nothing cached.
TEST(Measuring, CachedWidthsEqualWidthsMeasuredAfresh) {
  std::mt19937 random(20261228);
  const std::string faces[] = {DefaultFontName(), "Times New Roman", "Arial", "Courier New"};
  const auto widths = [] {
    std::vector<int> table;
    for (int index = 0; index < 128; ++index) table.push_back(CharWidthCache::TableWidth(index));
    return table;
  };
  std::vector<std::unique_ptr<CSentence>> runs;
  std::vector<std::vector<int>> fresh;
  for (int i = 0; i < 16; ++i) {
    SenAttrib attrib;
    // The cast comes before the minus sign because the generator's values are unsigned and
    // negating one would wrap round.
    attrib.FontNum = random() % 4 == 0 ? -static_cast<int>(1 + random() % 16) : static_cast<int>(6 + random() % 30);
    attrib.FontName = faces[random() % std::size(faces)];
    attrib.Weight = random() % 2 == 0 ? 400 : 700;
    attrib.Italic = static_cast<int>(random() % 2);
    attrib.AspectX = random() % 3 == 0 ? 50 + static_cast<int>(random() % 150) : 100;
    attrib.CharMargin = static_cast<int>(random() % 4);
    runs.push_back(std::make_unique<CSentence>(nullptr, CRect(), Cells(random() % 2 == 0 ? "Wi字" : "x"), attrib));
  }
  for (const auto& run : runs) {
    // Emptying the cache before each run forces a measurement, which makes these tables the
    // reference for the second half.
    CharWidthCache::ResetCache();
    { CharWidthCache cache(static_cast<CTableView*>(nullptr), run.get()); }
    fresh.push_back(widths());
  }
  CharWidthCache::ResetCache();
  const int before = CharWidthCache::MeasuredFontCount();
  const int opens = 400;
  for (int open = 0; open < opens; ++open) {
    // Mostly a few recent fonts, now and then any of them (which pushes the oldest out).
    const size_t which = random() % 4 != 0 ? random() % 6 : random() % runs.size();
    { CharWidthCache cache(static_cast<CTableView*>(nullptr), runs[which].get()); }
    // The cache object is already gone here; the table it loaded stays until the next one is
    // constructed.
    ASSERT_EQ(widths(), fresh[which]) << "open " << open << " of run " << which;
  }
  const int measured = CharWidthCache::MeasuredFontCount() - before;
  EXPECT_LT(measured, opens / 2);  // most came from the cache
  // Sixteen runs have at most sixteen different fonts, so a higher count proves that some font was
  // measured twice.
  EXPECT_GT(measured, 16);         // and fonts were pushed out and measured again
}

}  // namespace
}  // namespace pellon
