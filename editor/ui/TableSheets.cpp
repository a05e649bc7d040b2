// The sheets of tables, their cells and pie charts (TableSheetService): each fills its pages from the table or
// its cells, runs and, after OK, applies the page that was showing.

#include "editor/tables/UndoTable.h"
#include "editor/ui/DialogServices.h"

#include <vector>

#include "editor/model/Ansi.h"
#include "editor/model/CellNumberFormat.h"
#include "editor/model/PellonData.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableSheetService.h"
#include "editor/ui/CellPages.h"
#include "editor/ui/ObjectPages.h"
#include "editor/ui/ObjectSheets.h"
#include "editor/ui/PieChartPage.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

// The cells a sheet works on: the selection when there is one, otherwise just the current cell.
// The list is empty when both are missing.
std::vector<CTableCell*> SheetCells(const CTableFrame& table, CTableCell* current) {
  std::vector<CTableCell*> cells = table.SelectedCells();
  if (cells.empty() && current != nullptr) cells.push_back(current);
  return cells;
}

// ---- the value page and the cell's number format ----

void FillValuePage(CCellValuePage& page, const CCell_Attrib* format) {
  // A cell without a format object counts as general. The casts below then all yield null, so the
  // other page members keep the values they already had; the same holds for members the matching
  // kind does not set, such as the currency of a percent format.
  page.m_kind = format != nullptr ? static_cast<int>(format->m_kind) : static_cast<int>(kValueGeneral);
  if (auto* amount = dynamic_cast<const CAttrib_Amount*>(format)) {
    page.m_thousands = amount->m_thousandSep;
    page.m_decimals = amount->m_decimals;
    page.m_negative = amount->m_negativeStyle;
  } else if (auto* money = dynamic_cast<const CAttrib_Money*>(format)) {
    page.m_currency = money->m_currency;
    page.m_decimals = money->m_decimals;
    page.m_negative = money->m_negativeStyle;
  } else if (auto* accountant = dynamic_cast<const CAttrib_Accountant*>(format)) {
    page.m_currency = accountant->m_currency;
    page.m_decimals = accountant->m_decimals;
  } else if (auto* percent = dynamic_cast<const CAttrib_Percent*>(format)) {
    page.m_decimals = percent->m_decimals;
  } else if (auto* special = dynamic_cast<const CAttrib_Special*>(format)) {
    page.m_special = special->m_specialKind;
  }
}

// The reverse of FillValuePage: builds a new format object from the page, or null for the general
// kind, which is also how FillValuePage reads a cell without a format. Each call allocates afresh,
// so RunCellSheet calls it once per cell instead of sharing one object between cells.
CCell_Attrib* NewFormat(const CCellValuePage& page) {
  switch (page.m_kind) {
    case kValueNumber: return new CAttrib_Amount(page.m_thousands != 0, page.m_decimals, page.m_negative);
    case kValueCurrency: return new CAttrib_Money(page.m_currency, page.m_decimals, page.m_negative);
    case kValueAccounting: return new CAttrib_Accountant(page.m_currency, page.m_decimals);
    case kValuePercent: return new CAttrib_Percent(page.m_decimals);
    case kValueSpecial: return new CAttrib_Special(page.m_special);
    case kValueText: return new CAttrib_Text;
    default: return nullptr;
  }
}

// ---- filling the cell pages ----

void FillFontPage(CCellFontPage& page, const CTableCell& cell) {
  page.m_fontName = cell.GetFontName();
  page.m_size = cell.GetFontSize();
  page.m_colour = cell.GetFontColor();
  page.m_deleteLine = cell.GetDeleteLine();
  page.m_underline = cell.GetUnderLine();
  page.m_aspect = cell.GetAspectX();
  // The page knows bold as yes or no, and just the weight 700 counts. A cell of weight 600 shows
  // as not bold, and ApplyFont then writes 400 to it.
  page.m_bold = cell.GetWeight() == 700 ? 1 : 0;
  page.m_italic = cell.GetItalic() ? 1 : 0;
  page.m_raise = cell.GetSenType();
  page.m_previewColour = cell.GetFillColor();
  if (CBasicObj* picture = cell.GetFillPicture()) page.m_previewPicture.Reset(picture->Clone());
}

