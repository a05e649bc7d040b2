/*
 * Checks the stored byte format of CTableCell and CTableFrame from both sides. Store turns an
 * object into bytes and Load turns bytes back into an owned object. Expected records are built by
 * hand with ArchiveBytes, so a changed field order, width or schema number shows up as a byte
 * difference, and records of older schemas can be fed to the reader. The round-trip tests set
 * fields, load the stored object, compare getters and then store again, which also catches a
 * difference no getter shows. The last table test takes the same record through a whole document
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/model/CellNumberFormat.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/win/Folders.h"
#include "tests/editor/model/ArchiveBytes.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::ArchiveBytes;
using test::TableFixture;

// Writes the object as the only record of a fresh archive, so class and object indexes start anew
// in each call and two results can be compared directly.
std::string Store(const CBasicObj& object) {
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObject(&object);
  return ar.TakeBytes();
}

// Reads one object of type T, which the caller then owns. Bytes that end early or break the format
// surface as platform::ArchiveError, which the tests on damaged tables rely on.
template <class T>
std::unique_ptr<T> Load(const std::string& bytes) {
  platform::Archive ar = platform::Archive::Loading(bytes);
  return ar.ReadOwnedObject<T>();
}

// The fields of a cell after its text-object part: a cell without children, attributes or number format.
void PlainCellTail(ArchiveBytes& b) {
  b.Count(0);  // embedded objects
  b.Count(0);  // attribute list
  b.Null();    // number format
  // The three numbers are m_enterDown, m_cellKind and m_hideZero, added by schemas 2001, 2002 and
  // 2003 in that order.
  b.I32(0).I32(0).I32(0);
  // Schema 2004 added these: report name, field name and m_reportEnd.
  b.Str("").Str("").I32(0);
  // Schema 2005 added these: m_checked, then m_radioGroup.
  b.I32(0).I32(0);
  // Schema 2006 added this string. The element is written even when there is no radio value to put
  // in it.
  b.Str("<CellAttrib></CellAttrib>");
}

// The text-object part of an empty cell with inner margins 5 (stored as no attributes).
void EmptyTextPart(ArchiveBytes& b, int l, int t, int r, int bottom) {
  b.Rect(l, t, r, bottom).I32(0).I32(0);
  b.I32(1);    // no fill
  b.Count(0);  // rows
  b.Count(0);  // text-object attributes
}

TEST(TableCellStorage, NewCellIsWrittenByteForByte) {
  CTableCell cell(nullptr, 0, 0, 200, 80, nullptr);
  ArchiveBytes b;
  b.NewClass("CTableCell", 2006);
  EmptyTextPart(b, 0, 0, 200, 80);
  PlainCellTail(b);
  EXPECT_EQ(Store(cell), b.Bytes());
}

// The setters run formula, note, border, but the record holds note (25), border (21), formula
// (24). The stored order therefore does not follow the order of the calls.
TEST(TableCellStorage, CellRecordIsStoredAsAttributesNoteFirst) {
  CTableCell cell(nullptr, 0, 0, 200, 80, nullptr);
  cell.SetFormula("=A1+B1");
  cell.SetPostil("n");
  cell.SetLineStyle(nullptr, 5, CTableCell::kBottomBorder);
  ArchiveBytes b;
  b.NewClass("CTableCell", 2006);
  EmptyTextPart(b, 0, 0, 200, 80);
  b.Count(0);
  b.Count(3).NewClass("CAttrib_String", 2000).I16(25).Str("n");
  b.NewClass("CAttrib_Int", 2000).I16(21).I32(5);
  // Classes and objects share one numbering: CTableCell is 1, the cell 2, CAttrib_String 3, the
  // note 4, CAttrib_Int 5 and the border 6. The second string attribute therefore names its class
  // by index 3 instead of repeating name and schema.
  b.KnownClass(3).I16(24).Str("=A1+B1");  // class indexes count the objects read before
  b.Null();
  b.I32(0).I32(0).I32(0).Str("").Str("").I32(0).I32(0).I32(0);
  b.Str("<CellAttrib></CellAttrib>");
  EXPECT_EQ(Store(cell), b.Bytes());
}

TEST(TableCellStorage, EveryFieldRoundTrips) {
  CTableCell cell(nullptr, 10, 20, 210, 100, nullptr);
  cell.SetFormula("=SUM(A1:A3)");
  cell.SetPostil("note & <text>");
  cell.SetVerAlignment(nullptr, 2);
  cell.SetLineStyle(nullptr, 103, CTableCell::kRightBorder);
  cell.SetLineColor(nullptr, 0x0000FF, CTableCell::kRightBorder);
  // The bottom border gets a colour but no style, so the checks below can tell that its style
  // stays 0 while the colour survives alone.
  cell.SetLineColor(nullptr, 0x00FF00, CTableCell::kBottomBorder);
  cell.ReplaceNumberFormat(new CAttrib_Amount(true, 3, 1));
  cell.m_enterDown = 1;
  cell.m_cellKind = CTableCell::kKindRadio;
  cell.m_hideZero = 1;
  cell.m_reportName = "rep";
  cell.m_fieldName = "fld";
  cell.m_reportEnd = 1;
  cell.m_checked = 1;
  cell.m_radioGroup = 7;
  cell.m_radioValue = "yes";

  auto back = Load<CTableCell>(Store(cell));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRect(), CRect(10, 20, 210, 100));
  EXPECT_EQ(back->GetFormula(), "=SUM(A1:A3)");
  EXPECT_EQ(back->GetPostil(), "note & <text>");
  EXPECT_EQ(back->GetVerAlignment(), 2);
  EXPECT_EQ(back->GetLineStyle(CTableCell::kRightBorder), 103);
  EXPECT_EQ(back->GetLineStyle(CTableCell::kBottomBorder), 0);
  EXPECT_EQ(back->GetLineColor(CTableCell::kRightBorder), 0x0000FFu);
  EXPECT_EQ(back->GetLineColor(CTableCell::kBottomBorder), 0x00FF00u);
  ASSERT_NE(back->GetNumberFormat(), nullptr);
  EXPECT_EQ(back->GetNumberFormat()->m_kind, kFormatAmount);
  EXPECT_EQ(back->GetNumberFormat()->GetPrecision(), 3);
  EXPECT_EQ(back->m_enterDown, 1);
  EXPECT_EQ(back->m_cellKind, CTableCell::kKindRadio);
  EXPECT_EQ(back->m_hideZero, 1);
  EXPECT_EQ(back->m_reportName, "rep");
  EXPECT_EQ(back->m_fieldName, "fld");
  EXPECT_EQ(back->m_reportEnd, 1);
  EXPECT_EQ(back->m_checked, 1);
  EXPECT_EQ(back->m_radioGroup, 7);
  EXPECT_EQ(back->m_radioValue, "yes");
  // The radio value has no field of its own in the record. It travels inside the extra attributes,
  // and the loaded cell keeps that text as well.
  EXPECT_EQ(back->m_extraAttributes, "<CellAttrib><RadioValue>yes</RadioValue></CellAttrib>");
  // Storing the loaded cell again must give the same bytes, which also covers stored fields that
  // have no check above.
  EXPECT_EQ(Store(*back), Store(cell));
}

// Older schemas stop after their own fields; what they lack keeps its default.
struct OlderSchemaCase {
  // The schema written into the record. The members after it are the values expected once the cell
  // is loaded, not the values written.
  unsigned schema;
  int enterDown, kind, hideZero;
  const char* report;
  int checked;
};

class TableCellOlderSchema : public ::testing::TestWithParam<OlderSchemaCase> {};

TEST_P(TableCellOlderSchema, ReadsItsFieldsAndDefaultsTheRest) {
  const OlderSchemaCase c = GetParam();
  ArchiveBytes b;
  b.NewClass("CTableCell", c.schema);
  EmptyTextPart(b, 0, 0, 200, 80);
  // No embedded objects, no attributes and no number format: this much is present in every schema
  // from 2000 on.
  b.Count(0).Count(0).Null();
  // Each schema appends to the one before, so the conditions add up. A 2003 record holds 1, 2, 1
  // and ends there, leaving the report name empty and the checked flag and radio group at 0.
  if (c.schema >= 2001) b.I32(1);
  if (c.schema >= 2002) b.I32(2);
  if (c.schema >= 2003) b.I32(1);
  if (c.schema >= 2004) b.Str("r").Str("f").I32(1);
  if (c.schema >= 2005) b.I32(1).I32(4);
  if (c.schema >= 2006) b.Str("<CellAttrib><RadioValue>v</RadioValue></CellAttrib>");
  auto cell = Load<CTableCell>(b.Bytes());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->m_enterDown, c.enterDown);
  EXPECT_EQ(cell->m_cellKind, c.kind);
  EXPECT_EQ(cell->m_hideZero, c.hideZero);
  EXPECT_EQ(cell->m_reportName, c.report);
  EXPECT_EQ(cell->m_checked, c.checked);
  // The radio value arrives only with the XML string of schema 2006, although its group number is
  // already there in 2005.
  EXPECT_EQ(cell->m_radioValue, c.schema >= 2006 ? "v" : "");
  EXPECT_EQ(cell->m_radioGroup, c.schema >= 2005 ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(Schemas, TableCellOlderSchema,
                         ::testing::Values(OlderSchemaCase{2000, 0, 0, 0, "", 0}, OlderSchemaCase{2001, 1, 0, 0, "", 0},
                                           OlderSchemaCase{2002, 1, 2, 0, "", 0}, OlderSchemaCase{2003, 1, 2, 1, "", 0},
                                           OlderSchemaCase{2004, 1, 2, 1, "r", 0}, OlderSchemaCase{2005, 1, 2, 1, "r", 1},
                                           OlderSchemaCase{2006, 1, 2, 1, "r", 1}));

TEST(TableFrameStorage, GridTableIsWrittenByteForByte) {
  TableFixture f;
  auto table = f.Grid(1, 1);
  table->SetTableNumber(3);
  ArchiveBytes b;
  b.NewClass("CTableFrame", 2003);
  // The table's rectangle is in page coordinates, while the cell below starts at 0,0 because cells
  // are placed relative to their table.
  b.Rect(100, 100, 300, 180).I32(0).I32(0).I32(1);
  // One row band, which in turn lists its one cell.
  b.Count(1).NewClass("CTableRC", 2000);
  b.Count(1).NewClass("CTableCell", 2006);
  EmptyTextPart(b, 0, 0, 200, 80);
  b.Count(0);
  b.Count(1).NewClass("CAttrib_Int", 2000).I16(6).I32(0);  // grid cells are aligned to the top
  b.Null();
  b.I32(0).I32(0).I32(0).Str("").Str("").I32(0).I32(0).I32(0);
  b.Str("<CellAttrib></CellAttrib>");
  b.I32(1).I32(1).I32(1).I32(1);
  b.I32(100).I32(0).I32(2);
  // The table number is stored in 16 bits, unlike the 32-bit fields around it.
  b.U16(3);
  // The style index; -1 is what a table holds before any style is applied.
  b.I32(-1);
  // Wrap type in 16 bits, then the wrap margins 25, 0, 25, 0. These and the object name after them
  // are missing from a schema 2001 record.
  b.I16(0).I32(25).I32(0).I32(25).I32(0);
  b.Str("");
  EXPECT_EQ(Store(*table), b.Bytes());
}

TEST(TableFrameStorage, StoredTableKeepsItsFieldsAndDefaultsTheXmlOnes) {
  TableFixture f;
  auto table = f.Grid(3, 2);
  // Merging two rows of the first column leaves 3 * 2 - 1 = 5 cells. The merged cell is 2 * 80 =
  // 160 high, and grid position (1, 0) no longer has a cell.
  TableFixture::MergeDown(*table, 0, 0, 2);
  table->SetTableNumber(9);
  table->m_styleIndex = 4;
  table->SetOuterBorders(nullptr, 0, 1, 0, 1);
  table->m_lineStyle = 104;
  table->m_lineColor = 0x123456;
  table->m_lineWidth = 6;
  table->SetObjName("Scores");
  table->SetWrapType(2);
  table->SetWrapMargins(CRect(1, 2, 3, 4));
  // This field and m_visibleAllCellLine are not part of the native record, so after loading they
  // are back at 200 and 1 whatever is set here.
  table->m_defaultCellWidth = 300;
  table->m_visibleAllCellLine = 0;

  auto back = Load<CTableFrame>(Store(*table));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRowCount(), 3);
  EXPECT_EQ(back->GetColCount(), 2);
  EXPECT_EQ(back->GetAllCells().size(), 5u);
  EXPECT_EQ(back->GetCell(0, 0)->GetRect(), CRect(0, 0, 200, 160));
  EXPECT_EQ(back->GetCell(1, 0), nullptr);
  EXPECT_EQ(back->GetRect(), CRect(100, 100, 500, 340));
  EXPECT_EQ(back->GetTableNumber(), 9);
  EXPECT_EQ(back->m_styleIndex, 4);
  EXPECT_EQ(back->m_leftVisible, 0);
  EXPECT_EQ(back->m_topVisible, 1);
  EXPECT_EQ(back->GetLineStyle(0), 104);
  EXPECT_EQ(back->GetLineColor(0), 0x123456u);
  EXPECT_EQ(back->GetLineWidth(0), 6);
  EXPECT_EQ(back->GetObjName(), "Scores");
  EXPECT_EQ(back->GetWrapType(), 2);
  EXPECT_EQ(back->GetWrapMargins(), CRect(1, 2, 3, 4));
  EXPECT_EQ(back->m_defaultCellWidth, 200);
  EXPECT_EQ(back->m_defaultCellHeight, 80);
  EXPECT_EQ(back->m_defaultCellAlignment, 1);
  EXPECT_EQ(back->m_visibleAllCellLine, 1);
  EXPECT_EQ(back->m_verMergeReport, 0);
  // Parent pointers are not data in the record; loading has to connect each cell to the new table.
  for (const CTableCell* cell : back->GetAllCells()) EXPECT_EQ(cell->GetParent(), back.get());
  EXPECT_EQ(Store(*back), Store(*table));
}

TEST(TableFrameStorage, Schema2001TableHasWrapDefaultsAndNoName) {
  ArchiveBytes b;
  b.NewClass("CTableFrame", 2001);
  b.Rect(0, 0, 200, 80).I32(0).I32(0).I32(1);
  // Every class carries its own schema number, so an old table record may hold cells of the
  // current schema.
  b.Count(1).NewClass("CTableRC", 2000).Count(1).NewClass("CTableCell", 2006);
  EmptyTextPart(b, 0, 0, 200, 80);
  PlainCellTail(b);
  // The record ends with table number 7 and style index 5. With no stored name, the table answers
  // "Tab7", built from that number.
  b.I32(1).I32(1).I32(1).I32(1).I32(100).I32(0).I32(2).U16(7).I32(5);
  auto table = Load<CTableFrame>(b.Bytes());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->m_styleIndex, 5);
  EXPECT_EQ(table->GetWrapType(), 0);
  EXPECT_EQ(table->GetWrapMargins(), CRect(25, 0, 25, 0));
  EXPECT_EQ(table->GetObjName(), "Tab7");
  EXPECT_EQ(table->GetCell(0, 0)->GetRect(), CRect(0, 0, 200, 80));
}

TEST(TableFrameStorage, DamagedTableRaisesTheArchiveError) {
  TableFixture f;
  auto table = f.Grid(2, 2);
  const std::string bytes = Store(*table);
  // The cuts fall early, midway and three bytes before the end, so a record lacking only its last
  // field must fail too instead of yielding a partial table.
  for (size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 3}) {
    EXPECT_THROW(Load<CTableFrame>(bytes.substr(0, cut)), platform::ArchiveError) << cut;
  }
}

TEST(TableFrameStorage, BandListingAnObjectReadBeforeIsRefused) {
  // A crafted band whose cell array refers back to the table itself (object 2): no object may get two owners.
  ArchiveBytes b;
  b.NewClass("CTableFrame", 2003);
  b.Rect(0, 0, 200, 80).I32(0).I32(0).I32(1);
  // Index 1 is the class CTableFrame and index 2 the table being read, so the band's single entry
  // points back at its own table.
  b.Count(1).NewClass("CTableRC", 2000).Count(1).U16(2);
  // The rest of the record is complete, so the exception comes from the reference and not from
  // bytes running out.
  b.I32(1).I32(1).I32(1).I32(1).I32(100).I32(0).I32(2).U16(0).I32(-1).I16(0).I32(25).I32(0).I32(25).I32(0).Str("");
  EXPECT_THROW(Load<CTableFrame>(b.Bytes()), platform::ArchiveError);
}

TEST(TableFrameStorage, DocumentWithTableRoundTripsThroughItsFile) {
  TableFixture f;
  auto table = f.Grid(2, 3);
  TableFixture::MergeDown(*table, 0, 2, 2);
  table->SetObjName("T1");
  table->GetCell(0, 0)->SetFormula("=B1");
  CTablePage* page = f.form->GetPage(0);
  // Taken before the table joins the page, so the last check shows that neither the page nor the
  // file changes the table's own record.
  const std::string tableBytes = Store(*table);
  ASSERT_TRUE(page->AddObject(&f.view, table.get(), true));
  // Released only once the page has accepted the table: on a failed assertion the pointer still
  // frees it, and after success it must not delete an object the page lists.
  table.release();
  const std::string path = (std::filesystem::path(platform::TempFolder()) / "table.plq").string();
  ASSERT_TRUE(f.doc.SaveFile(path));

  CPellonData loaded;
  ASSERT_TRUE(loaded.LoadFile(path));
  CTableFrame* found = nullptr;
  for (CBasicObj* object : loaded.GetWorkForm(0)->GetPage(0)->Objects()) {
    if (auto* t = dynamic_cast<CTableFrame*>(object)) found = t;
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetObjName(), "T1");
  EXPECT_EQ(found->GetRowCount(), 2);
  EXPECT_EQ(found->GetColCount(), 3);
  EXPECT_EQ(found->GetAllCells().size(), 5u);
  EXPECT_EQ(found->GetCell(0, 0)->GetFormula(), "=B1");
  EXPECT_EQ(found->GetCell(1, 2), nullptr);
  EXPECT_EQ(Store(*found), tableBytes);
}

// A radio value holding the characters that mark XML up, Chinese text or blanks reads back as it was stored; a
// value without markup characters is stored exactly as files always held it.
TEST(TableCellStorage, RadioValuesOfAnyTextReadBackAsStored) {
  struct Case {
    std::string value;
    std::string stored;  // the stored extra attributes, when they are fixed
  };
  // A value containing the closing RadioValue tag would end its own element early if it were
  // stored unescaped, and the blanks around "two words" must not be trimmed on reading.
  const Case cases[] = {
      {"yes", "<CellAttrib><RadioValue>yes</RadioValue></CellAttrib>"},
      {Ansi("男性"), "<CellAttrib><RadioValue>" + Ansi("男性") + "</RadioValue></CellAttrib>"},
      {"a&b", "<CellAttrib><RadioValue>a&amp;b</RadioValue></CellAttrib>"},
      {"<1>", "<CellAttrib><RadioValue>&lt;1&gt;</RadioValue></CellAttrib>"},
      {"</RadioValue><X>", ""},
      {" two words ", ""},
  };
  for (const Case& c : cases) {
    CTableCell cell;
    cell.m_cellKind = CTableCell::kKindRadio;
    cell.m_radioValue = c.value;
    auto back = Load<CTableCell>(Store(cell));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_radioValue, c.value) << c.value;
    // An empty expectation means that only the value read back is checked and its stored spelling
    // is left open.
    if (!c.stored.empty()) {
      EXPECT_EQ(back->m_extraAttributes, c.stored) << c.value;
    }
  }
}

}  // namespace
}  // namespace pellon
