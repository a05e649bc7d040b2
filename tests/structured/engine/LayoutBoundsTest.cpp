// Records whose layout has no room to work with: rows narrower than one character, paragraph margins wider than
// the page, pages whose margins leave nothing, characters and pictures wider than the page and table columns of
// no width.
// Opening each ends, and every character of every line stands in one of its rows and is written back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "platform/win/Base64.h"
#include "structured/model/CellObj.h"
#include "structured/model/TableObj.h"

using namespace structured;
using namespace structured::test;

namespace {

const std::string kText = "\xD6\xD0\xCE\xC4\xA3\xAC\xA3\xAC" "abc, words\xA1\xA3\xD6\xD0";  // 中文，，abc, words。中

// A picture of one white pixel shown at a width (a BMP of 24 bits a pixel), as its tag and data lines.
std::string Picture(int showWidth) {
  std::string bmp(58, '\0');
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 58);
  put32(10, 54);
  put32(14, 40);
  put32(18, 1);
  put32(22, 1);
  bmp[26] = 1;
  bmp[28] = 24;
  bmp[54] = bmp[55] = bmp[56] = static_cast<char>(0xFF);
  const std::string data = platform::Base64Encode(bmp);
  return "<image mime-type=\"image/bmp\" base64=\"yes\" file=\"p.bmp\" base64-size=\"" +
         std::to_string(data.size()) + "\" height=\"1\" width=\"1\" show-height=\"30\" show-width=\"" +
         std::to_string(showWidth) + "\" file-size=\"58\"/>\n" + data + "\n";
}

// Three paragraphs of text, a date field and, when asked, a picture each, and a table of two cells when given
// its column widths.
std::string Record(const std::string& page, const std::string& paragraphProps, const std::string& runProps,
                   const std::string& columns, int pictureWidth = 0) {
  std::string text = "<zav props=\"doc-type:normal\" name=\"r\">\n" + page + "\n<section name=\"s\">\n<content>\n";
  for (int i = 0; i < 3; ++i) {
    text += "<p props=\"text-align:left; line-height:10" + paragraphProps + "\"><c props=\"text-type:normal" +
            runProps + "\">" + kText + std::to_string(i) + "</c><field props=\"field-type:datetime\"/>" +
            (pictureWidth > 0 ? Picture(pictureWidth) : std::string()) + "</p>\n";
  }
  if (!columns.empty()) {
    text += "<table props=\"table-column-widths:" + columns +
            "; table-row-heights:8mm; cell-counts:2; border-width:1; cell-span:0; table-border:1\" name=\"t\">\n";
    for (int c = 0; c < 2; ++c) {
      text += "<cell props=\"top-attach:0; bot-attach:1; left-attach:" + std::to_string(c) +
              "; right-attach:" + std::to_string(c + 1) + "\">\n<p><c props=\"text-type:normal" + runProps + "\">" +
              kText + "cell" + std::to_string(c) + "</c></p>\n</cell>\n";
    }
    text += "</table>\n";
  }
  return text + "</content>\n</section>\n</zav>";
}

// Where a row ends, counted in characters of the line from its start.
int RowEnd(const CLineObj& line, const CLineRow& row) {
  int offset = 0;
  for (int i = 0; i < line.GetElementCount(); ++i) {
    CFieldElement* element = line.GetElementAt(i);
    if (element == row.endElement) return offset + (row.endPos < 0 ? element->GetLength() : row.endPos);
    offset += element->GetLength();
  }
  return offset;  // the closing row: the rest of the line
}

// Every character of the line lies in a row: the rows' ends never go back and the last one reaches the end.
void ExpectRowsHoldEveryCharacter(const CLineObj& line, const std::string& where) {
  if (line.GetTable() != nullptr) {
    const CTableObj& table = *line.GetTable();
    for (int c = 0; c < table.GetCellCount(); ++c) {
      for (int k = 0; k < table.GetCellAt(c)->GetLineCount(); ++k) {
        ExpectRowsHoldEveryCharacter(*table.GetCellAt(c)->GetLineAt(k), where + " cell " + std::to_string(c));
      }
    }
    return;
  }
  ASSERT_GE(line.GetRowCount(), 1) << where;
  int total = 0;
  for (int i = 0; i < line.GetElementCount(); ++i) {
    if (line.GetElementAt(i)->GetKind() != FET_LINEBREAK) total += line.GetElementAt(i)->GetLength();
  }
  int previous = 0;
  for (int r = 0; r < line.GetRowCount(); ++r) {
    const int end = std::min(RowEnd(line, *line.GetRowAt(r)), total);
    EXPECT_GE(end, previous) << where << " row " << r;
    previous = end;
  }
  EXPECT_EQ(previous, total) << where;
  // a row takes at least one character, so there are never more rows than characters and the closing row
  EXPECT_LE(line.GetRowCount(), total + 1) << where;
}

}  // namespace

TEST(LayoutBounds, ARecordWithNoRoomStillEndsItsLayoutAndKeepsEveryCharacter) {
  const struct {
    const char* name;
    std::string page;
    std::string paragraphProps;
    std::string runProps;
    std::string columns;
    int pictureWidth = 0;
  } cases[] = {
      {"margins wider than the page", "<pagesize pagetype=\"A4\" margin-left=\"150\" margin-right=\"150\"/>", "", "",
       "30mm/30mm"},
      {"a paragraph margin wider than the page", "<pagesize pagetype=\"A4\"/>", "; margin-left:2000; margin-indent:-3000",
       "", ""},
      {"characters wider than the page", "<pagesize pagetype=\"A4\"/>", "", "; font-size:400", "30mm/30mm"},
      {"table columns of no width", "<pagesize pagetype=\"A4\"/>", "", "", "0mm/0mm"},
      {"table columns narrower than a character", "<pagesize pagetype=\"A4\"/>", "", "", "0.1mm/0.2mm"},
      {"a picture wider than the page", "<pagesize pagetype=\"A4\"/>", "", "", "", 5000},
      {"everything at once", "<pagesize pagetype=\"A5\" margin-left=\"100\" margin-right=\"100\"/>",
       "; margin-left:900; margin-right:900", "; font-size:300", "0mm/0mm", 9000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEditWndBase window;
    CEditEngine engine(&window);
    ASSERT_TRUE(engine.OpenNative(Record(c.page, c.paragraphProps, c.runProps, c.columns, c.pictureWidth)));
    CDocBody* body = engine.GetCurrentDocument();
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->GetPageCount(), 1);
    const CSectionObj* content = body->GetContent();
    ASSERT_GE(content->GetLineCount(), 3);
    for (int i = 0; i < content->GetLineCount(); ++i) {
      ExpectRowsHoldEveryCharacter(*content->GetLineAt(i), "line " + std::to_string(i));
    }
    if (c.pictureWidth > 0) {
      const CLineObj* first = content->GetLineAt(0);
      ASSERT_GE(first->GetElementCount(), 4);
      EXPECT_EQ(first->GetElementAt(2)->GetKind(), FET_IMAGE);
      EXPECT_GT(first->GetElementAt(2)->GetWidth(), body->GetContentWidthPx());
    }
    const std::string written = WriteNativeText(engine);
    for (int i = 0; i < 3; ++i) EXPECT_NE(written.find(kText + std::to_string(i)), std::string::npos) << i;
    if (!c.columns.empty()) {
      EXPECT_NE(written.find(kText + "cell0"), std::string::npos);
      EXPECT_NE(written.find(kText + "cell1"), std::string::npos);
    }
  }
}
