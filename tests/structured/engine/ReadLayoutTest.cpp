// Records opened from files are laid out exactly as they always were: the rows, heights and widths of every
// line (and of the lines in table cells), the pages, and the bytes written back. The expected figures were taken
// from the reader that measured each element while it read (read-layout/*.txt).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "StorageFixture.h"
#include "platform/win/Folders.h"
#include "structured/model/DocPage.h"

using namespace structured;
using namespace structured::test;

namespace {

namespace fs = std::filesystem;

// Gives a line as width x height / lineCount times 100, followed by the height, width, freeWidth
// and endPos of each row in brackets. The cast cuts to a whole number after the scaling, so a
// lineCount of 1.5 prints as 150. The expected files hold this exact text, so a new order or
// separator here breaks them.
std::string RowsText(const CLineObj* line) {
  std::string out = std::to_string(line->GetWidth()) + "x" + std::to_string(line->GetHeight()) + "/" +
                    std::to_string(static_cast<int>(line->lineCount * 100)) + "[";
  for (int r = 0; r < line->GetRowCount(); ++r) {
    const CLineRow* row = line->GetRowAt(r);
    out += std::to_string(row->height) + "," + std::to_string(row->width) + "," + std::to_string(row->freeWidth) +
           "," + std::to_string(row->endPos) + ";";
  }
  return out + "]";
}

// Puts one text line per line object, with a table's figures in braces right after the line that
// holds it: the row heights first, then the rows of the cells' lines in cell order, with no mark
// between cells.
std::string SectionText(const CSectionObj* section) {
  std::string out;
  for (int i = 0; i < section->GetLineCount(); ++i) {
    const CLineObj* line = section->GetLineAt(i);
    out += RowsText(line);
    if (const CTableObj* table = line->GetTable()) {
      out += "{";
      for (int r = 0; r < table->GetRowCount(); ++r) out += std::to_string(table->GetRowHeight(r)) + " ";
      for (int c = 0; c < table->GetCellCount(); ++c) {
        // Cell lines go to RowsText and not back to SectionText, so a table inside a cell would
        // show just as its own line's rows.
        for (int k = 0; k < table->GetCellAt(c)->GetLineCount(); ++k) out += RowsText(table->GetCellAt(c)->GetLineAt(k));
      }
      out += "}";
    }
    out += "\n";
  }
  return out;
}

// Every body's sections, its pages, and a digest of the current document written back.
std::string LayoutOf(CEditEngine& engine) {
  std::string out;
  for (int b = 0; b < engine.GetDocumentCount(); ++b) {
    CDocBody* body = engine.GetDocumentAt(b);
    // The label is written with its section, so a section that appears or vanishes on reading
    // changes the result even when it holds no lines.
    if (body->HasFixHeader()) out += "fixheader\n" + SectionText(body->GetFixHeader());
    if (body->HasHeader()) out += "header\n" + SectionText(body->GetHeader());
    if (body->GetContent() != nullptr) out += "content\n" + SectionText(body->GetContent());
    if (body->HasFooter()) out += "footer\n" + SectionText(body->GetFooter());
    // A body whose two pages start at rows 0 and 38 adds "pages 2 0 38".
    out += "pages " + std::to_string(body->GetPageCount());
    for (int p = 0; p < body->GetPageCount(); ++p) out += " " + std::to_string(body->GetPageAt(p)->GetStartRow());
    out += "\n";
  }
  // The size stands beside the hash so that a mismatch also tells whether the length changed.
  // Values of std::hash depend on the implementation, so the stored digests belong to the standard
  // library they were made with.
  const std::string written = WriteNativeText(engine);
  return out + "bytes " + std::to_string(written.size()) + " " + std::to_string(std::hash<std::string>{}(written)) +
         "\n";
}

// Binary mode keeps the line ends as stored, so they must be plain \n as LayoutOf writes them. A
// file that cannot be opened gives an empty string, which fails the comparison because LayoutOf
// ends with a "bytes" line in any case.
std::string Expected(const std::string& name) {
  std::ifstream in(fs::path(READ_LAYOUT_DIR) / (name + ".txt"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sends the text through a real file and a new engine, so no layout from the engine that wrote it
// can leak in. A failed load is reported by EXPECT_TRUE and the function goes on, since
// ASSERT_TRUE cannot be used in a function that returns a value.
std::string OpenedLayout(const std::string& text, const std::string& name) {
  const std::string path = (fs::path(platform::TempFolder()) / name).string();
  {
    // The inner block closes the stream, and so flushes it, before the file is loaded; binary mode
    // stops \n from becoming \r\n.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  CEditWndBase window;
  CEditEngine engine(&window);
  EXPECT_TRUE(engine.LoadDocument(path, 0));
  fs::remove(path);
  return LayoutOf(engine);
}

// Paragraphs that wrap, of several sizes and weights, with script runs, fields and a table whose cells wrap.
std::string LongRecord(const std::string& page) {
  std::string text = "<zav props=\"doc-type:normal\" name=\"r\" default-font-name=\"SimSun\" default-font-size=\"12\">\n" +
                     page + "\n<section name=\"s\">\n<header>\n<p><c>\xD2\xBD\xD4\xBA</c><field props=\"field-type:pagenumber\"/></p>\n"
                     "</header>\n<content>\n";
  // For i = 6 the paragraph is left aligned with line height 10, left margin 20, indent 1 * 8 - 16
  // = -8, bold text of size 9 and seven repeats of the words. The differing divisors keep the
  // settings from changing in step.
  for (int i = 0; i < 40; ++i) {
    text += "<p props=\"text-align:" + std::string(i % 3 == 0 ? "left" : i % 3 == 1 ? "center" : "right") +
            "; line-height:" + std::to_string(10 + i % 3 * 5) + "; margin-left:" + std::to_string(i % 4 * 10) +
            "; margin-right:0; margin-indent:" + std::to_string(i % 5 * 8 - 16) + "\">"
            "<c props=\"text-type:fix; font-weight:bold; font-size:" + std::to_string(9 + i % 6 * 2) +
            "\">\xD6\xF7\xCB\xDF</c><c props=\"text-type:normal\">";
    for (int k = 0; k < 1 + i % 7; ++k) {
      text += "\xBB\xBC\xD5\xDF\xD7\xD4\xCA\xF6 patient words " + std::to_string(i * k) + " \\script1 x2\\script0 "
              "\xA3\xAC\xCD\xB7\xCD\xB4\xA1\xA3";
    }
    text += "</c><field props=\"field-type:datetime\"/></p>\n";
    // True for i = 6, 19 and 32, so the record holds three tables.
    if (i % 13 == 6) {
      text += "<table props=\"table-column-widths:30mm/50mm/40mm; table-row-heights:8mm/8mm/10mm+1.5; "
              "cell-counts:6; border-width:1; cell-span:0; table-border:1\" name=\"t\" code=\"\" codeSystem=\"\">\n";
      // Six cells in three rows of two: cell 5 spans rows 2 to 3 and columns 1 to 2. Cell c
      // repeats its words c + 1 times, so later cells need more room.
      for (int c = 0; c < 6; ++c) {
        text += "<cell props=\"top-attach:" + std::to_string(c / 2) + "; bot-attach:" + std::to_string(c / 2 + 1) +
                "; left-attach:" + std::to_string(c % 2) + "; right-attach:" + std::to_string(c % 2 + 1) +
                "\">\n<p><c>";
        for (int k = 0; k <= c; ++k) text += "\xB1\xED\xB8\xF1 cell " + std::to_string(k) + " ";
        text += "</c></p>\n</cell>\n";
      }
      text += "</table>\n";
    }
  }
  return text + "</content>\n<footer>\n<p><field props=\"field-type:pagecount\"/></p>\n</footer>\n</section>\n</zav>";
}

}  // namespace

TEST(ReadLayout, AFullRecordOpensWithItsLayout) {
  StoredRecord record;
  record.BuildFull();
  const std::string layout = OpenedLayout(WriteNativeText(record.engine), "read-layout-full.zav");
  EXPECT_EQ(layout, Expected("full"));
}

TEST(ReadLayout, WrappedParagraphsAndTablesOpenWithTheirLayout) {
  const std::string layout = OpenedLayout(LongRecord("<pagesize pagetype=\"A4\"/>"), "read-layout-long.zav");
  EXPECT_EQ(layout, Expected("long"));
}

// Opening the text itself does what loading its file does; a text holding no record leaves a new document.
TEST(ReadLayout, OpeningARecordsTextLaysItOutAsLoadingItsFile) {
  CEditWndBase window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.OpenNative(LongRecord("<pagesize pagetype=\"A4\"/>")));
  EXPECT_EQ(LayoutOf(engine), Expected("long"));
  // a second record replaces the first
  ASSERT_TRUE(engine.OpenNative(LongRecord("<pagesize pagetype=\"A5\" orientation=\"landscape\" fix-line-height=\"24\"/>")));
  EXPECT_EQ(LayoutOf(engine), Expected("grid"));
  EXPECT_FALSE(engine.OpenNative("no record here"));
  EXPECT_EQ(engine.GetDocumentCount(), 1);
  EXPECT_GE(engine.GetCurrentDocument()->GetPageCount(), 1);
}

// Shares its expected file with the second record of the test above, so the page settings in both
// must stay the same.
TEST(ReadLayout, AFixedLineHeightRecordOpensWithItsLayout) {
  const std::string layout =
      OpenedLayout(LongRecord("<pagesize pagetype=\"A5\" orientation=\"landscape\" fix-line-height=\"24\"/>"),
                   "read-layout-grid.zav");
  EXPECT_EQ(layout, Expected("grid"));
}

TEST(ReadLayout, MergedBodiesOpenWithTheirLayouts) {
  std::string second = LongRecord("<pagesize pagetype=\"B5\" fix-line-height=\"30\"/>");
  // Dropping what precedes the pagesize element leaves the second body without a root start tag
  // but with its closing tag. That tag closes the root of the first record, whose own closing tag
  // is cut off below, so the result is one root around two bodies.
  second = second.substr(second.find("<pagesize"));
  std::string text = LongRecord("<pagesize pagetype=\"A4\"/>");
  text = text.substr(0, text.rfind("</zav>")) + "\n" + second;
  const std::string layout = OpenedLayout(text, "read-layout-merged.zav");
  EXPECT_EQ(layout, Expected("merged"));
}
