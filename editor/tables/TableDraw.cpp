// Painting a table and its cells: backgrounds first, then contents, then the cell borders and the outer line,
// so that lines and the selection frame lie on top of neighbouring fills and texts. Hit tests of the table.

#include <algorithm>
#include <cstdlib>

#include "editor/model/Ansi.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/Geometry.h"
#include "editor/model/PellonData.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/text/KeyState.h"
#include "editor/model/EditView.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

namespace {

constexpr COLORREF kGuideColor = platform::RGB(192, 192, 192);
// A COLORREF keeps red in its lowest byte. These greys have three equal bytes, so the order does
// not matter here.
constexpr COLORREF kDropButtonLine = 0xC6C6C6;
constexpr COLORREF kDropButtonArrow = 0xD2D2D2;
constexpr int kNoLine = 5;
constexpr int kShiftKey = 16;

// Preview counts as output, so screen aids such as guides, note corners and selection frames are
// left out there too. Both pointers are used unchecked; callers test them first.
bool IsOutput(CEditView* view, CDC* dc) { return view->m_printPreview != 0 || dc->IsPrinting(); }

// A line's colour as it is drawn: black when the output prints in monochrome.
COLORREF LineColour(CEditView* view, CDC* dc, COLORREF colour) {
  return IsOutput(view, dc) && view->m_monochromePrinting ? 0 : colour;
}

// Whether style-5 borders show as guides: the table is selected on screen in an unprotected, editable document.
bool ShowsGuides(CEditView* view, CDC* dc, const CBasicObj* table) {
  // The table must be selected as well; this is the one condition that ShowsSelectionFrame does
  // not share.
  if (IsOutput(view, dc) || table == nullptr || !view->IsSelected(table)) return false;
  if (view->GetDocument() != nullptr && view->GetDocument()->GetProtectionType() != 0) return false;
  return view->GetOcxCtrl() == nullptr || !view->GetOcxCtrl()->GetRunState();
}

bool ShowsSelectionFrame(CEditView* view, CDC* dc) {
  if (IsOutput(view, dc)) return false;
  if (view->GetDocument() != nullptr && view->GetDocument()->GetProtectionType() != 0) return false;
  return view->GetOcxCtrl() == nullptr || !view->GetOcxCtrl()->GetRunState();
}

void DrawBorderLine(CEditView* view, CDC* dc, int x1, int y1, int x2, int y2, int style, int width, COLORREF color,
                    bool guide) {
  // Style 5 returns before the normal drawing, whatever width and colour the border has. At most
  // it leaves a thin grey guide.
  if (style == kNoLine) {
    if (guide) DrawStyledLine(nullptr, dc, x1, y1, x2, y2, 0, 1, kGuideColor);
    return;
  }
  DrawStyledLine(view, dc, x1, y1, x2, y2, style, width, color);
}

}  // namespace

// ---- cells ----

void CTableCell::DrawRightBorder(CEditView* view, CDC* dc) {
  // m_rect is relative to the table, so the viewport origin must already stand at the table's top
  // left corner, as CTableFrame::Draw sets it. The same holds for the bottom border and for Draw.
  if (view == nullptr || dc == nullptr) return;
  CRect r = m_rect;
  view->MMToPixelRect(r);
  DrawBorderLine(view, dc, r.right, r.bottom, r.right, r.top, m_record.RightLineStyle, m_rightWidth,
                 LineColour(view, dc, GetLineColor(kRightBorder)), ShowsGuides(view, dc, GetParent()));
}

void CTableCell::DrawBottomBorder(CEditView* view, CDC* dc) {
  // Cells have just right and bottom lines. The line on a cell's left or top is drawn by its
  // neighbour or by the table's outer border.
  if (view == nullptr || dc == nullptr) return;
  CRect r = m_rect;
  view->MMToPixelRect(r);
  DrawBorderLine(view, dc, r.left, r.bottom, r.right, r.bottom, m_record.BottomLineStyle, m_bottomWidth,
                 LineColour(view, dc, GetLineColor(kBottomBorder)), ShowsGuides(view, dc, GetParent()));
}

