// Printing a page: tiled copies on one sheet with crop marks, and mirror printing through a rendered bitmap.

#include <algorithm>
#include <cmath>

#include "editor/model/Dibmap.h"
#include "editor/model/EditView.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

// How many copies of `step` fit into `extent`: the whole number, one more when the rest is at least 0.9 step.
int CopiesThatFit(int extent, int step) {
  // A page with no extent would make the division below fail. The 0 counts as "does not fit", and
  // DrawTiled still prints one copy then.
  if (step <= 0) return 0;
  const double ratio = static_cast<double>(extent) / step;
  const double whole = std::floor(ratio);
  // With an extent of 1000, a step of 255 gives 3.92 and so 4 copies, while a step of 260 gives
  // 3.85 and so 3.
  return static_cast<int>(whole) + (ratio - whole >= 0.9 ? 1 : 0);
}

}  // namespace

int CTablePage::MirrorZoom(int zoom) {
  const int tenths = platform::ApplicationProfile().GetProfileInt("Settings", "MirrorFactor", 15);
  // The setting counts tenths: 15 makes the factor 1.5, so a zoom of 100 becomes 150. Values under
  // 10 or over 20 act as 10 and 20.
  const double factor = std::clamp(tenths * 0.1, 1.0, 2.0);
  return static_cast<int>(factor * zoom);
}

// The zoom decides only how many pixels the bitmap has, not the printed size, which comes from the
// form's page size. The image goes to (0, 0), so the caller must have moved the viewport origin to
// the copy's place.
void CTablePage::DrawMirrored(CEditView* view, CDC* dc, int zoom) {
  std::unique_ptr<CDibmap> bitmap = RenderToBitmap(view, zoom, true, true);
  if (bitmap == nullptr) {
    platform::ShowMessageCp936(LoadEditorString(IDS_MIRROR_PRINT_FAILED), {}, platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  // The image, made at the screen's resolution, is stretched onto the page's size as printed.
  CSize printed(m_workForm->m_pageWidth, m_workForm->m_pageHeight);
  view->MMToPixelPt(printed);
  bitmap->DrawPart(dc, CRect(0, 0, printed.cx, printed.cy), CRect(0, 0, bitmap->Width(), bitmap->Height()));
}

// Each mark is an L with arms of 1.5 mm, drawn inward from a page corner. The top left and bottom
// right marks are unconditional; the caller decides on the other two.
void CTablePage::DrawCropMarks(CEditView* view, CDC* dc, bool bottomLeft, bool topRight) {
  CSize page(m_workForm->m_pageWidth, m_workForm->m_pageHeight);
  view->MMToPixelPt(page);
  const int w = page.cx;
  const int h = page.cy;
  int m = 15;
  view->MMToPixel(m);
  const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, platform::RGB(0, 0, 0)));
  auto stroke = [dc](CPoint a, CPoint b, CPoint c) {
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
    dc->LineTo(c.x, c.y);
  };
  stroke(CPoint(0, m), CPoint(0, 0), CPoint(m, 0));
  if (bottomLeft) stroke(CPoint(0, h - m), CPoint(0, h), CPoint(m, h));
  if (topRight) stroke(CPoint(w - m, 0), CPoint(w, 0), CPoint(w, m));
  stroke(CPoint(w - m, h), CPoint(w, h), CPoint(w, h - m));
  dc->SelectObject(old);
}

void CTablePage::DrawTiled(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr || m_workForm == nullptr) return;
  const int sheetWidth = dc->GetDeviceCaps(platform::HORZRES);
  const int sheetHeight = dc->GetDeviceCaps(platform::VERTRES);
  CSize page(m_workForm->m_pageWidth, m_workForm->m_pageHeight);
  view->MMToPixelPt(page);
  // Gaps are multiplied by ten because the conversion takes tenths of a millimetre.
  int gx = 10 * view->m_tileGapX;
  int gy = 10 * view->m_tileGapY;
  view->MMToPixel(gx);
  view->MMToPixel(gy);
  const int e = page.cx + gx;
  const int f = page.cy + gy;
  const int fittingColumns = CopiesThatFit(sheetWidth, e);
  const int fittingRows = CopiesThatFit(sheetHeight, f);
  const int columns = std::max(fittingColumns, 1);
  const int rows = std::max(fittingRows, 1);
  int x0 = 0;
  int y0 = 0;
  // If either direction has no room for a whole step, the copies start at the sheet's corner.
  if (fittingColumns > 0 && fittingRows > 0) {
    x0 = (sheetWidth - columns * e - gx) / 2;
    y0 = (sheetHeight - rows * f - gy) / 2;
  }
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      // OffsetViewportOrg adds to the present origin, so without the restore after each copy the
      // offsets would pile up.
      const int saved = dc->SaveDC();
      dc->OffsetViewportOrg(x0 + c * e, y0 + r * f);
      if (view->m_cropMarks) {
        // With both gaps zero, neighbours share corners: a copy's bottom left is the top left of
        // the copy below or the bottom right of the copy to its left. Only the grid's outermost
        // corner then still needs its own mark.
        const bool bottomLeft = gy != 0 || (r == rows - 1 && c == 0);
        const bool topRight = gx != 0 || (c == columns - 1 && r == 0);
        DrawCropMarks(view, dc, bottomLeft, topRight);
      }
      if (view->m_mirrorPrinting) {
        DrawMirrored(view, dc, 2 * view->m_zoom);
      } else {
        // The layers are painted from back to front, so this order decides what covers what.
        DrawBackground(view, dc);
        DrawBelowTextLayer(view, dc);
        DrawBodyText(view, dc);
        DrawAboveTextLayer(view, dc);
      }
      dc->RestoreDC(saved);
    }
  }
}

}  // namespace pellon
