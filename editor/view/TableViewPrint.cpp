// Printing the current work form's pages: the paper from the page setup, the print scale, page ranges and
// copies, each page drawn for the printer at its resolution.

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <algorithm>

#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/FormulaInputDlg.h"
#include "editor/view/TableView.h"
#include "editor/tables/TableCell.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

const CTableView::PaperSize CTableView::kPaperSizes[15] = {
    {"A3 297x420 \xBA\xC1\xC3\xD7", 297, 420, 8},
    {"A4 210x297 \xBA\xC1\xC3\xD7", 210, 297, 9},
    {"A5 148x210 \xBA\xC1\xC3\xD7", 148, 210, 11},
    {"B5 182x257 \xBA\xC1\xC3\xD7", 182, 257, 13},
    {"8\xBF\xAA 26x36.8 \xC0\xE5\xC3\xD7", 260, 368, 256},
    {"16\xBF\xAA 18.4x26 \xC0\xE5\xC3\xD7", 184, 260, 256},
    {"32\xBF\xAA 13x18.4 \xC0\xE5\xC3\xD7", 130, 184, 256},
    {"\xB4\xF3" "32\xBF\xAA 14x20.3 \xC0\xE5\xC3\xD7", 140, 203, 256},
    {"\xC6\xD5\xCD\xA8\xD0\xC5\xB7\xE2(\xD0\xA1)176x110 \xBA\xC1\xC3\xD7", 176, 110, 256},
    {"\xC6\xD5\xCD\xA8\xD0\xC5\xB7\xE2(\xD6\xD0)220x110 \xBA\xC1\xC3\xD7", 220, 110, 256},
    {"\xC6\xD5\xCD\xA8\xD0\xC5\xB7\xE2(\xB4\xF3)324x229 \xBA\xC1\xC3\xD7", 324, 229, 256},
    {"\xB4\xF3\xD0\xC5\xB7\xE2 176x110 \xBA\xC1\xC3\xD7", 176, 110, 256},
    {"\xC3\xFB\xC6\xAC(\xCB\xAE\xC6\xBD) 90x55 \xBA\xC1\xC3\xD7", 90, 55, 256},
    {"\xC3\xFB\xC6\xAC(\xB4\xB9\xD6\xB1) 55x90 \xBA\xC1\xC3\xD7", 55, 90, 256},
    {"\xD7\xD4\xB6\xA8\xD2\xE5", 210, 297, 256},
};

int CTableView::PrintScaleFor(int printScale, const CWorkForm* form) {
  if (printScale >= 10) return printScale;
  if (printScale < -8 || printScale > 0 || form == nullptr) return 100;
  const PaperSize& paper = kPaperSizes[-printScale];
  const int width = std::max(form->m_pageWidth, 1);
  const int height = std::max(form->m_pageHeight, 1);
  return std::min(platform::MulDiv(paper.width * 10, 100, width), platform::MulDiv(paper.height * 10, 100, height));
}

CTableView::PrinterPaper CTableView::PaperOfWorkForm(const CWorkForm* form, int orientationOverride) {
  PrinterPaper paper;
  if (form == nullptr) return paper;
  paper.orientation = form->m_pageOrient == 2 ? 2 : 1;
  paper.width = form->m_pageWidth;
  paper.length = form->m_pageHeight;
  if (paper.orientation == 2) std::swap(paper.width, paper.length);
  for (const PaperSize& size : kPaperSizes) {
    if (size.width * 10 == paper.width && size.height * 10 == paper.length) {
      paper.code = size.code;
      break;
    }
  }
  if (orientationOverride == 1 || orientationOverride == 2) paper.orientation = orientationOverride;
  return paper;
}

namespace {

// The order in which the sheets 1..count print: with collation whole runs one after the other, else each
// sheet its copies in a row.
std::vector<int> SheetOrder(int from, int to, int copies, bool collated) {
  const int step = from <= to ? 1 : -1;
  std::vector<int> order;
  for (int run = 0; run < (collated ? copies : 1); ++run) {
    for (int sheet = from;; sheet += step) {
      for (int copy = 0; copy < (collated ? 1 : copies); ++copy) order.push_back(sheet);
      if (sheet == to) break;
    }
  }
  return order;
}

// The printable part of the sheet in device pixels (the whole sheet where the device prints to its edges).
QRect PrintableArea(const QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  layout.setMargins(layout.minimumMargins());
  const QRect area = layout.paintRectPixels(printer.resolution());
  return area.isEmpty() ? QRect(0, 0, printer.width(), printer.height()) : area;
}

}  // namespace

