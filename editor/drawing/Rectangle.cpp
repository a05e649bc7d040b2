/*
 * Draws and stores filled rectangles, and chart bars or point markers built on them. The plain
 * rectangle paints its fill and then its outline; the data version hands flat bars to that code
 * and draws solid bodies or markers itself, using the bar kind to choose. The bar kind also
 * decides whether a record holds a marker kind. The value label is drawn by a separate call and is
 * not part of Draw.
 */
#include "editor/drawing/Rectangle.h"

#include <algorithm>
#include <memory>

#include "editor/model/ShapeWrap.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/NumberText.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CRectangle, CFilledObj, 2002)
PLATFORM_IMPLEMENT_SERIAL(CDataRectangle, CRectangle, 2000)

// ---- CRectangle ----

CRectangle::CRectangle() { m_fillColor = 0xFFFFFF; }

CRectangle::CRectangle(CPellonData* document, const CRect& rect) : CFilledObj(document, rect, nullptr) {
  m_fillColor = 0xFFFFFF;
}

CRectangle::~CRectangle() = default;

void CRectangle::Serialize(platform::Archive& ar) {
  CFilledObj::Serialize(ar);
  m_line.Serialize(ar);
  // When storing, the current schema is used directly, so wrap data and name are both written; a
  // loaded record decides for itself. Schema 2000 ends after the line, and 2001 after the wrap
  // data.
  const std::uint32_t schema = ar.IsStoring() ? 2002 : ar.GetObjectSchema();
  if (schema >= 2001 && schema != platform::Archive::kNoSchema) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2002 && schema != platform::Archive::kNoSchema) {
    if (ar.IsStoring()) {
      ar << m_name;
    } else {
      ar >> m_name;
    }
  }
}

CBasicObj* CRectangle::Clone() const {
  auto copy = std::make_unique<CRectangle>(nullptr, m_rect);
  copy->CopyFrom(this);
  return copy.release();
}

void CRectangle::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  // A source that is not a rectangle leaves the line settings unchanged.
  if (const auto* rect = dynamic_cast<const CRectangle*>(source)) m_line = rect->m_line;
}

void CRectangle::Draw(CEditView* view, CDC* dc) {
  COLORREF outline = 0;
  if (!BeginShapeDraw(this, view, dc, m_line.color, &outline)) return;
  CRect pixels = m_rect;
  if (view != nullptr) view->MMToPixelRect(pixels);
  DrawRectFill(view, dc);
  // The origin moves to the rectangle's corner, so the outline is drawn from (0,0): pixels 50,30
  // to 150,90 become a box of 100 by 60. The opposite shift below must follow, or later drawing
  // would be displaced.
  dc->OffsetViewportOrg(pixels.left, pixels.top);
  if (m_line.Drawn()) {
    DrawStyledRect(view, dc, 0, 0, pixels.Width(), pixels.Height(), m_line.style, m_line.width, outline);
  }
  dc->OffsetViewportOrg(-pixels.left, -pixels.top);
  CBasicObj::Draw(view, dc);
}

void CRectangle::SetLineStyle(CEditView* view, int style, int) {
  m_line.style = style;
  AfterChange(view);
}
int CRectangle::GetLineStyle(int) const { return m_line.style; }
void CRectangle::SetLineColor(CEditView* view, COLORREF color, int) {
  m_line.color = color;
  AfterChange(view);
}
COLORREF CRectangle::GetLineColor(int) const { return m_line.color; }
void CRectangle::SetLineWidth(CEditView* view, int width, int) {
  m_line.width = width;
  AfterChange(view);
}
int CRectangle::GetLineWidth(int) const { return m_line.width; }

void CRectangle::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41526); }

// ---- CDataRectangle ----

CDataRectangle::CDataRectangle() { m_noFill = 0; }

CDataRectangle::CDataRectangle(CPellonData* document, const CRect& rect) : CRectangle(document, rect) {
  m_noFill = 0;
}

CDataRectangle::~CDataRectangle() = default;

void CDataRectangle::Serialize(platform::Archive& ar) {
  // This calls the filled-object part directly and skips CRectangle's own Serialize, because the
  // schema numbers differ: this class is at 2000, and the base would test its 2001 and 2002 steps
  // against that number.
  CFilledObj::Serialize(ar);
  SerializeFirstLayout(ar);
  if (ar.IsStoring()) {
    ar << m_value << m_cellRef << static_cast<std::int32_t>(m_barKind) << static_cast<std::int32_t>(m_showValue);
    if (m_barKind == 5 || m_barKind == 6) ar << static_cast<std::int32_t>(m_markerKind);
    return;
  }
  std::int32_t bar = 1, show = 1;
  ar >> m_value >> m_cellRef >> bar >> show;
  m_barKind = bar;
  m_showValue = show;
  // The marker kind is present only for bar kinds 5 and 6, so the bar kind has to be read first; a
  // mismatch would shift everything read after it.
  if (m_barKind == 5 || m_barKind == 6) {
    std::int32_t marker = 1;
    ar >> marker;
    m_markerKind = marker;
  }
}

