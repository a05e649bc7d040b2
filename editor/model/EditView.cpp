/*
 * Converts between 0.1 mm and device pixels for a view and keeps a few values shared by the whole
 * process. Both directions use 25400, the 254 tenths of a millimetre in an inch times 100 percent.
 * The shared values are the active view, the ruler switch, the last click point held in the tool
 * state, and the working folder.
 */
#include "editor/model/EditView.h"

#include <cstdint>

#include "editor/model/DrawTool.h"
#include "platform/text/MulDiv.h"
#include "platform/win/Folders.h"

namespace pellon {

namespace {

CEditView* g_activeEditView = nullptr;
bool g_rulerRefreshEnabled = true;

// The zoom times a length, wrapping at the int range as the original's int arithmetic does (a damaged record's
// coordinate near that range lands far off the page instead of being an undefined product).
int Zoomed(int zoom, int length) {
  return static_cast<int>(static_cast<std::uint32_t>(zoom) * static_cast<std::uint32_t>(length));
}

}  // namespace

// Each edge is converted by itself, not as origin plus size, so rectangles sharing an edge still
// share it in pixels. At zoom 100 and 96 dpi, 254 becomes 25400 x 96 / 25400 = 96.
void MMToPixelRectAt(CRect& rect, int zoom, int dpiX, int dpiY) {
  rect.left = platform::MulDiv(Zoomed(zoom, rect.left), dpiX, 25400);
  rect.right = platform::MulDiv(Zoomed(zoom, rect.right), dpiX, 25400);
  rect.top = platform::MulDiv(Zoomed(zoom, rect.top), dpiY, 25400);
  rect.bottom = platform::MulDiv(Zoomed(zoom, rect.bottom), dpiY, 25400);
}

int CEditView::MMToPixel(int& length) const {
  length = platform::MulDiv(Zoomed(m_zoom, length), m_dpiX, 25400);
  return length;
}

void CEditView::MMToPixelPt(CPoint& point) const {
  point.x = platform::MulDiv(Zoomed(m_zoom, point.x), m_dpiX, 25400);
  point.y = platform::MulDiv(Zoomed(m_zoom, point.y), m_dpiY, 25400);
}

void CEditView::MMToPixelPt(CSize& size) const {
  size.cx = platform::MulDiv(Zoomed(m_zoom, size.cx), m_dpiX, 25400);
  size.cy = platform::MulDiv(Zoomed(m_zoom, size.cy), m_dpiY, 25400);
}

void CEditView::MMToPixelRect(CRect& rect) const { MMToPixelRectAt(rect, m_zoom, m_dpiX, m_dpiY); }

// Uses the horizontal resolution, which is why PixelToMMRect converts top and bottom itself with
// m_dpiY. The zoom is part of the divisor and must not be 0: 96 pixels at zoom 200 and 96 dpi give
// 96 x 25400 / 19200 = 127.
int CEditView::PixelToMM(int pixels) const { return platform::MulDiv(pixels, 25400, m_dpiX * m_zoom); }

void CEditView::PixelToMMPt(CPoint& point) const {
  point.x = platform::MulDiv(point.x, 25400, m_dpiX * m_zoom);
  point.y = platform::MulDiv(point.y, 25400, m_dpiY * m_zoom);
}

void CEditView::PixelToMMRect(CRect& rect) const {
  rect.left = PixelToMM(rect.left);
  rect.right = PixelToMM(rect.right);
  rect.top = platform::MulDiv(rect.top, 25400, m_dpiY * m_zoom);
  rect.bottom = platform::MulDiv(rect.bottom, 25400, m_dpiY * m_zoom);
}

CPoint CEditView::LastClickPoint() { return ToolState().downPoint; }
void CEditView::SetLastClickPoint(CPoint point) { ToolState().downPoint = point; }

const std::string& CEditView::WorkingFolder() {
  // The lambda runs once, on the first call; if it gets no subfolder, the plain temporary folder
  // is used for the rest of the process.
  static const std::string folder = [] {
    std::string path = platform::MakeTempSubfolder("pellon");
    if (path.empty()) path = platform::TempFolder();
    return path + "/";
  }();
  return folder;
}

CEditView* GetActiveEditView() { return g_activeEditView; }
void SetActiveEditView(CEditView* view) { g_activeEditView = view; }

bool IsRulerRefreshEnabled() { return g_rulerRefreshEnabled; }
void SetRulerRefreshEnabled(bool enabled) { g_rulerRefreshEnabled = enabled; }

}  // namespace pellon
