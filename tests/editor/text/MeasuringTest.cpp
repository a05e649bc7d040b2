#include <gtest/gtest.h>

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
    EXPECT_EQ(cache.GetCharWidthByCode(0xD0D6), c.expected);
    EXPECT_EQ(cache.GetTextWidth(Cells("\r中文")), (2 * c.expected + 5) / 10);
  }
}

TEST(Measuring, CodesWithoutWidth) {
  CSentence run(nullptr, CRect(), std::string("\x16\0", 2), SenAttrib());
  run.SetFollowObj(new CBasicObj(CRect(0, 0, 120, 40), nullptr));
  CharWidthCache cache(static_cast<CTableView*>(nullptr), &run);
  EXPECT_EQ(cache.GetCharWidthByCode(13), 0);
  EXPECT_EQ(cache.GetCharWidthByCode(12), 0);
  EXPECT_EQ(cache.GetCharWidthByCode(5), 0);
  EXPECT_EQ(cache.GetCharWidthByCode(22), 1200);
  EXPECT_EQ(cache.GetCharWidthByCode(22, true), 900);
}

TEST(Measuring, WesternWidthsComeFromTheFontAndIncludeSpacing) {
  const std::string face = "Times New Roman";
  CSentence plain = MakeRun("iW", -9, 100, 0, face);
  CharWidthCache cache(static_cast<CTableView*>(nullptr), &plain);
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
  const int before = CharWidthCache::MeasuredFontCount();
  CSentence first = MakeRun("abc", 10);
  { CharWidthCache cache(static_cast<CTableView*>(nullptr), &first); }
  CSentence same = MakeRun("xyz", 10);
  { CharWidthCache cache(static_cast<CTableView*>(nullptr), &same); }
  EXPECT_EQ(CharWidthCache::MeasuredFontCount(), before + 1);
  EXPECT_EQ(CharWidthCache::CacheKey(0).height, FontSizeToHeight(10));
  for (int size = 11; size <= 20; ++size) {
    CSentence other = MakeRun("abc", size);
    CharWidthCache cache(static_cast<CTableView*>(nullptr), &other);
  }
  EXPECT_EQ(CharWidthCache::MeasuredFontCount(), before + 11);
  // The eleventh font took the place of the oldest.
  EXPECT_EQ(CharWidthCache::CacheKey(0).height, FontSizeToHeight(20));
  { CharWidthCache cache(static_cast<CTableView*>(nullptr), &first); }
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
  int expected = (CharWidthCache::TableWidth('a') + CharWidthCache::TableWidth('b') + CharWidthCache::TableWidth('c') + 5) / 10;
  view.MMToPixel(expected);
  EXPECT_EQ(total, expected);
  CSentence chinese = MakeRun("中");
  CharWidthCache chineseCache(&view, &chinese);
  chineseCache.GetCharAdvances(&view, Ansi("中"), advances);
  ASSERT_EQ(advances.size(), 2u);
  EXPECT_EQ(advances[0] + advances[1], platform::MulDiv(100 * 37, 96, 25400));
}

}  // namespace
}  // namespace pellon
