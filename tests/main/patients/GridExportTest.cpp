/*
 * Checks how a grid is exported as a worksheet stream and as RTF, and how the exported files are
 * named. The worksheet tests fill a GridContents in memory, pass it to ExcelSheetBytes and split
 * the result with Records, then compare record ids and payload bytes. The RTF test searches the
 * text of RtfTableText directly.
 */
#include <QDate>
#include <gtest/gtest.h>

#include "main/patients/GridExport.h"
#include "platform/text/Cp936.h"

namespace velmora {
namespace {

using namespace patients;

// The records of a worksheet stream: (id, data).
std::vector<std::pair<unsigned, std::string>> Records(const std::string& bytes) {
  std::vector<std::pair<unsigned, std::string>> records;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    // Both header fields are little-endian 16-bit numbers: the bytes 42 00 02 00 give id 0x0042
    // and a payload of 2 bytes.
    const unsigned id = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    const size_t size = static_cast<unsigned char>(bytes[at + 2]) | static_cast<unsigned char>(bytes[at + 3]) << 8;
    records.emplace_back(id, bytes.substr(at + 4, size));
    at += 4 + size;
  }
  // A payload cut short pushes `at` past the end, and stray bytes leave it before the end; either
  // fails here.
  EXPECT_EQ(at, bytes.size());
  return records;
}

TEST(GridExportTest, ExportNamesGetTheirTypeUnlessTheyEndInIt) {
  // The ending is matched in any case and without a dot, so 清单xls stays as it is.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"清单", "xls", "清单.xls"}, {"清单.XLS", "xls", "清单.XLS"}, {"清单xls", "xls", "清单xls"},
      {"清单.xls", "rtf", "清单.xls.rtf"}, {"a.Rtf", "rtf", "a.Rtf"}};
  for (const auto& [chosen, type, name] : cases)
    EXPECT_EQ(ExportFileName(QString::fromUtf8(chosen), type), QString::fromUtf8(name)) << chosen;
  EXPECT_EQ(ProposedExportName(QDate(2024, 3, 8)), "导出文件-20240308日期");
}

TEST(GridExportTest, TheSheetHoldsTitlesTextAndNumbersInCodePage936) {
  GridContents grid;
  grid.captions = {"名称", "单价"};
  grid.rows = {{QVariant("阿司匹林"), QVariant(12.5)}, {QVariant(), QVariant(3)}};
  const auto records = Records(ExcelSheetBytes(grid));
  ASSERT_GE(records.size(), 7u);
  EXPECT_EQ(records.front().first, 0x0009u);
  EXPECT_EQ(records.back().first, 0x000Au);
  EXPECT_EQ(records[1].first, 0x0042u);
  EXPECT_EQ(records[1].second, std::string("\xA8\x03", 2));  // 936
  std::vector<std::string> labels;
  std::vector<double> numbers;
  for (const auto& [id, data] : records) {
    if (id == 0x0004) labels.push_back(data.substr(8));
    if (id == 0x0003) {
      double value;
      // The double starts at offset 7 of the payload, which need not be aligned, so it is copied
      // out.
      memcpy(&value, data.data() + 7, sizeof value);
      numbers.push_back(value);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{platform::QStringToCp936("名称"), platform::QStringToCp936("单价"),
                                              platform::QStringToCp936("阿司匹林")}));
  EXPECT_EQ(numbers, (std::vector<double>{12.5, 3.0}));
}

TEST(GridExportTest, LongTextIsCutAtACharacterWithinTheLabelLimit) {
  GridContents grid;
  grid.captions = {"x" + QString(200, QChar(0x836F))};  // 1 + 400 bytes
  for (const auto& [id, data] : Records(ExcelSheetBytes(grid))) {
    if (id != 0x0004) continue;
    const size_t length = static_cast<unsigned char>(data[7]);
    // The one-byte "x" puts the character boundaries at odd offsets: 1 + 127 * 2 = 255 fills the
    // limit exactly.
    EXPECT_EQ(length, 255u);  // "x" and 127 two-byte characters
    EXPECT_EQ(data.size(), 8 + length);
  }
}

TEST(GridExportTest, RtfEscapesItsControlCharactersAndWritesOtherTextAsUnicode) {
  GridContents grid;
  grid.captions = {"a{b}\\c", "药"};
  grid.rows = {{QVariant("x"), QVariant()}};
  const std::string text = RtfTableText(grid);
  EXPECT_NE(text.find("a\\{b\\}\\\\c\\cell"), std::string::npos);
  // U+836F is 33647, and RTF takes signed 16-bit numbers: 33647 - 65536 = -31889.
  EXPECT_NE(text.find("\\u-31889?\\cell"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  size_t rows = 0;
  for (size_t at = text.find("\\row"); at != std::string::npos; at = text.find("\\row", at + 1)) ++rows;
  EXPECT_EQ(rows, 2u);
}

}  // namespace
}  // namespace velmora
