/*
 * Checks that tables and cells are written as XML and read back unchanged. Writing leaves out what
 * equals the defaults, so some tests compare the exact text, and others feed the reader
 * hand-written elements with missing, odd or damaged values. Round trips go from a grid through
 * GetXmlText and the fixture's Read into a new table, whose cells and rewritten text are compared
 * with the first. Cell rectangles are counted from the table's own corner.
 */
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "editor/model/XmlDoc.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableXml : public ::testing::Test, public TableFixture {
 protected:
  // Reads a TableFrame element into a new table.
  std::unique_ptr<CTableFrame> Read(const std::string& text) {
    // These checks are EXPECT and not ASSERT because a fatal assertion can stand only in a
    // function that returns void.
    CXmlDoc xml;
    EXPECT_TRUE(xml.SetDocText(text)) << text;
    // The document has to stand on the TableFrame element before the table reads from it.
    EXPECT_TRUE(xml.FindElement("TableFrame"));
    auto table = std::make_unique<CTableFrame>();
    table->ReadTableXml(&view, &xml);
    return table;
  }
};

TEST_F(TableXml, DefaultTableWritesOnlyItsName) {
  auto table = Grid(1, 1);
  // With no name set, the table's number supplies one: 2 gives "Tab2".
  table->SetTableNumber(2);
  const std::string xml = table->GetXmlText();
  // Only the first line is compared; the + 1 keeps the line feed in it, so the line ending is
  // checked too.
  EXPECT_EQ(xml.substr(0, xml.find('\n') + 1), "<TableFrame ObjName=\"Tab2\">\r\n");
  table->m_defaultCellWidth = 300;
  const std::string wider = table->GetXmlText();
  EXPECT_EQ(wider.substr(0, wider.find('\n') + 1), "<TableFrame ObjName=\"Tab2\" DefaultCellWidth=\"300\">\r\n");
}

TEST_F(TableXml, DefaultCellWritesItsShortForm) {
  // The four numbers are left, top, right and bottom. The cell is 200 wide and 80 high, the
  // default size, so just its position is written.
  CTableCell cell(nullptr, 0, 80, 200, 160, nullptr);
  std::string out;
  cell.WriteXml(out, 1);
  EXPECT_EQ(out.substr(0, out.find("<TextObj")),
            "\t<TableCell>\r\n<BasicObj Left =\"0\" Top =\"80\"></BasicObj><CellAttrib></CellAttrib>\t\t");
  // The closing tag has 12 characters, and with the carriage return and line feed that makes 14.
  EXPECT_EQ(out.substr(out.size() - 14), "</TableCell>\r\n");
}

TEST_F(TableXml, CellWritesBordersAlignmentNoteAndFormulaEscaped) {
  // The width is 310 - 10 = 300, which is not the default 200 and so is written; the height of 80
  // is left out.
  CTableCell cell(nullptr, 10, 0, 310, 80, nullptr);
  cell.SetObjName("v1");
  // Only the style is set here, yet the border element also carries its line width.
  cell.SetLineStyle(nullptr, 103, CTableCell::kBottomBorder);
  cell.SetVerAlignment(nullptr, 0);
  cell.SetPostil("a<b");
  cell.SetFormula("=A1&B1");
  std::string out;
  cell.WriteXml(out, 0);
  EXPECT_EQ(out.substr(0, out.find("<TextObj")),
            "<TableCell ObjName=\"v1\">\r\n<BasicObj Left =\"10\" Top =\"0\" Width =\"300\"></BasicObj>"
            "<BorderObj><BottomBorder LineStyle =\"103\" LineWidth =\"2\"></BottomBorder></BorderObj>"
            "<CellAttrib><VerAlignment>0</VerAlignment><Postil>a&lt;b</Postil><Formula>=A1&amp;B1</Formula>"
            "</CellAttrib>\t");
}

TEST_F(TableXml, TableRoundTripsThroughItsElement) {
  auto table = Grid(3, 2);
  // Merging the lower two cells of the second column turns the 6 cells into 5.
  MergeDown(*table, 1, 1, 2);
  table->SetObjName("T<1>");
  table->GetCell(0, 0)->SetFormula("=B1*2");
  table->GetCell(0, 1)->SetPostil("note");
  table->GetCell(2, 0)->SetLineStyle(nullptr, 5, CTableCell::kRightBorder);
  table->SetRowsHeight(&view, 0, 0, 120);
  table->RebuildGrid();
  auto back = Read(table->GetXmlText());
  EXPECT_EQ(back->GetObjName(), "T<1>");
  EXPECT_EQ(back->GetRowCount(), 3);
  EXPECT_EQ(back->GetColCount(), 2);
  EXPECT_EQ(back->GetAllCells().size(), 5u);
  EXPECT_EQ(back->GetRect(), table->GetRect());
  // The first row is 120 high and the two merged rows 80 each, so the cell runs from 120 to 120 +
  // 160 = 280.
  EXPECT_EQ(back->GetCell(1, 1)->GetRect(), CRect(200, 120, 400, 280));
  EXPECT_EQ(back->GetCell(0, 0)->GetFormula(), "=B1*2");
  EXPECT_EQ(back->GetCell(0, 1)->GetPostil(), "note");
  EXPECT_EQ(back->GetCell(2, 0)->GetLineStyle(CTableCell::kRightBorder), 5);
  EXPECT_EQ(back->GetCell(0, 0)->GetVerAlignment(), 0);
  // Comparing the whole text also catches differences in properties that the checks above do not
  // name.
  EXPECT_EQ(back->GetXmlText(), table->GetXmlText());
}