// An edge cell's line (side 0 right, 1 bottom) into border line `line` of the page.
void TakeEdge(CCellOutLookPage& page, int line, const CTableCell* cell, int side) {
  if (cell == nullptr) return;
  page.m_lineStyles[line] = cell->GetLineStyle(side);
  page.m_lineColours[line] = cell->GetLineColor(side);
}

// Loads the four outer lines of the selection. Cells are asked for their right and bottom lines,
// so the left and top lines come from the neighbours before the corner cell. One cell stands for a
// whole edge: where the lines differ, the first cell found decides. An edge without any cell found
// keeps the page's initial line.
void FillBordersPage(CCellOutLookPage& page, const CTableFrame& table, CTableCell* current, size_t selected) {
  page.m_single = selected == 1 ? 1 : 0;
  int top = 0, left = 0, bottom = 0, right = 0;
  table.GetSelCorners(top, left, bottom, right);
  const CTableCell* corner = table.GetCell(top, left);
  if (corner == nullptr) corner = current;
  if (corner == nullptr) return;
  std::vector<CTableCell*> cells;
  if (table.GetCellsOnVLine(corner->GetLeft() - 1, corner->GetTop(), corner->GetBottom() - 1, cells) > 0)
    TakeEdge(page, CCellOutLookPage::kLeft, cells.front(), CTableCell::kRightBorder);
  // Emptied before each lookup, since front() must come from the new query and not from the
  // previous edge.
  cells.clear();
  if (table.GetCellsOnHLine(corner->GetLeft(), corner->GetTop() - 1, corner->GetRight() - 1, cells) > 0)
    TakeEdge(page, CCellOutLookPage::kTop, cells.front(), CTableCell::kBottomBorder);
  cells.clear();
  table.CollectSelEdgeCells(1, cells);
  if (!cells.empty()) TakeEdge(page, CCellOutLookPage::kRight, cells.front(), CTableCell::kRightBorder);
  cells.clear();
  table.CollectSelEdgeCells(3, cells);
  if (!cells.empty()) TakeEdge(page, CCellOutLookPage::kBottom, cells.front(), CTableCell::kBottomBorder);
}

void FillFillPage(CCellFillPage& page, const CTableCell& cell, CEditView* view) {
  page.m_owner = view;
  page.m_fillColour = cell.GetFillColor();
  page.m_noFill = cell.IsNoFill() ? 1 : 0;
  page.m_pattern = cell.GetFillPattern();
  page.m_patternColour = cell.GetPatternColor();
  if (CBasicObj* picture = cell.GetFillPicture()) page.m_picture.Reset(picture->Clone());
}

void FillTextPage(CCellTxtStylePage& page, const CTableCell& cell) {
  page.m_verAlignment = cell.GetVerAlignment();
  page.m_alignment = cell.GetAlignment();
  page.m_lineSpace = cell.GetLineSpace();
  const CRect margins = cell.GetTextMargin();
  page.m_leftMargin = margins.left;
  page.m_topMargin = margins.top;
  page.m_rightMargin = margins.right;
  page.m_bottomMargin = margins.bottom;
}

void FillOtherPage(COtherAttriPage& page, const CTableCell& cell, bool single) {
  page.m_lock = cell.GetLock();
  page.m_noPrint = cell.IsNoPrint();
  page.m_enterNext = cell.m_enterDown;
  page.m_showEnterNext = COtherAttriPage::kShow;
  // With several cells the quick-input members stay at their initial values; ApplyOther has the
  // matching test and leaves the menus of several cells alone.
  if (!single) return;
  page.m_showQuickInput = COtherAttriPage::kShow;
  page.m_menuText = cell.m_attrib.PopMenu;
  page.m_inputMode = cell.m_attrib.MenuFieldNameStyle;
  page.m_menuTypeName = cell.m_attrib.MenuFieldName;
}

// ---- applying the cell pages ----

void ApplyFont(const CCellFontPage& page, CTableCell* cell, CEditView* view) {
  cell->SetFontName(view, page.m_fontName);
  cell->SetFontSize(view, page.m_size);
  cell->SetFontColor(view, page.m_colour);
  cell->SetUnderLine(view, page.m_underline);
  cell->SetDeleteLine(view, page.m_deleteLine);
  cell->SetWeight(view, page.m_bold != 0 ? 700 : 400);
  cell->SetSenType(view, page.m_raise);
  cell->SetItalic(view, page.m_italic != 0);
  cell->SetAspectX(view, page.m_aspect);
}