// Draws both lines even at the table's edge, whereas CTableFrame::Draw skips those that meet the
// outer border.
void CTableCell::DrawBorders(CEditView* view, CDC* dc) {
  DrawBottomBorder(view, dc);
  DrawRightBorder(view, dc);
}

// Paints from back to front: drop-down button, text, check or radio box, embedded objects, note
// corner. Each origin shift is undone before the end, so the caller's origin stays valid for the
// next cell.
void CTableCell::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  const bool output = IsOutput(view, dc);
  if (output && IsNoPrint()) return;
  CRect r = m_rect;
  view->MMToPixelRect(r);
  const int w = r.Width();
  const int h = r.Height();
  // A cell with a drop-down list shows its button, under the text, everywhere but on paper.
  if (!m_attrib.PopMenu.empty() && !dc->IsPrinting()) {
    dc->OffsetViewportOrg(r.left, r.top);
    int a = 46;
    view->MMToPixel(a);
    // The button keeps a quarter of its size free on the right and is centred in height. With w
    // 200, h 60 and a 20 it spans 175 to 195 across and 20 to 40 down.
    CRect button(w - a / 4 - a, h / 2 - a / 2, w - a / 4, h / 2 - a / 2 + a);
    const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kDropButtonLine));
    dc->Rectangle(button);
    // Shrinking by a fifth gives the arrow's bounds: for the button above 179 to 191 across and 24
    // to 36 down, with the tip at 185, 36.
    button.DeflateRect(a / 5, a / 5);
    const platform::Point arrow[3] = {{button.left, button.top}, {button.right, button.top},
                                      {button.left + button.Width() / 2, button.bottom}};
    // The pen replaced here is the button's own and need not be kept; oldPen still holds the
    // caller's and is put back below.
    dc->SelectObject(platform::Pen::Null());
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Solid(kDropButtonArrow));
    dc->Polygon(arrow, 3);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    // Back to the table's origin before the text is drawn, since CTextObj::Draw is called in table
    // coordinates.
    dc->OffsetViewportOrg(-r.left, -r.top);
  }
  CTextObj::Draw(view, dc);
  dc->OffsetViewportOrg(r.left, r.top);
  if (m_cellKind == kKindCheckBox || m_cellKind == kKindRadio) {
    int s = 35;
    view->MMToPixel(s);
    // Centred in the cell, with one extra pixel on the left and at the bottom. For w 100, h 40 and
    // s 20 the box runs from 39 to 60 and from 10 to 31, so it is 21 pixels each way.
    const CRect box(w / 2 - s / 2 - 1, h / 2 - s / 2, w / 2 + s / 2, h / 2 + s / 2 + 1);
    const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, 0));
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Solid(platform::RGB(255, 255, 255)));
    if (m_cellKind == kKindRadio) {
      dc->Ellipse(box);
    } else {
      dc->Rectangle(box);
    }
    // Just the value 1 draws the mark. The inset is a quarter of the box, 5 pixels for a box of
    // 21, and at least 1 so that a tiny box keeps its outline.
    if (m_checked == 1) {
      const int inset = std::max(box.Width() / 4, 1);
      const CRect mark(box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
      dc->SelectObject(platform::Brush::Solid(0));
      if (m_cellKind == kKindRadio) {
        dc->Ellipse(mark);
      } else {
        dc->Rectangle(mark);
      }
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  if (!Children().empty()) {
    // Saved so that the clip below ends with the objects. On output there is no clip, and an
    // object may reach beyond its cell.
    const int saved = dc->SaveDC();
    if (!output) dc->IntersectClipRect(0, 0, w, h);
    // Embedded objects are placed relative to the cell.
    dc->OffsetViewportOrg(-r.left, -r.top);
    for (CBasicObj* child : Children()) {
      CRect c = child->GetRect();
      const CRect old = c;
      // Objects keep their place relative to the cell, so the rectangle is moved for the drawing
      // alone: left 10 in a cell at 300 is drawn at 310. It must be put back on every path, or the
      // object would wander with each repaint.
      child->SetRectRaw(old.left + m_rect.left, old.top + m_rect.top, old.right + m_rect.left, old.bottom + m_rect.top);
      child->Draw(view, dc);
      if (!output && IsChildSelected(child)) child->DrawTracker(view, dc, 1, false);
      child->SetRectRaw(old.left, old.top, old.right, old.bottom);
    }
    dc->OffsetViewportOrg(r.left, r.top);
    dc->RestoreDC(saved);
  }
  if (!m_record.Postil.empty() && !output) {
    // Sized in pixels, not in document units, so the note's corner stays 6 pixels at any zoom.
    const platform::Point corner[3] = {{w - 6, 0}, {w, 0}, {w, 6}};
    const platform::Pen oldPen = dc->SelectObject(platform::Pen::Null());
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Solid(platform::RGB(255, 0, 0)));
    dc->Polygon(corner, 3);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  dc->OffsetViewportOrg(-r.left, -r.top);
}

// The caption needs the control's alias switch or the cell's own flag. A report binding comes
// first, then the report end, then the variable name: report R with field F gives "从表报表:R->F". No
// device is passed in, so preview is the only output recognised here.
std::string CTableCell::PlaceholderCaption(const CEditView* view) const {
  if (view == nullptr || view->m_printPreview != 0) return {};
  const CControlOptions* control = view->GetOcxCtrl();
  if (!(control != nullptr && control->GetShowAlias()) && m_showObjName == 0) return {};
  if (!m_reportName.empty() || !m_fieldName.empty()) return Ansi("从表报表:") + m_reportName + "->" + m_fieldName;
  if (m_reportEnd == 1) return Ansi("从表报表结束");
  return GetObjName();
}

// ---- the table ----

void CTableFrame::DrawOuterBorder(CEditView* view, CDC* dc) {
  // Shifts the origin to the table by itself, so it must be called with the parent's origin in
  // place.
  if (view == nullptr || dc == nullptr) return;
  CRect r = m_rect;
  view->MMToPixelRect(r);
  dc->OffsetViewportOrg(r.left, r.top);
  const int w = r.Width();
  const int h = r.Height();
  const COLORREF colour = LineColour(view, dc, m_lineColor);
  // Below 103 each visible side is a line of its own. From 103 on, CBorderPainter draws the sides
  // together in one call.
  if (m_lineStyle < 103) {
    if (m_leftVisible) DrawStyledLine(view, dc, 0, 0, 0, h, m_lineStyle, m_lineWidth, colour);
    if (m_rightVisible) DrawStyledLine(view, dc, w, 0, w, h, m_lineStyle, m_lineWidth, colour);
    if (m_topVisible) DrawStyledLine(view, dc, 0, 0, w, 0, m_lineStyle, m_lineWidth, colour);
    if (m_bottomVisible) DrawStyledLine(view, dc, 0, h, w, h, m_lineStyle, m_lineWidth, colour);
  } else {
    CBorderPainter painter(dc);
    painter.m_style = m_lineStyle;
    painter.m_color = colour;
    // Widths follow the zoom in whole pixels with a lower limit: 2 and 4 at 100, 1 and 2 at 50,
    // and still 1 and 2 at 25, where the division gives 0 and 1.
    painter.m_thinWidth = std::max(2 * view->GetZoom() / 100, 1);
    painter.m_thickWidth = std::max(4 * view->GetZoom() / 100, 2);
    painter.DrawBorder(CRect(0, 0, w, h), m_leftVisible != 0, m_topVisible != 0, m_rightVisible != 0,
                       m_bottomVisible != 0, nullptr);
  }
  dc->OffsetViewportOrg(-r.left, -r.top);
}

// Runs the cells in separate passes over one list of visible cells, so every pass treats the same
// cells. On output, noPrint 1 draws nothing and noPrint 2 draws the contents without fills,
// borders or outer line.
void CTableFrame::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  const bool output = IsOutput(view, dc);
  if (output && GetFlags().noPrint == 1) return;
  const bool bare = output && GetFlags().noPrint == 2;
  if (!bare) DrawRectFill(view, dc);
  CRect r = m_rect;
  view->MMToPixelRect(r);
  dc->OffsetViewportOrg(r.left, r.top);
  const std::vector<CTableCell*> cells = GetAllCells();
  std::vector<CTableCell*> visible;
  for (CTableCell* cell : cells) {
    CRect pixels = cell->GetRect();
    view->MMToPixelRect(pixels);
    // A cell narrower than a pixel still gets an extent, so rounding at a small zoom does not drop
    // it. The margin of 4 then keeps cells whose border reaches into the area being painted while
    // their inside does not.
    pixels.right = std::max(pixels.right, pixels.left + 1);
    pixels.bottom = std::max(pixels.bottom, pixels.top + 1);
    pixels.InflateRect(4, 4);
    if (dc->RectVisible(pixels)) visible.push_back(cell);
  }
  if (!bare) {
    for (CTableCell* cell : visible) cell->DrawRectFill(view, dc);
  }
  for (CTableCell* cell : visible) cell->Draw(view, dc);
  if (!bare) {
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    for (CTableCell* cell : visible) {
      // Lines on the table's edge are left to DrawOuterBorder, or they would be painted twice in
      // possibly different styles. The comparison uses document units, so pixel rounding cannot
      // upset it.
      if (cell->GetRight() != width) cell->DrawRightBorder(view, dc);
      if (cell->GetBottom() != height) cell->DrawBottomBorder(view, dc);
    }
  }
  // Only a single selected cell gets this frame. The empty brush keeps its contents visible.
  if (m_selCells.size() == 1 && ShowsSelectionFrame(view, dc)) {
    CRect frame = m_selCells.front()->GetRect();
    view->MMToPixelRect(frame);
    const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
    const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 2, 0));
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
    dc->Rectangle(frame.left + 1, frame.top + 1, frame.right, frame.bottom);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
  }
  // The origin goes back first because DrawOuterBorder adds the table's offset itself; otherwise
  // it would count twice.
  dc->OffsetViewportOrg(-r.left, -r.top);
  if (!bare) DrawOuterBorder(view, dc);
  CBasicObj::Draw(view, dc);
}