// Names and text that hold markup characters and control characters give XML that a real parser reads, and the
// editor reads back what was written: the markup characters as they were, the control characters left out.
TEST_F(TableXml, MarkupAndControlCharactersInNamesAndTextStayWellFormed) {
  const std::string nasty = Ansi("体温<&>\"'") + std::string("\x01\x0B\x0C\x16\x1F") + "x";
  const std::string kept = Ansi("体温<&>\"'") + "x";
  auto table = Grid(1, 2);
  table->SetObjName(nasty);
  CTableCell* cell = table->GetCell(0, 0);
  cell->SetObjName(nasty);
  cell->SetPostil(nasty);
  cell->SetFormula("=\"a\x02<b\"");
  cell->InsertTextAtTail(&view, nasty);
  // The font name and the macro are text attributes, so the same characters also have to survive
  // on that path.
  SenAttrib attrib;
  attrib.FontName = nasty;
  attrib.SenMacro = nasty;
  table->GetCell(0, 1)->AppendText(&view, nasty, nullptr, &attrib);
  const std::string xml = table->GetXmlText();

  // The table's XML is in code page 936, so it is converted before it goes to the parser.
  QXmlStreamReader reader(QString::fromStdString(platform::Cp936ToUtf8(xml)));
  int elements = 0;
  while (!reader.atEnd()) elements += reader.readNext() == QXmlStreamReader::StartElement ? 1 : 0;
  // The loop also ends when the parser meets an error, so reaching the end proves nothing until
  // this is checked.
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << platform::Cp936ToUtf8(xml);
  // Guards against a document that parses without error but holds next to nothing.
  EXPECT_GT(elements, 5);

  auto back = Read(xml);
  EXPECT_EQ(back->GetObjName(), kept);
  ASSERT_NE(back->GetCell(0, 0), nullptr);
  EXPECT_EQ(back->GetCell(0, 0)->GetObjName(), kept);
  EXPECT_EQ(back->GetCell(0, 0)->GetPostil(), kept);
  // GetAllCells gives the text in another form, which FromCharCellText converts in place before
  // the comparison.
  std::string text = back->GetCell(0, 0)->GetAllCells(true);
  FromCharCellText(text, false);
  EXPECT_EQ(text.substr(0, kept.size()), kept);
}

TEST_F(TableXml, CellsLowerThanTheirMergedRowNeighbourKeepTheirHeight) {
  auto table = Grid(3, 2);
  MergeDown(*table, 1, 1, 2);
  const std::string xml = table->GetXmlText();
  // Row 1 is written 160 high (the merged cell); its 80-high cell must say so itself.
  EXPECT_NE(xml.find("<BasicObj Left =\"0\" Top =\"80\" Height =\"80\">"), std::string::npos);
  auto back = Read(xml);
  // Without its own height the cell would take the row's 160 and end at 240 instead of 160.
  EXPECT_EQ(back->GetCell(1, 0)->GetRect(), CRect(0, 80, 200, 160));
}

TEST_F(TableXml, ReaderTakesBordersDefaultsAndSimpleCells) {
  auto table = Read(
      "<TableFrame ObjName=\"R\"><Formula>x</Formula>"
      "<BasicObj Left=\"50\" Top=\"60\" Width=\"500\" Height=\"100\"></BasicObj>"
      "<BorderObj><LeftBorder Visible=\"0\" Color=\"red\" LineStyle=\"2\"/><BottomBorder Color=\"0\" LineWidth=\"6\"/>"
      "</BorderObj>"
      "<OtherAttrib><DefaultCellWidth>250</DefaultCellWidth><VisibleAllCellLine>0</VisibleAllCellLine>"
      "<VerMergeReportTable>1</VerMergeReportTable></OtherAttrib>"
      "<TableRowArray>"
      "<TableRow RowHeight=\"5\"><TableCellArray><TableCell ObjName=\"a\"><SimpleText>12</SimpleText>"
      "<RepAttrib PrintLocate=\"8\" Lock=\"1\"/></TableCell><TableCell/></TableCellArray></TableRow>"
      "<TableRow></TableRow>"
      "</TableRowArray></TableFrame>");
  EXPECT_EQ(table->GetObjName(), "R");
  EXPECT_EQ(table->m_leftVisible, 0);
  // The bottom border has no Visible attribute and so stays visible.
  EXPECT_EQ(table->m_bottomVisible, 1);
  EXPECT_EQ(table->GetLineColor(0), 0u);
  // The style comes from the left border and the width from the bottom one, yet both are found
  // under index 0.
  EXPECT_EQ(table->GetLineStyle(0), 2);
  EXPECT_EQ(table->GetLineWidth(0), 6);
  EXPECT_EQ(table->m_defaultCellWidth, 250);
  EXPECT_EQ(table->m_verMergeReport, 1);
  ASSERT_EQ(table->GetRowCount(), 2);
  ASSERT_EQ(table->GetColCount(), 2);
  const CTableCell* first = table->GetCell(0, 0);
  EXPECT_EQ(first->GetObjName(), "a");
  // The width is the table's default of 250, and the row height of 5 is raised to 12, the smallest
  // a cell can be.
  EXPECT_EQ(first->GetRect(), CRect(0, 0, 250, 12));
  EXPECT_EQ(first->GetText(), "12");
  // The single PrintLocate value 8 sets both alignments, giving 2 for each.
  EXPECT_EQ(first->GetVerAlignment(), 2);
  EXPECT_EQ(first->GetAlignment(), 2);
  EXPECT_NE(first->GetLock(), 0);
  EXPECT_EQ(first->GetLineStyle(CTableCell::kRightBorder), 5);  // VisibleAllCellLine 0: no lines
  EXPECT_EQ(table->GetCell(0, 1)->GetRect(), CRect(250, 0, 500, 12));
  // A row without cells gets one cell over the table's width.
  EXPECT_EQ(table->GetCell(1, 0)->GetRect(), CRect(0, 12, 500, 92));
}