// While the formula window is open its cell is outlined in red on what is printed or previewed, so that the
// sheet shows which cell the formula being written belongs to.
void CTableView::MarkFormulaCell(CDC* dc) {
  if (dc == nullptr || m_auxWnd == nullptr || m_auxWnd->IsClosed() || m_auxWnd->Cell() == nullptr) return;
  const CBasicObj* target = m_auxWnd->Cell();
  CRect r = target->GetBoundRect();
  for (const CBasicObj* owner = target->GetParent(); owner != nullptr && dynamic_cast<const CTablePage*>(owner) == nullptr;
       owner = owner->GetParent())
    r.OffsetRect(owner->GetRect().left, owner->GetRect().top);
  r.NormalizeRect();
  MMToPixelRect(r);
  const int saved = dc->SaveDC();
  dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, platform::RGB(255, 0, 0)));
  dc->SelectObject(platform::Brush::Null());
  dc->Rectangle(r.left, r.top, r.right, r.bottom);
  dc->RestoreDC(saved);
}


int CTableView::PrintPages(QPrinter& printer, const PrintRequest& request) {
  EnsureBodyLaidOut();
  CWorkForm* form = m_curWorkForm;
  const int count = form != nullptr ? form->GetPageCount() : 0;
  if (count == 0) {
    m_oversizePrint = false;
    return 0;
  }
  // The sheet is the given paper, else the work form's; page coordinate 0 is the paper's edge.
  const PrinterPaper paper = request.paper ? *request.paper : PaperOfWorkForm(form, -1);
  printer.setFullPage(true);
  printer.setPageSize(QPageSize(QSizeF(paper.width / 10.0, paper.length / 10.0), QPageSize::Millimeter));
  printer.setPageOrientation(paper.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);

  // Oversize: the current page over a grid of sheets, left to right, then down.
  const bool oversize = m_oversizePrint;
  const QRect sheet = PrintableArea(printer);
  CTablePage* oversizePage = m_curPage != nullptr && form->GetPageIndex(m_curPage) >= 0 ? m_curPage : form->GetPage(0);
  if (oversize) {
    const OversizeGrid grid =
        LayOutOversize(m_oversizeMode, m_oversizeByPaper, m_printScale, m_sheetRows, m_sheetCols,
                       CSize(sheet.width(), sheet.height()), printer.logicalDpiX(), printer.logicalDpiY(),
                       CSize(form->m_pageWidth, form->m_pageHeight));
    m_printScale = grid.scale;
    m_sheetRows = grid.rows;
    m_sheetCols = grid.cols;
  }
  const int sheets = oversize ? m_sheetRows * m_sheetCols : count;
  const int from = oversize ? 1 : std::clamp(request.fromPage, 1, count);
  const int to = oversize ? sheets : request.toPage <= 0 ? count : std::clamp(request.toPage, 1, count);
  const int copies = std::max(1, request.copies);
  const std::vector<int> order = SheetOrder(from, to, copies, request.collate && copies > 1);

  QPainter painter;
  if (!painter.begin(&printer)) {
    m_oversizePrint = false;
    m_printSelectionOnly = false;
    return 0;
  }
  const int oldDpiX = m_dpiX;
  const int oldDpiY = m_dpiY;
  const int oldZoom = m_zoom;
  m_printing = true;
  m_dpiX = printer.logicalDpiX();
  m_dpiY = printer.logicalDpiY();
  int printed = 0;
  bool failed = false;
  for (int number : order) {
    // A sheet that cannot be started fails the job: what was printed so far is abandoned.
    if (printed > 0 && !printer.newPage()) {
      failed = true;
      break;
    }
    m_zoom = m_printScale;
    {
      platform::DeviceContext dc(painter, m_dpiX, m_dpiY, QSize(printer.width(), printer.height()));
      dc.SetPrinting(true);
      if (oversize) {
        const int row = (number - 1) / m_sheetCols;
        const int column = (number - 1) % m_sheetCols;
        dc.IntersectClipRect(sheet.left(), sheet.top(), sheet.right() + 1, sheet.bottom() + 1);
        dc.SetViewportOrg(sheet.left() - column * sheet.width(), sheet.top() - row * sheet.height());
        oversizePage->Draw(this, &dc);
      } else {
        form->GetPage(number - 1)->Draw(this, &dc);
      }
      MarkFormulaCell(&dc);
    }
    m_zoom = oldZoom;
    ++printed;
  }
  if (failed) printer.abort();
  painter.end();
  m_zoom = oldZoom;
  m_dpiX = oldDpiX;
  m_dpiY = oldDpiY;
  m_printing = false;
  if (!request.preview) {
    m_printSelectionOnly = false;
    m_oversizePrint = false;
  }
  InvalidateWindowRect(GetClientRectPixels(), false);
  return failed ? 0 : printed;
}

}  // namespace pellon