// ---- hit tests ----

CTableCell* CTableFrame::CellFromPoint(CEditView* /*view*/, int x, int y) const {
  for (const CTableRC* band : m_rows) {
    for (CTableCell* cell : band->Cells()) {
      const CRect r = cell->GetRect();
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return cell;
    }
  }
  return nullptr;
}

// Takes the point in the coordinates of m_rect, unlike CellFromPoint. Gives handle 4 or 6 for a
// selected table, 2000 for the band around the table, and 0 inside it or farther away. Handles are
// tested first, so they win where they overlap the band.
int CTableFrame::HitTest(CEditView* view, int x, int y, bool selected) {
  if (view == nullptr) return 0;
  if (selected) {
    for (int handle : {4, 6}) {
      if (GetHandleRect(view, handle).PtInRect(CPoint(x, y))) return handle;
    }
  }
  // Converted from pixels, so the band looks equally wide at any zoom. With the table's left edge
  // at 100 and a band of 20, x 85 gives 2000 and x 100 gives 0 at a height within the table.
  const int band = view->PixelToMM(7);
  CRect outer = m_rect;
  outer.InflateRect(band, band);
  const bool inOuter = x >= outer.left && x < outer.right && y >= outer.top && y < outer.bottom;
  const bool inTable = x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
  return inOuter && !inTable ? 2000 : 0;
}

