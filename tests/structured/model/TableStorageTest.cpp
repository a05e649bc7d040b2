/*
 * Checks what a table turns into when it is written, read back or copied. Most tests build a
 * table, set its names, flags and cell texts, write it in one output form and compare the text, in
 * many cases byte for byte. The native form is also read back through the fixture's reader and
 * compared with its source. The outline and CDR forms depend on state shared through the document
 * body: the list of open layers, which a table closes down to its own level before it writes
 * itself. Tests that need open layers therefore set up that list before each write.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

// Opening tag of a paragraph with default props, used to put together the expected cells of the
// clipboard form.
const std::string kEmptyP = "<p props=\"text-align:left; line-height:10; margin-left:0; margin-right:0; margin-indent:0\">";

// The outline list as the fixed and block texts leave it open.
void OpenLayer(CDocBody* body, const std::string& name, unsigned level) {
  // Names and levels are two parallel lists matched by index, so an entry has to be added to both.
  body->OutlineNames().push_back(name);
  body->OutlineLevels().push_back(level);
}

// The texts of the CDR paragraphs, one after the other.
std::string ParagraphTexts(const std::string& cdr) {
  std::string texts;
  for (size_t at = cdr.find("<paragraph>\n"); at != std::string::npos; at = cdr.find("<paragraph>\n", at)) {
    // Skips the 12 characters of the opening tag and its line break, which also moves the next
    // search past this paragraph.
    at += 12;
    texts += cdr.substr(at, cdr.find("</paragraph>", at) - at);
  }
  return texts;
}

}  // namespace

TEST(TableStorage, NativeTagIsExact) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 120);
  // Only row 1 gets a fixed height, so the tag shows both forms: "21mm" for a row that follows its
  // content and "42mm+2.0" for one fixed at two lines of 21.
  table->SetRowMode(1, 3, 2.0f);
  table->SetName("vitals");
  table->SetCode("V1");
  table->SetLocatorFlag(true);
  table->SetLayerNo("2");
  table->fixStyle = 1;
  // The alignment is stored on the line, not on the table, yet it is written into the table's tag
  // as table-align.
  table->GetLine()->alignment = 1;
  const std::string text = record.Write(*table->GetLine(), OUTPUT_NATIVE);
  const std::string head =
      "<table props=\"table-column-widths:120mm/120mm; table-row-heights:21mm/42mm+2.0; cell-counts:4; "
      "border-width:1; cell-span:8; table-border:1; hide-border:1\" name=\"vitals\" code=\"V1\" codeSystem=\"\" "
      "layer-no=\"2\" fix-style=\"true\" table-align=\"center\" locator-flag=\"true\">\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  EXPECT_TRUE(text.substr(head.size()).starts_with(
      "<cell props=\"left-attach:0; right-attach:1; top-attach:0; bot-attach:1\" draw-bot"));
  EXPECT_TRUE(text.ends_with("</p>\n</cell>\n</table>\n"));
  // The props text on its own leaves out the "+2.0" of the fixed row and ends right after the
  // props, without name, code or the other attributes.
  EXPECT_EQ(table->GetPropsText(),
            " props=\"table-column-widths:120mm/120mm; table-row-heights:21mm/42mm; cell-counts:4; border-width:1; "
            "cell-span:8; table-border:1; hide-border:1\">");
}

TEST(TableStorage, WrittenTablesReadBackWithTheirGridFlagsAndCells) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 3, 70);
  table->SetColumnWidths({70, 80, 90});
  table->ApplyCellProps();
  table->SetRowMode(1, 3, 2.0f);
  table->SetLayerNo("1");
  table->databaseRecord = 1;
  table->fixStyle = 1;
  table->hideBorder = 0;
  table->borderWidth = 2;
  // The quote in the name and the "<" in the cell text below are markup characters, so they
  // survive the round trip only if they are escaped on writing and restored on reading.
  table->SetName("a\"b");
  table->GetLine()->alignment = 2;
  table->GetCellAt(4)->fillStyle = 1;
  table->GetCellAt(4)->drawLeft = 0;
  SetCellText(table->GetCellAt(4), "x<y");
  const std::string text = record.Write(*table->GetLine(), OUTPUT_NATIVE);
  CTableObj* copy = ReadTable(record.body, record.content, text);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Describe(*copy), Describe(*table));
  EXPECT_EQ(copy->GetRow(0)->height, 21);
  EXPECT_EQ(copy->GetRow(1)->mode, 3);
  EXPECT_EQ(copy->GetRow(1)->height, 42);
  EXPECT_FLOAT_EQ(copy->GetRow(1)->lines, 2.0f);
  EXPECT_EQ(copy->GetLayerNo(), "1");
  EXPECT_EQ(copy->GetName(), "a\"b");
  // The sum is 1 + 1 + 1 + 0: database record, fixed style and table border are on, hide-border is
  // off. Which flag is which is settled by the comparison of the whole text at the end.
  EXPECT_EQ(copy->databaseRecord + copy->fixStyle + copy->tableBorder + copy->hideBorder, 3);
  EXPECT_EQ(copy->borderWidth, 2);
  EXPECT_EQ(copy->GetLine()->alignment, 2);
  EXPECT_EQ(copy->GetCellAt(4)->GetPropsText(), table->GetCellAt(4)->GetPropsText());
  // Writing the copy again must give the same text, which also covers values not compared one by
  // one above.
  EXPECT_EQ(record.Write(*copy->GetLine(), OUTPUT_NATIVE), text);
}

// A long table's grid texts run past the length of an ordinary props value; the table still reads back whole.
TEST(TableStorage, ATableOfManyRowsAndColumnsReadsBackWithItsWholeGrid) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 150, 120, 20);
  // With about five characters per entry ("20mm/", "21mm/"), the 120 widths take some 600
  // characters and the 150 heights some 750.
  const std::string text = record.Write(*table->GetLine(), OUTPUT_NATIVE);
  CTableObj* copy = ReadTable(record.body, record.content, text);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetRowCount(), 150);
  EXPECT_EQ(copy->GetColumnCount(), 120);
  EXPECT_EQ(copy->GetCellCount(), 150 * 120);
}

TEST(TableStorage, PropsReadingSkipsBadTokensAndKeepsDefaults) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 50);
  // A zero, negative or unreadable length is dropped and does not become an empty column or row.
  // That leaves the widths 30 and 40 and a single row from "36mm".
  table->ReadProps({{"table-column-widths", "30mm/0mm/abc/40mm"}, {"table-row-heights", "0mm/36mm/-4mm"}});
  EXPECT_EQ(table->GetColumnCount(), 2);
  EXPECT_EQ(table->GetColumnWidth(1), 40);
  ASSERT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(table->GetRow(0)->height, 21);  // a row without "+" takes its height from the content
  EXPECT_EQ(table->borderWidth, 1);
  EXPECT_EQ(table->cellSpan, 8);
  // Both flags were 1 in the table made by the fixture. Reading props without them sets them to 0,
  // while border width and cell span go to 1 and 8.
  EXPECT_EQ(table->tableBorder, 0);
  EXPECT_EQ(table->hideBorder, 0);
  // Widths without heights leave the grid as it is.
  table->ReadProps({{"table-column-widths", "10mm/10mm/10mm"}});
  EXPECT_EQ(table->GetColumnCount(), 2);
  // Damaged counts and lengths are bounded.
  table->ReadProps({{"table-column-widths", "99999999mm"}, {"table-row-heights", "5mm+1e300/5mm+nan"}});
  // An oversized width is cut to the limit, 1e300 lines are held to at most 10000, and a line
  // count that is not a number becomes 0.
  EXPECT_EQ(table->GetColumnWidth(0), CTableObj::kMaxLength);
  EXPECT_LE(table->GetRow(0)->lines, 10000.0f);
  EXPECT_EQ(table->GetRow(1)->lines, 0.0f);
}

TEST(TableStorage, HtmlFormWritesSpansAndTheHiddenWidthRow) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 50);
  // Removes the second cell of row 0 and stretches the first over both columns. The cells of row 1
  // move up to indexes 1 and 2.
  table->RemoveCell(table->GetCellAt(1));
  table->GetCellAt(0)->ReadSpans(0, 2, 0, 1);
  SetCellText(table->GetCellAt(0), "top");
  // The table tag carries the height in pixels, so the layout has to be calculated before the
  // expected text is built from it.
  table->CalcLayout(record.engine.GetMeasureDC());
  const std::string text = record.Write(*table, OUTPUT_HTML);
  const std::string width = std::to_string(table->GetWidth());
  const std::string height = std::to_string(table->GetHeight());
  EXPECT_EQ(width, "100");
  // The cells' inner text comes from writing each cell by itself, so this test pins down only the
  // tags the table adds around them. The hidden first row lists each column's width, which the
  // merged "top" cell alone could not show.
  const std::string expected =
      "<table width=\"100\" height=\"" + height +
      "\" class=\"table1\" cellSpacing=0 cellPadding=0 >\r\n<tr style=\"display:none\">\r\n"
      "<td width=\"50\">&nbsp;</td>\r\n<td width=\"50\">&nbsp;</td>\r\n</tr>\r\n"
      "<tr>\r\n<td class=td1 colspan=\"2\">\r\n" +
      record.Write(*table->GetCellAt(0), OUTPUT_HTML) +
      "</td>\r\n</tr>\r\n<tr>\r\n<td class=td1>\r\n" + record.Write(*table->GetCellAt(1), OUTPUT_HTML) +
      "</td>\r\n<td class=td1>\r\n" + record.Write(*table->GetCellAt(2), OUTPUT_HTML) + "</td>\r\n</tr>\r\n</table>\r\n";
  EXPECT_EQ(text, expected);
}

TEST(TableStorage, DatabaseRecordTablesExportColumnByColumn) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 3, 50);
  for (int i = 0; i < 6; ++i) SetCellText(table->GetCellAt(i), std::to_string(i));
  table->databaseRecord = 1;
  // The cells are numbered row by row, 0 1 2 over 3 4 5, so going down the columns gives 0 3, 1 4,
  // 2 5.
  EXPECT_EQ(ParagraphTexts(record.Write(*table, OUTPUT_CDR)), "031425");
  table->RemoveCell(table->GetCellAt(5));  // no longer a full grid: array order
  EXPECT_EQ(ParagraphTexts(record.Write(*table, OUTPUT_CDR)), "01234");
  EXPECT_EQ(record.Write(*table, OUTPUT_PLAIN_TEXT), "0\r\n1\r\n2\r\n3\r\n4\r\n");
  table->SetName("t");
  table->SetCode("9");
  // Once the table has a name and a code, a heading line with both between angle brackets precedes
  // the cell texts.
  EXPECT_TRUE(record.Write(*table, OUTPUT_PLAIN_TEXT).starts_with("\xB1\xED\xB8\xF1<t9>\xC4\xDA\xC8\xDD:\r\n0\r\n"));
  EXPECT_EQ(record.Write(*table, OUTPUT_MARKUP), "");
}

TEST(TableStorage, OutlineFormsCloseTheOpenLayersDownToTheTableLevel) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 50);
  SetCellText(table->GetCellAt(0), "v");
  table->SetName("grid");
  table->SetCode("G");
  table->SetLayerNo("2");
  OpenLayer(record.body, "top", 1);
  OpenLayer(record.body, "inner", 2);
  // The table is at level 2, so "inner" (2) is closed first while "top" (1) stays open and remains
  // in the list. This form writes the name alone and no cell text; the next one adds the code to
  // the name.
  EXPECT_EQ(record.Write(*table, OUTPUT_XML), "</inner><grid></grid>");
  EXPECT_EQ(record.body->OutlineNames(), (std::vector<std::string>{"top"}));
  // The previous write took "inner" off the list, so it is opened again, this time at level 3:
  // deeper layers are closed as well as equal ones.
  OpenLayer(record.body, "inner", 3);
  EXPECT_EQ(record.Write(*table, OUTPUT_XML_CRLF), "</inner>\r\n<gridG>\r\n</gridG>\r\n");
  OpenLayer(record.body, "inner", 2);
  CByteBuffer buffer;
  table->WriteOutlineOpen(buffer);
  EXPECT_EQ(buffer.ToString(), "</inner>\n<gridG>\n</gridG>\n");
}

TEST(TableStorage, CdrFormOpensASectionForACodedFirstLevelTable) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 50);
  SetCellText(table->GetCellAt(0), "v");
  table->SetName("exam");
  table->SetCode("E&1");
  table->SetLayerNo("1");
  OpenLayer(record.body, "older", 1);
  const std::string stars(56, '*');
  // The cell is written before the table so that its exact text can be placed inside the expected
  // section.
  const std::string cell = record.Write(*table->GetCellAt(0), OUTPUT_CDR);
  // The layer still open at level 1 is closed first. Then come a comment block with the name, the
  // new section with its escaped code ("E&1" becomes "E&amp;1") and the title, and the section is
  // closed again after the cells.
  EXPECT_EQ(record.Write(*table, OUTPUT_CDR),
            "</text>\n</section>\n<!--\n" + stars + " \nexam\xA3\xBAsection\n" + stars +
                " \n-->\n<section>\n<code code=\"E&amp;1\"/>\n<title>exam</title>\n<text>\n" + cell +
                "</text>\n</section>\n");
  // Without a layer number the same table is written as an ordinary table tag, which needs a
  // calculated height.
  table->SetLayerNo("");
  table->CalcLayout(record.engine.GetMeasureDC());
  EXPECT_EQ(record.Write(*table, OUTPUT_CDR),
            "<table width=\"50\" height=\"" + std::to_string(table->GetHeight()) +
                "\" class=\"table1\" cellSpacing=\"0\" cellPadding=\"0\" >\r\n" + cell + "</table>\r\n");
}

TEST(TableStorage, ClipboardFormOfOneSelectedColumn) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 3, 40);
  table->SetColumnWidths({40, 50, 60});
  for (int i = 0; i < 6; ++i) SetCellText(table->GetCellAt(i), std::string(1, static_cast<char>('a' + i)));
  // Cells 1 and 4 are the two corners of the block. Both lie in column 1, so the block is that
  // column: "b" over "e".
  table->SelectBlock(1, 4);
  CByteBuffer buffer;
  table->WriteSelected(buffer, 1);
  const std::string cellHead = " draw-bot=\"1\" draw-left=\"1\" draw-right=\"1\" draw-top=\"1\" left-pad=\"8\" "
                               "right-pad=\"8\" fill-style=\"0\">\n";
  const std::string expected =
      "<table props=\"table-column-widths:50mm; table-row-heights:21mm/21mm; cell-counts:6; border-width:1; "
      "cell-span:8; table-border:1; hide-border:1\" name=\"\" code=\"\" codeSystem=\"\">\n"
      "<cell props=\"left-attach:0; right-attach:1; top-attach:0; bot-attach:1\"" + cellHead + kEmptyP +
      "<c props=\"text-type:normal; font-family:\xCB\xCE\xCC\xE5; font-size:14\">b</c></p>\n</cell>\n"
      "<cell props=\"left-attach:0; right-attach:1; top-attach:1; bot-attach:2\"" + cellHead + kEmptyP +
      "<c props=\"text-type:normal; font-family:\xCB\xCE\xCC\xE5; font-size:14\">e</c></p>\n</cell>\n</table>\n";
  CByteBuffer elementForm;
  CellText(table->GetCellAt(1))->WriteSelected(elementForm, 1);
  // The first 200 characters take in the whole table tag, where only the selected column's width
  // of 50 remains but the cell count is still that of the full table. The cell text is checked
  // through the element's own selected form, and "a" must be absent.
  EXPECT_EQ(buffer.ToString().substr(0, 200), expected.substr(0, 200));
  EXPECT_NE(buffer.ToString().find(elementForm.ToString()), std::string::npos);
  EXPECT_EQ(buffer.ToString().find(">a<"), std::string::npos);
  EXPECT_TRUE(buffer.ToString().ends_with("</cell>\n</table>\n"));
  // Without a cell selection the table writes nothing.
  table->ClearSelection();
  CByteBuffer none;
  table->WriteSelected(none, 1);
  EXPECT_EQ(none.GetLength(), 0);
}

TEST(TableStorage, ACopyHasNoNameCodeOrLocatorAndRowsStartInModeZero) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 40);
  table->SetName("n");
  table->SetCode("c");
  table->SetCodeSystem("s");
  table->SetLocatorFlag(true);
  table->SetLayerNo("3");
  table->SetRowMode(0, 3, 2.0f);
  SetCellText(table->GetCellAt(3), "last");
  CTableObj* copy = nullptr;
  ASSERT_TRUE(table->Clone(copy));
  EXPECT_EQ(copy->GetName() + copy->GetCode() + copy->GetCodeSystem(), "");
  EXPECT_FALSE(copy->GetLocatorFlag());
  EXPECT_EQ(copy->GetLayerNo(), "3");
  EXPECT_EQ(copy->GetRow(0)->mode, 0);
  EXPECT_EQ(Describe(*copy), Describe(*table));
  // The pointer passed in has to be null. It still holds the first copy, so the second call is
  // refused.
  EXPECT_FALSE(table->Clone(copy));
  // The copy was never placed in a line, so the test has to free it.
  delete copy;
  // A line holding the table copies it too.
  CLineObj* lineCopy = nullptr;
  ASSERT_TRUE(table->GetLine()->Clone(lineCopy));
  ASSERT_NE(lineCopy->GetTable(), nullptr);
  // The copied table must point to the copied line and not to the line it came from.
  EXPECT_EQ(lineCopy->GetTable()->GetLine(), lineCopy);
  delete lineCopy;
}

TEST(TableStorage, ItemTextJoinsTheCellsWhileALayerIsOpen) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 40);
  SetCellText(table->GetCellAt(0), "x");
  SetCellText(table->GetCellAt(1), "y");
  table->SetName("T");
  std::string out;
  CCursorPos pos(0, 0, 0, 0, 0, -1);
  // This call must also leave the text empty: it is not cleared before the next call, whose result
  // is compared in full.
  EXPECT_FALSE(table->CollectTextFrom(out, pos));  // no open layer: stop
  OpenLayer(record.body, "title", 1);
  pos = CCursorPos(0, 0, 0, 0, 0, -1);
  EXPECT_TRUE(table->CollectTextFrom(out, pos));
  EXPECT_EQ(out, "T\xA3\xBAx;y");
  record.body->ClearOutline();
  OpenLayer(record.body, "@", 1);
  out.clear();
  // The second value of the position is the cell to start from. Starting at cell 1 leaves out the
  // table's name and the first cell.
  pos = CCursorPos(0, 1, 0, 0, 0, -1);
  EXPECT_FALSE(table->CollectTextFrom(out, pos));
  EXPECT_EQ(out, "y");
}