void ApplyFill(const CCellFillPage& page, CTableCell* cell, CEditView* view) {
  cell->SetFillColor(view, page.m_fillColour);
  // Each cell gets its own copy, since the page holds a single picture and this runs once per
  // cell.
  CBasicObj* picture = page.m_picture.Get() != nullptr ? page.m_picture.Get()->Clone() : nullptr;
  cell->SetFillPicture(view, picture);
  // A picture wins over the no-fill choice: with one present the flag is cleared even when the
  // page has it set.
  cell->SetNoFill(view, picture == nullptr && page.m_noFill != 0);
  cell->SetFillPattern(view, page.m_pattern);
  cell->SetPatternColor(view, page.m_patternColour);
}

void ApplyText(const CCellTxtStylePage& page, CTableCell* cell, CEditView* view) {
  cell->SetVerAlignment(view, page.m_verAlignment);
  cell->SetAlignment(view, page.m_alignment);
  cell->SetLineSpace(view, page.m_lineSpace);
  cell->SetTextMargin(view, page.m_leftMargin, page.m_topMargin, page.m_rightMargin, page.m_bottomMargin);
}

// Unlike the other appliers this goes through the table's selection and not through a list of
// cells. Inner lines need a selected block, so they are skipped when there is just a current cell.
void ApplyBorders(const CCellOutLookPage& page, CTableFrame& table, CEditView* view) {
  using P = CCellOutLookPage;
  table.SetSelLeftBorder(view, page.m_lineStyles[P::kLeft], page.m_lineColours[P::kLeft]);
  table.SetSelRightBorder(view, page.m_lineStyles[P::kRight], page.m_lineColours[P::kRight]);
  table.SetSelTopBorder(view, page.m_lineStyles[P::kTop], page.m_lineColours[P::kTop]);
  table.SetSelBottomBorder(view, page.m_lineStyles[P::kBottom], page.m_lineColours[P::kBottom]);
  if (!table.SelectedCells().empty()) table.SetSelInnerBorders(view, page.m_innerStyle, page.m_innerColour);
}

void ApplyOther(const COtherAttriPage& page, const std::vector<CTableCell*>& cells, CEditView* view) {
  for (CTableCell* cell : cells) {
    cell->SetLock(page.m_lock);
    cell->SetNoPrint(page.m_noPrint);
    cell->m_enterDown = page.m_enterNext;
  }
  // The three values above go to every cell, the menu values below just to a sole cell. The test
  // also keeps front() from running on an empty list.
  if (cells.size() != 1) return;
  CTableCell* cell = cells.front();
  cell->m_attrib.PopMenu = page.m_menuText;
  cell->m_attrib.MenuFieldNameStyle = static_cast<short>(page.m_inputMode);
  cell->Invalidate(view, false);
}

// ---- the sheets ----

void RunTableSheet(CTableFrame& table, CEditView* view) {
  CCellProSheet sheet(Ansi("表格属性"));
  CObjPositionPage position;
  CTblOutLookPage look;
  COtherTblAttribPage other;
  sheet.AddPage(&position);
  sheet.AddPage(&look);
  sheet.AddPage(&other);

  const CRect rect = table.GetRect();
  position.m_sizeEnabled = 0;
  FillPosition(position, table);
  FillOutlook(look, table, view);
  look.m_left = table.m_leftVisible;
  look.m_top = table.m_topVisible;
  look.m_right = table.m_rightVisible;
  look.m_bottom = table.m_bottomVisible;
  other.m_protect = table.GetLock();
  other.m_printMode = table.GetPrintMode();
  other.m_tableName = table.GetTableName();

  if (sheet.DoModal() != CCellProSheet::kOk) return;
  if (sheet.IsActive(position)) {
    // Tests the lock the table has now, not the choice on the other page: unlocking there and then
    // pressing OK on this page does not unlock it, as the lock is stored just when its own page is
    // in front. A locked table is neither moved nor renamed.
    if (table.GetLock() == 0) {
      // Moves without resizing, using the size read before the dialog. A table from 100 to 700 has
      // width 600; with 150 entered as the left it ends at 750.
      table.SetRect(position.m_left, position.m_top, position.m_left + rect.Width(), position.m_top + rect.Height());
      table.SetObjName(position.m_objName);
      table.Invalidate(view, false);
    }
  } else if (sheet.IsActive(look)) {
    // The table's own fill, never that of its selected cells.
    table.CFilledObj::SetNoFill(view, look.m_noFill != 0);
    table.CFilledObj::SetFillColor(view, look.m_fillColour);
    table.CFilledObj::SetFillPattern(view, look.m_pattern);
    table.CFilledObj::SetPatternColor(view, look.m_patternColour);
    // Ownership leaves the page here, so no copy is needed for the single receiver. The pointer is
    // used again after SetFillPicture, which must therefore keep this very object rather than a
    // copy.
    CBasicObj* picture = look.m_picture.Release();
    table.CFilledObj::SetFillPicture(view, picture);
    if (picture != nullptr) picture->SetRectRaw(0, 0, rect.Width(), rect.Height());
    else table.CFilledObj::SetNoFill(view, look.m_noFill != 0);
    table.SetLineColor(view, look.m_lineColour, 0);
    table.SetLineStyle(view, look.m_lineStyle, 0);
    table.SetOuterBorders(view, look.m_left, look.m_top, look.m_right, look.m_bottom);
  } else if (sheet.IsActive(other)) {
    table.SetLock(other.m_protect);
    table.SetPrintMode(other.m_printMode);
    table.Invalidate(view, false);
  }
}