// Finds the cell line near a point relative to the table. The kind is 1 for top, 2 for bottom, 3
// for left and 4 for right of the returned cell; null goes with kind 0.
CTableCell* CTableFrame::HitLine(CEditView* view, int x, int y, int& kind, bool& shiftEdge, bool rows) {
  kind = 0;
  shiftEdge = false;
  if (view == nullptr) return nullptr;
  // Protection type 2 alone blocks the lines here, while the guides vanish under every type but 0.
  if ((view->GetDocument() != nullptr && view->GetDocument()->GetProtectionType() == 2) ||
      (view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetRunState())) {
    return nullptr;
  }
  CTableCell* cell = CellFromPoint(view, x, y);
  if (cell == nullptr) return nullptr;
  int row = -1, column = -1;
  GetCellRowCol(cell, row, column, false);
  // Stored as soon as a cell lies under the point, even when no line is hit, and taken before
  // Shift can put the current cell in its place.
  m_dragRow = row;
  m_dragCol = column;
  const int t = view->PixelToMM(3);
  // With Shift held, the current cell takes over when the point is in it or within t of it, so its
  // own edge is meant even if the point lies in a neighbour. shiftEdge may be set although no line
  // is hit; check the returned cell first.
  if (m_curCell != nullptr && IsKeyDown(kShiftKey)) {
    CRect around = m_curCell->GetRect();
    around.InflateRect(t, t);
    if (x >= around.left && x <= around.right && y >= around.top && y <= around.bottom) {
      shiftEdge = true;
      cell = m_curCell;
    }
  }
  const CRect r = cell->GetRect();
  if (rows) {
    // Edges on the table's border are excluded. The top is tried first and wins in a cell so low
    // that both edges are near. For a cell from 100 to 150 with t 8, y 145 is 45 from the top and
    // 5 from the bottom, which gives kind 2.
    if (std::abs(y - r.top) <= t && r.top != 0) kind = 1;
    else if (r.bottom != m_rect.Height() && std::abs(y - r.bottom) <= t) kind = 2;
  } else {
    if (std::abs(x - r.left) <= t && r.left != 0) kind = 3;
    else if (r.right != m_rect.Width() && std::abs(x - r.right) <= t) kind = 4;
  }
  return kind != 0 ? cell : nullptr;
}