TEST_F(TableXml, ElementWithoutRowsGivesAnEmptyTable) {
  auto table = Read("<TableFrame ObjName=\"\"><BasicObj Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\"/></TableFrame>");
  EXPECT_EQ(table->GetRowCount(), 0);
  EXPECT_EQ(table->GetColCount(), 0);
  // An empty name is replaced by one made from the table's number, here 0.
  EXPECT_EQ(table->GetObjName(), "Tab0");
}

// Damaged sizes in a table's element: every cell read is at least as wide and as high as a cell can be, and the
// sizes stay within reach of the sums made with them.
TEST_F(TableXml, DamagedSizesGiveCellsOfSoundSize) {
  const struct {
    const char* what;
    std::string xml;
    // The expected rectangles, in the order GetAllCells returns the cells. A cell with a negative
    // size of its own gets 200 by 80, while one without a size in a row of height -40 gets the
    // smallest height, 12. Defaults that are too small also give way to 200 by 80. The oversized
    // rows are cut to kMaxXmlCoordinate, so the second one starts there and ends at twice that
    // value.
    std::vector<CRect> cells;
  } cases[] = {
      {"negative cell and row sizes",
       "<TableFrame><BasicObj Left=\"0\" Top=\"0\" Width=\"400\" Height=\"80\"/><TableRowArray>"
       "<TableRow RowHeight=\"-40\"><TableCellArray><TableCell><BasicObj Left=\"0\" Top=\"0\" Width=\"-200\" "
       "Height=\"-80\"/></TableCell><TableCell/></TableCellArray></TableRow></TableRowArray></TableFrame>",
       {CRect(0, 0, 200, 80), CRect(200, 0, 400, 12)}},
      {"defaults below the smallest cell",
       "<TableFrame><OtherAttrib><DefaultCellWidth>-5</DefaultCellWidth><DefaultCellHeight>0</DefaultCellHeight>"
       "</OtherAttrib><TableRowArray><TableRow><TableCellArray><TableCell/><TableCell/></TableCellArray></TableRow>"
       "</TableRowArray></TableFrame>",
       {CRect(0, 0, 200, 80), CRect(200, 0, 400, 80)}},
      {"rows without cells in a table without a size",
       "<TableFrame><TableRowArray><TableRow/><TableRow/></TableRowArray></TableFrame>",
       {CRect(0, 0, 200, 80), CRect(0, 80, 200, 160)}},
      {"rows too high to add up",
       "<TableFrame><BasicObj Width=\"200\" Height=\"80\"/><TableRowArray>"
       "<TableRow RowHeight=\"99999999999\"><TableCellArray><TableCell/></TableCellArray></TableRow>"
       "<TableRow RowHeight=\"99999999999\"><TableCellArray><TableCell/></TableCellArray></TableRow>"
       "</TableRowArray></TableFrame>",
       {CRect(0, 0, 200, CBasicObj::kMaxXmlCoordinate),
        CRect(0, CBasicObj::kMaxXmlCoordinate, 200, 2 * CBasicObj::kMaxXmlCoordinate)}},
  };
  for (const auto& c : cases) {
    auto table = Read(c.xml);
    std::vector<CRect> cells;
    for (const CTableCell* cell : table->GetAllCells()) cells.push_back(cell->GetRect());
    // Comparing the whole lists also fails when a cell is missing or there is one too many.
    EXPECT_EQ(cells, c.cells) << c.what;
    // What is read is written and read back the same.
    auto back = Read(table->GetXmlText());
    EXPECT_EQ(back->GetXmlText(), table->GetXmlText()) << c.what;
  }
}

}  // namespace
}  // namespace pellon