CBasicObj* CDataRectangle::Clone() const {
  auto copy = std::make_unique<CDataRectangle>(nullptr, m_rect);
  copy->CopyFrom(this);
  return copy.release();
}

void CDataRectangle::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CRectangle::CopyFrom(source);
  if (const auto* data = dynamic_cast<const CDataRectangle*>(source)) {
    m_value = data->m_value;
    m_cellRef = data->m_cellRef;
    m_showValue = data->m_showValue;
    m_barKind = data->m_barKind;
    m_markerKind = data->m_markerKind;
  }
}

void CDataRectangle::Draw(CEditView* view, CDC* dc) {
  if (!BeginShapeDraw(this, view, dc, m_line.color, nullptr)) return;
  // Kind 1 is the flat bar, which is the plain rectangle with its outline.
  if (m_barKind == 1) {
    CRectangle::Draw(view, dc);
    return;
  }
  CRect r = m_rect;
  if (view != nullptr) view->MMToPixelRect(r);
  const platform::Brush brush = platform::Brush::Solid(m_fillColor);
  const platform::Brush oldBrush = dc->GetCurrentBrush();
  dc->SelectObject(brush);
  if (m_barKind == 5 || m_barKind == 6) {
    const platform::Pen oldPen = dc->SelectObject(platform::Pen::Null());
    int s = 16;
    if (view != nullptr) view->MMToPixel(s);
    // The marker is centred on the middle of the bar's top edge, where the value lies. With left
    // 100, right 140, top 50 and a size of 16 pixels, the square runs from 112,42 to 128,58.
    const int left = (r.left + r.right) / 2 - s / 2;
    const int top = r.top - s / 2;
    const CRect square(left, top, left + s, top + s);
    // Kind 1 is a square, 3 a triangle, and 2 or anything above 4 a circle; the remaining values
    // draw nothing. The null pen leaves the shapes without an outline.
    if (m_markerKind == 1) {
      dc->Rectangle(square);
    } else if (m_markerKind == 3) {
      const CPoint triangle[3] = {CPoint(square.left, square.bottom), CPoint(square.left + s / 2, square.top),
                                  CPoint(square.right, square.bottom)};
      dc->Polygon(triangle, 3);
    } else if (m_markerKind == 2 || m_markerKind > 4) {
      dc->Ellipse(square);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    return;
  }
  const int w = r.Width();
  const int h = r.Height();
  // Solid bodies extend beyond the rectangle, to the right and upwards, to show depth. For 100 by
  // 200 pixels, d1 is 40 and the width becomes 140; d2 is then 40 percent of 140, which is 56. The
  // second depth uses the widened width, so the order matters.
  const int d1 = 40 * std::min(w, h) / 100;
  r.right += d1;
  const int d2 = 40 * std::min(w + d1, h) / 100;
  r.top -= d2;
  switch (m_barKind) {
    case 0: DrawCuboid(dc, r.left, r.top, r.right, r.bottom, &brush, 40); break;
    case 2: DrawCylinder(dc, r.left, r.top, r.right, r.bottom, &brush, 40); break;
    case 3: DrawPyramid(dc, r.left, r.top, r.right, r.bottom, &brush, 40); break;
    case 4: DrawCone(dc, r.left, r.top, r.right, r.bottom, &brush, 40); break;
    // An unknown kind draws no body, but the brush is still restored and the base drawing still
    // runs.
    default: break;
  }
  dc->SelectObject(oldBrush);
  CBasicObj::Draw(view, dc);
}

void CDataRectangle::DrawValueLabel(CEditView* view, CDC* dc) {
  if (m_showValue != 1 || dc == nullptr) return;
  CRect r = m_rect;
  if (view != nullptr) view->MMToPixelRect(r);
  const std::string text = DoubleToString(m_value, -1);
  // The text is measured with the font the context holds, so the caller must have selected it
  // beforehand.
  const CSize size = dc->GetTextExtent(text);
  // The label is centred and ends at the bar's top: with left 100, right 140, top 50 and a text of
  // 30 by 12, it starts at 105,38.
  dc->TextOut((r.left + r.right) / 2 - size.cx / 2, r.top - size.cy, text);
}

}  // namespace pellon
