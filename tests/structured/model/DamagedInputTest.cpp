/*
 * Feeds random bytes to the readers of tables, cells, choice lists and pictures and checks that
 * whatever they store stays inside their limits. Both tests loop over generated records:
 * attributes are read first, then the bounds are checked or the result is laid out and written.
 * The generators have fixed seeds, so a failing round comes back on the next run.
 */
#include <gtest/gtest.h>

#include <random>

#include "TableFixture.h"
#include "platform/win/Base64.h"
#include "structured/model/ImageBuffer.h"
#include "structured/model/ImageField.h"
#include "structured/model/SelectElements.h"

using namespace structured;
using namespace structured::test;

namespace {

// A text of random bytes, digits, separators and signs that the readers meet in damaged records.
std::string RandomText(std::mt19937& random, size_t length) {
  static const char kPieces[] = "0123456789/+-.mm;:|\" \xB1\xED\xFF\x80";
  std::string text;
  // The - 1 leaves out the terminating zero of the literal, so a zero byte is not among the
  // pieces.
  for (size_t i = 0; i < length; ++i) text += kPieces[random() % (sizeof kPieces - 1)];
  return text;
}

}  // namespace

TEST(DamagedInput, TableAndCellTagsStayWithinTheirBounds) {
  std::mt19937 random(20240506);
  for (int round = 0; round < 300; ++round) {
    Record record;
    CTableObj* table = AddTable(record.body, record.content, 2, 2, 40);
    // Entries of a braced list are evaluated from left to right, so the seed alone decides which
    // text each key gets. A length of 0 is possible and gives an empty value.
    table->ReadProps({{"table-column-widths", RandomText(random, random() % 60)},
                      {"table-row-heights", RandomText(random, random() % 60)},
                      {"cell-counts", RandomText(random, 8)},
                      {"border-width", RandomText(random, 8)},
                      {"cell-span", RandomText(random, 8)}});
    EXPECT_LE(table->GetColumnCount(), CTableObj::kMaxColumns);
    for (int i = 0; i < table->GetColumnCount(); ++i) {
      EXPECT_GT(table->GetColumnWidth(i), 0);
      EXPECT_LE(table->GetColumnWidth(i), CTableObj::kMaxLength);
    }
    CCellObj* cell = table->GetCellAt(round % 4);
    cell->ReadProps({{"left-attach", RandomText(random, 6)}, {"right-attach", RandomText(random, 6)},
                     {"top-attach", RandomText(random, 6)}, {"bot-attach", RandomText(random, 6)}});
    cell->ReadAttrs({{"left-pad", RandomText(random, 6)}, {"fill-style", RandomText(random, 6)}});
    EXPECT_GE(cell->GetWidth(), 0);
    EXPECT_LE(cell->leftPad, 1000);
    // Laying out, painting-free geometry and writing never fail on what was read.
    table->GetLine()->CalcLayout(record.engine.GetMeasureDC());
    record.Write(*table->GetLine(), OUTPUT_NATIVE);
    record.Write(*table, OUTPUT_HTML);
    record.body->Paginate();
  }
}

TEST(DamagedInput, ChoiceListsAndPicturesSurviveAnyBytes) {
  std::mt19937 random(7);
  const std::string bmp = [] {
    // The header takes 54 bytes. The single row holds 2 pixels of 3 bytes, 6 in all, padded to 8
    // because BMP rows end on a multiple of four.
    std::string bytes(54 + 8, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    bytes[10] = 54;
    bytes[14] = 40;
    bytes[18] = 2;
    bytes[22] = 1;
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
  }();
  CImageBuffer buffer;
  // The undamaged picture has to load, or the refusals below would prove nothing.
  ASSERT_TRUE(buffer.LoadBytes(bmp, "bmp"));
  for (int round = 0; round < 500; ++round) {
    std::string damaged = bmp;
    for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = static_cast<char>(random());
    // Cutting comes after the overwriting because the new size can be 0, and the loop above takes
    // a remainder by the size.
    if (random() % 3 == 0) damaged.resize(random() % damaged.size());
    // Refusing the bytes is a valid outcome. Accepted ones must have a pixel buffer that matches
    // stride times height.
    if (buffer.LoadBytes(damaged, "bmp")) {
      EXPECT_EQ(buffer.GetPixels().size(), static_cast<size_t>(buffer.GetStride()) * buffer.GetHeight());
    }
    buffer.LoadBytes(damaged, "jpg");
    std::string decoded;
    platform::Base64DecodeStrict(RandomText(random, 40), decoded);
    Record record;
    auto* choice = static_cast<CChoiceElement*>(CreateFieldElement(FET_TEXT, E_TEXT_HAVENO));
    record.AddLine({choice});
    choice->ReadAttrs({{"items", RandomText(random, 30)}, {"values", RandomText(random, 20)},
                       {"groups", RandomText(random, 20)}, {"codes", RandomText(random, 20)}});
    choice->UpdateText(true, false, false, false);
    EXPECT_FALSE(choice->Source().empty());
    auto* image = new CImageField();
    record.AddLine({image});
    image->ReadAttrs({{"width", RandomText(random, 12)}, {"height", RandomText(random, 12)},
                      {"show-width", RandomText(random, 12)}, {"file-size", RandomText(random, 12)}});
    // The random text stands where Base64 picture data is expected, so decoding may fail; only the
    // size limits are checked afterwards.
    image->GetDataBuffer().Append(RandomText(random, 50));
    image->RebuildPixelsFromData();
    EXPECT_LE(image->imageWidth, CImageField::kMaxSize);
    EXPECT_LE(image->GetWidth(), CImageField::kMaxSize);
  }
}