void RunCellSheet(CTableFrame& table, CEditView* view) {
  if (DocumentProtection(view) != 0) return;
  CTableCell* current = table.GetCurCell();
  if (current == nullptr) current = table.GetFirstSelCell();
  if (current == nullptr) return;
  const std::vector<CTableCell*> cells = SheetCells(table, current);
  const bool single = cells.size() == 1;

  CCellProSheet sheet(Ansi("表元属性"));
  CCellValuePage value;
  CCellFontPage font;
  CCellOutLookPage borders;
  CCellFillPage fill;
  CCellTxtStylePage text;
  COtherAttriPage other;
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&value, &font, &borders, &fill, &text, &other})
    sheet.AddPage(page);
  // Except for the borders, the pages show the values of one cell even when several are selected.
  // On OK the whole front page is written to every cell, so values in which the cells differed
  // become equal, including those the user did not touch.
  FillValuePage(value, current->GetNumberFormat());
  FillFontPage(font, *current);
  FillBordersPage(borders, table, current, table.SelectedCells().size());
  FillFillPage(fill, *current, view);
  FillTextPage(text, *current);
  FillOtherPage(other, *current, single);

  if (sheet.DoModal() != CCellProSheet::kOk) return;
  // Recorded after OK and before the first change, so that the undo step can capture the cells as
  // they were and a cancelled sheet leaves none.
  if (view != nullptr) AddCellsUndo(view->UndoManager(), 2, cells);
  if (sheet.IsActive(value)) {
    for (CTableCell* cell : cells) cell->SetNumberFormat(view, NewFormat(value));
  } else if (sheet.IsActive(font)) {
    for (CTableCell* cell : cells) ApplyFont(font, cell, view);
  } else if (sheet.IsActive(borders)) {
    ApplyBorders(borders, table, view);
  } else if (sheet.IsActive(fill)) {
    for (CTableCell* cell : cells) ApplyFill(fill, cell, view);
  } else if (sheet.IsActive(text)) {
    for (CTableCell* cell : cells) ApplyText(text, cell, view);
  } else if (sheet.IsActive(other)) {
    ApplyOther(other, cells, view);
  }
  current->Relayout(view, 0, false);
}

// labelMode goes in as the page's starting choice and is changed only together with a result of
// true; on cancel the caller's value is untouched.
bool RunPieChartSheet(int& labelMode) {
  CCellProSheet sheet(Ansi("图表属性"));
  CPiechartDlg page(labelMode);
  sheet.AddPage(&page);
  if (sheet.DoModal() != CCellProSheet::kOk || !sheet.IsActive(page)) return false;
  labelMode = page.m_mode;
  return true;
}

class UiTableSheets : public TableSheetService {
 public:
  void ShowTableSheet(CTableFrame& table, CEditView* view) override { RunTableSheet(table, view); }
  void ShowCellSheet(CTableFrame& table, CEditView* view) override { RunCellSheet(table, view); }
  bool ShowPieChartSheet(int& labelMode) override { return RunPieChartSheet(labelMode); }
};

}  // namespace

// Returns the one shared service object, made on the first call and kept until the program ends.
// It has no data members, so sheets opened through it share no state there.
TableSheetService& UiTableSheetService() {
  static UiTableSheets sheets;
  return sheets;
}

}  // namespace pellon