CTableCell* CTableFrame::HitRowLine(CEditView* view, int x, int y, int& kind, bool& shiftEdge) {
  return HitLine(view, x, y, kind, shiftEdge, true);
}

CTableCell* CTableFrame::HitColLine(CEditView* view, int x, int y, int& kind, bool& shiftEdge) {
  return HitLine(view, x, y, kind, shiftEdge, false);
}

}  // namespace pellon

#include "editor/tables/FormulaStrings.h"

namespace pellon {

// ---- status text and the client rectangle ----

std::string CTableFrame::GetPosSizeText() const {
  // With one selected cell the text is its reference followed by the formula, or by " = " and the
  // plain text when there is no formula. Several selected cells, or none, fall back to the
  // object's own position text.
  if (m_curCell != nullptr && m_selCells.size() == 1) {
    const std::string ref = m_curCell->GetCellRef(nullptr, 0, true);
    if (!m_curCell->GetFormula().empty()) {
      return ref + FormulaString(IDS_FORMULA_CAPTION) + ": " + m_curCell->GetFormula();
    }
    return ref + " = " + m_curCell->GetPlainText();
  }
  return CBasicObj::GetPosSizeText() + "  ";
}

CRect CTableFrame::GetClientRect(CEditView* view) {
  if (view == nullptr || m_curCell == nullptr) return CBasicObj::GetClientRect(view);
  // The cell in the table's own coordinates, then as the table stands in its parent, to window pixels.
  CRect r = m_curCell->GetRect();
  // A cell at left 300 in a table at 50 becomes 350, the value that LocalToClientRect then carries
  // on through the parent.
  r.OffsetRect(m_rect.left, m_rect.top);
  LocalToClientRect(view, GetParent(), r);
  return r;
}

}  // namespace pellon
