// The options of a print job: the scale, the print parameter dialog (mirror, page background, selected objects
// only, monochrome, tiled printing) and oversize printing over a grid of sheets.

#include <algorithm>

#include "editor/model/WorkForm.h"
#include "editor/view/PrintDialogs.h"
#include "editor/view/TableView.h"
#include "platform/text/MulDiv.h"

namespace pellon {

namespace {

// Paper sizes are in millimetres and page sizes in 0.1 mm, hence the factor 10. The smaller of the
// two percentages wins, so both directions fit: a page of 4200 x 2970 on 210 x 297 paper gives 50
// across and 100 down, thus 50.
int FitScale(const CTableView::PaperSize& paper, const CWorkForm& form) {
  return std::min(platform::MulDiv(paper.width * 10, 100, std::max(form.m_pageWidth, 1)),
                  platform::MulDiv(paper.height * 10, 100, std::max(form.m_pageHeight, 1)));
}

// Rounds up and never returns less than 1, even for a zero or negative divisor: 5940 over 2900
// gives 3.
int CeilDiv(long long a, long long b) { return b <= 0 ? 1 : static_cast<int>(std::max(1LL, (a + b - 1) / b)); }

}  // namespace

// With byPaper, mode 0 keeps the column count and mode 1 the row count, and the scale follows from
// it; otherwise the given scale decides both counts. Two columns of 2000 pixel sheets at 254 dpi
// make 4000 tenths of a millimetre, so a page 2000 wide prints at 200.
CTableView::OversizeGrid CTableView::LayOutOversize(int mode, bool byPaper, int scale, int rows, int cols,
                                                    CSize sheet, int dpiX, int dpiY, CSize page) {
  OversizeGrid grid{std::max(scale, 1), std::max(rows, 1), std::max(cols, 1)};
  const bool fixedCols = mode == 0 && byPaper;
  const bool fixedRows = mode == 1 && byPaper;
  // The sheets' printable length in 0.1 mm at full size decides the scale.
  if (fixedCols) {
    const int length = platform::MulDiv(grid.cols * sheet.cx, 254, std::max(dpiX, 1));
    grid.scale = std::max(1, platform::MulDiv(length, 100, std::max(page.cx, 1)));
  } else if (fixedRows) {
    const int length = platform::MulDiv(grid.rows * sheet.cy, 254, std::max(dpiY, 1));
    grid.scale = std::max(1, platform::MulDiv(length, 100, std::max(page.cy, 1)));
  }
  // The divisor 25400 joins 254 tenths of a millimetre per inch with the 100 of the percentage.
  const long long width = platform::MulDiv(grid.scale * page.cx, dpiX, 25400);
  const long long height = platform::MulDiv(grid.scale * page.cy, dpiY, 25400);
  // A count that set the scale is left alone, since recomputing it from the rounded scale could
  // add a sheet. A derived count stops at 100.
  if (!fixedRows) grid.rows = std::min(CeilDiv(height, sheet.cy), 100);
  if (!fixedCols) grid.cols = std::min(CeilDiv(width, sheet.cx), 100);
  return grid;
}

// Sets the members PrintPages later reads, so it has to run first. False means that a dialog was
// cancelled and nothing should be printed.
bool CTableView::PreparePrinting(int printScale, bool showDialog, const std::function<void()>& printerSetup) {
  // Cleared first, so that an oversize choice left from an earlier call cannot carry over.
  m_oversizePrint = false;
  m_printScale = PrintScaleFor(printScale, m_curWorkForm);
  if (!showDialog) return true;
  CPrintParamDlg dialog(nullptr, printerSetup);
  dialog.m_mirror = m_mirrorPrinting;
  dialog.m_background = m_printBackgrounds;
  dialog.m_selectedOnly = m_printSelectionOnly;
  dialog.m_monochrome = m_monochromePrinting;
  dialog.m_tile = m_tiledPrinting;
  dialog.m_tileGapX = m_tileGapX;
  dialog.m_tileGapY = m_tileGapY;
  dialog.m_tileMarks = m_cropMarks;
  dialog.Load();
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The tile check box sets its flag at once; a cancelled dialog keeps it.
  m_tiledPrinting = dialog.m_tile;
  if (!accepted) return false;
  m_mirrorPrinting = dialog.m_mirror;
  m_printBackgrounds = dialog.m_background;
  m_printSelectionOnly = dialog.m_selectedOnly;
  m_monochromePrinting = dialog.m_monochrome;
  if (m_tiledPrinting) {
    m_tileGapX = dialog.m_tileGapX;
    m_tileGapY = dialog.m_tileGapY;
    m_cropMarks = dialog.m_tileMarks;
  }
  if (dialog.m_oversize) {
    COversizePrintDlg oversize;
    // Cancelling here keeps the options already taken from the first dialog but leaves oversize
    // off.
    if (oversize.exec() != QDialog::Accepted) return false;
    m_oversizePrint = true;
    m_oversizeMode = oversize.m_mode;
    m_oversizeByPaper = oversize.m_byPaper;
    if (m_oversizeMode == 0) {
      m_sheetCols = oversize.m_across;
      // The number across serves as a magnification here: 3 gives 300 percent, and LayOutOversize
      // then derives the columns anew. By paper, the scale is derived there instead.
      if (!m_oversizeByPaper) m_printScale = oversize.m_across * 100;
    } else if (m_oversizeMode == 1) {
      m_sheetRows = oversize.m_down;
      if (!m_oversizeByPaper) m_printScale = oversize.m_down * 100;
    } else {
      m_printScale = oversize.m_scale;
    }
  } else if (dialog.m_scaleMode == 1) {
    // The paper choice counts from 1, the table from 0; a choice below 1 prints at 100.
    m_printScale = dialog.m_paper >= 1 && m_curWorkForm != nullptr
                       ? FitScale(kPaperSizes[dialog.m_paper - 1], *m_curWorkForm)
                       : 100;
  } else {
    m_printScale = dialog.m_scale;
  }
  return true;
}

}  // namespace pellon
