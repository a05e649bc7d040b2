/*
 * Draws, hit-tests, edits and stores a straight line, and a line with decorated ends built on it.
 * The rectangle is a pair of points rather than a box: left/top is the start and right/bottom the
 * end, so code that needs an ordered box normalises a copy. Both classes keep style, colour and
 * width in the shared m_line, and the arrow class adds a type number per end. Drawing an arrow
 * line does its ends first and then hands over to the plain line's Draw. Archive code repeats the
 * field order for reading and writing, so the two directions must change together.
 */
#include "editor/drawing/Line.h"

#include <QMenu>
#include <cmath>
#include <cstdio>
#include <memory>

#include "editor/model/XmlDoc.h"
#include "editor/drawing/DrawingStrings.h"
#include "editor/model/ShapeWrap.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/FontColor.h"
#include "editor/model/Geometry.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/TablePage.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/archive/RuntimeClass.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CLine, CBasicObj, 2001)
PLATFORM_IMPLEMENT_SERIAL(CArrowLine, CLine, 2001)

// ---- CLine ----

CLine::CLine() = default;
CLine::CLine(CPellonData*, const CRect& points, CBasicObj* parent) : CBasicObj(points, parent) {}
CLine::~CLine() = default;

// Runs in both directions. A 2000 record has no wrap fields, so reading one leaves the placement
// as it was and takes no bytes that belong to the next object.
void CLine::SerializeWrapPart(platform::Archive& ar, std::uint32_t schema) {
  if (schema == 2001) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
}

void CLine::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  const std::uint32_t schema = ar.IsStoring() ? 2001 : ar.GetObjectSchema();
  if (schema != 2000 && schema != 2001) return;  // a schema this reader does not know: nothing of the line
  m_line.Serialize(ar);
  SerializeWrapPart(ar, schema);
}

// The cell class is looked up by its run-time name; if no such class is registered the answer is
// false.
bool CLine::IsInTableCell() const {
  const platform::RuntimeClass* cell = platform::RuntimeClass::FromName("CTableCell");
  return GetParent() != nullptr && cell != nullptr && GetParent()->IsKindOf(cell);
}

// A vertical or horizontal line would give an empty box, so the flat side is widened by one unit:
// (50,10,50,90) becomes (49,10,50,90). Normalising the copy leaves the line's own direction
// intact.
CRect CLine::GetBoundRect() const {
  CRect r = m_rect;
  if (r.left == r.right) r.left -= 1;
  if (r.top == r.bottom) r.top -= 1;
  r.NormalizeRect();
  return r;
}

// Of the handle numbers only 1 (start) and 5 (end) exist; for others the point is (0,0) and must
// be ignored when exists comes back false.
CPoint CLine::GetHandle(CEditView* view, int n, bool* exists) const {
  if (n != 1 && n != 5) {
    if (exists != nullptr) *exists = false;
    return CPoint(0, 0);
  }
  if (exists != nullptr) *exists = true;
  CPoint point = n == 1 ? StartPoint() : EndPoint();
  if (GetParent() != nullptr) {
    // Inside a parent the handles step 6 pixels toward the other point, off the parent's own handles.
    const CPoint other = n == 1 ? EndPoint() : StartPoint();
    const int step = view != nullptr ? view->PixelToMM(6) : 6;
    // Each axis moves separately and an equal coordinate stays put. With a step of 6, from 100
    // toward 40 gives 94, and from 100 toward 100 stays 100.
    auto toward = [step](int from, int to) { return from < to ? from + step : from > to ? from - step : from; };
    point = CPoint(toward(point.x, other.x), toward(point.y, other.y));
  }
  return point;
}

void CLine::MoveBy(CEditView* view, int dx, int dy) {
  if (IsInTableCell()) return;
  CBasicObj::MoveBy(view, dx, dy);
}

// A 1 by 1 rectangle is taken as a point and tested by its distance to the segment; a larger one
// matches when it contains either end point, not when the line merely crosses it.
bool CLine::IntersectsRect(CEditView* view, const CRect* rect) {
  if (rect == nullptr) return false;
  if (rect->Width() == 1 && rect->Height() == 1) {
    const double distance = PointToSegmentDistance(static_cast<float>(rect->left), static_cast<float>(rect->top),
                                                   static_cast<float>(m_rect.left), static_cast<float>(m_rect.top),
                                                   static_cast<float>(m_rect.right), static_cast<float>(m_rect.bottom));
    // The tolerance is 3 pixels converted to document units, so it stays the same on screen at
    // different zooms. The distance is truncated before comparing: with a limit of 3, a distance
    // of 3.9 still hits.
    const int limit = view != nullptr ? view->PixelToMM(3) : 3;
    return static_cast<int>(distance) <= limit;
  }
  CRect area = *rect;
  area.NormalizeRect();
  return area.PtInRect(StartPoint()) || area.PtInRect(EndPoint());
}

// Numbers other than 1 and 5 move single edges or mixed corners, and 1 falls to the default case.
// Nothing is normalised, so dragging the start past the end simply reverses the line. The repaint
// before the change covers the old place, the one after it the new place, and the text is laid out
// again once the points are final.
void CLine::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (GetLock() != 0 || ProtectionType(view) != 0) return;
  RepaintSelfOrParent(view);
  switch (n) {
    case 2: m_rect.left = x; break;
    case 3: m_rect.left = x; m_rect.bottom = y; break;
    case 4: m_rect.bottom = y; break;
    case 5: m_rect.right = x; m_rect.bottom = y; break;
    case 6: m_rect.right = x; break;
    case 7: m_rect.right = x; m_rect.top = y; break;
    case 8: m_rect.top = y; break;
    default: m_rect.left = x; m_rect.top = y; break;
  }
  RepaintSelfOrParent(view);
  RelayoutBodyTextAround(view);
  MarkModified(view);
}

// The copy is made without document or parent, then filled by CopyFrom; the caller owns it.
CBasicObj* CLine::Clone() const {
  auto copy = std::make_unique<CLine>(nullptr, m_rect, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

// A source that is not a line still passes on its base part, while the line's style, colour and
// width stay unchanged.
void CLine::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  if (const auto* line = dynamic_cast<const CLine*>(source)) m_line = line->m_line;
}

void CLine::OnRectChanged(CEditView*, int, int, int, int) {}  // a line keeps its direction

// Coordinates are in tenths of a millimetre, so 255 is passed as 25.5. The loaded format must take
// exactly five floating-point values in this order: start x, start y, end x, end y, length.
std::string CLine::GetPosSizeText() const {
  const std::string format = LoadDrawingString(41623);
  const int length = GetDistance(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), m_rect.left * 0.1, m_rect.top * 0.1, m_rect.right * 0.1,
                m_rect.bottom * 0.1, length * 0.1);
  return text;
}

void CLine::Draw(CEditView* view, CDC* dc) {
  COLORREF color = 0;
  if (!BeginShapeDraw(this, view, dc, m_line.color, &color)) return;
  CRect p = m_rect;
  if (view != nullptr) view->MMToPixelRect(p);
  DrawStyledLine(view, dc, p.left, p.top, p.right, p.bottom, m_line.style, m_line.width, color);
  CBasicObj::Draw(view, dc);
}

// Choosing a style also replaces the width with that style's own, so a caller wanting another
// width must set it after the style.
void CLine::SetLineStyle(CEditView* view, int style, int) {
  m_line.style = style;
  m_line.width = GetStyleLineWidth(style);
  Invalidate(view, false);
}
int CLine::GetLineStyle(int) const { return m_line.style; }
void CLine::SetLineColor(CEditView* view, COLORREF color, int) {
  m_line.color = color;
  Invalidate(view, false);
}
COLORREF CLine::GetLineColor(int) const { return m_line.color; }
void CLine::SetLineWidth(CEditView* view, int width, int) {
  m_line.width = width;
  Invalidate(view, false);
}
int CLine::GetLineWidth(int) const { return m_line.width; }

void CLine::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41540); }

// An edge whose child is missing keeps its present value, and other child names are skipped. The
// early return comes before the element is entered, so each successful EnterElement is matched by
// the LeaveElement at the end.
void CLine::ReadReportLineXml(CXmlDoc* xml) {
  if (xml == nullptr || !xml->EnterElement()) return;
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const int value = StringToInt(xml->GetChildElementData());
    if (name == "Left") {
      m_rect.left = value;
    } else if (name == "Top") {
      m_rect.top = value;
    } else if (name == "Right") {
      m_rect.right = value;
    } else if (name == "Bottom") {
      m_rect.bottom = value;
    }
  }
  xml->LeaveElement();
}

// ---- CArrowLine ----

CArrowLine::CArrowLine() = default;
CArrowLine::CArrowLine(CPellonData* document, const CRect& points, CBasicObj* parent)
    : CLine(document, points, parent) {}
CArrowLine::~CArrowLine() = default;

// Calls the base part directly instead of CLine::Serialize, because the two end types lie between
// the line width and the wrap fields. Going through CLine would place the wrap part too early and
// break the record.
void CArrowLine::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  const std::uint32_t schema = ar.IsStoring() ? 2001 : ar.GetObjectSchema();
  if (schema != 2000 && schema != 2001) return;
  m_line.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_startType) << static_cast<std::int32_t>(m_endType);
  } else {
    std::int32_t start = 0, end = 0;
    ar >> start >> end;
    m_startType = start;
    m_endType = end;
  }
  SerializeWrapPart(ar, schema);
}

CRect CArrowLine::GetBoundRect() const {
  if (m_startType == 0 && m_endType == 0) return CLine::GetBoundRect();
  CRect r = m_rect;
  r.NormalizeRect();
  // The margin makes room for the end decorations and also keeps a vertical or horizontal line
  // from having an empty box.
  r.InflateRect(8, 8);
  return r;
}

CBasicObj* CArrowLine::Clone() const {
  auto copy = std::make_unique<CArrowLine>(nullptr, m_rect, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void CArrowLine::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CLine::CopyFrom(source);
  if (const auto* arrow = dynamic_cast<const CArrowLine*>(source)) {
    m_startType = arrow->m_startType;
    m_endType = arrow->m_endType;
  }
}

// The margin for the ends grows with the line width and is added before conversion to client
// coordinates; the margin for selection marks is added after it, so it does not scale with the
// zoom.
void CArrowLine::Invalidate(CEditView* view, bool withMarks) {
  if (view == nullptr) return;
  CRect r = GetBoundRect();
  r.NormalizeRect();
  r.InflateRect(8 * m_line.width, 8 * m_line.width);
  LocalToClientRect(view, GetParent(), r);
  const bool selected = view->IsSelected(this) || (GetParent() != nullptr && GetParent()->IsChildSelected(this));
  if (withMarks || selected) r.InflateRect(4, 5, 5, 4);
  view->m_repaintPending = true;
  view->InvalidateWindowRect(r, false);
}

void CArrowLine::DrawEndDecorations(CEditView* view, CDC* dc) {
  if (dc == nullptr) return;
  CRect p = m_rect;
  if (view != nullptr) view->MMToPixelRect(p);
  // Start and end on the same pixel give no direction, so the end is shifted 10 to the right in
  // this local copy and the heads lie horizontally.
  if (p.left == p.right && p.top == p.bottom) p.right += 10;
  // The angle at each end points along the line toward the other end. From (0,0) to (100,100) it
  // is pi/4 at the start and -3pi/4 at the end.
  auto direction = [](int dx, int dy) {
    if (dx == 0) return dy > 0 ? M_PI / 2 : dy < 0 ? -M_PI / 2 : 0.0;
    return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  };
  if (m_startType > 0) {
    DrawArrowHead(view, dc, p.left, p.top, direction(p.right - p.left, p.bottom - p.top), m_startType, true,
                  m_line.color, m_line.width);
  }
  if (m_endType > 0) {
    DrawArrowHead(view, dc, p.right, p.bottom, direction(p.left - p.right, p.top - p.bottom), m_endType, true,
                  m_line.color, m_line.width);
  }
}

void CArrowLine::Draw(CEditView* view, CDC* dc) {
  if (!BeginShapeDraw(this, view, dc, m_line.color, nullptr)) return;
  DrawEndDecorations(view, dc);
  CRect p = m_rect;
  if (view != nullptr) view->MMToPixelRect(p);
  // Types above 3 are passed on less 3, so squares 4..6 arrive as 1..3 and circles 7..9 as 4..6.
  if (m_startType > 3) DrawLineEndMarker(view, dc, p.left, p.top, m_startType - 3, m_line.color, m_line.width, true);
  if (m_endType > 3) DrawLineEndMarker(view, dc, p.right, p.bottom, m_endType - 3, m_line.color, m_line.width, true);
  CLine::Draw(view, dc);
}

// Attributes equal to a new line's defaults (style 0, width 2, colour 0, end types 0) are left
// out. Changing a default in the class would therefore change how existing documents read back.
void CArrowLine::WriteXml(std::string& out, int indent) {
  out += MakeTabs(indent) + "<Line";
  auto attribute = [&out](const char* name, long long value) {
    out += std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
  };
  const std::string name = GetObjName();
  if (!name.empty()) out += " ObjName=\"" + CXmlDoc::EscapeText(name, true) + "\"";
  if (m_line.style != 0) attribute("LineType", m_line.style);
  if (m_line.width != 2) attribute("LineWidth", m_line.width);
  if (m_line.color != 0) attribute("LineColor", static_cast<std::int32_t>(m_line.color));
  if (m_startType != 0) attribute("StartPointType", m_startType);
  if (m_endType != 0) attribute("EndPointType", m_endType);
  out += ">\r\n";
  CBasicObj::WriteXml(out, indent);
  out += MakeTabs(indent) + "</Line>\r\n";
}

// Absent or empty attributes leave the field alone, so the defaults omitted by WriteXml come back
// right when the object is freshly constructed.
void CArrowLine::ReadLineXml(CEditView* view, CXmlDoc* xml) {
  if (xml == nullptr) return;
  auto read = [xml](const char* name, auto apply) {
    const std::string text = xml->GetAttrib(name);
    if (!text.empty()) apply(text);
  };
  read("ObjName", [this](const std::string& v) { SetObjName(v); });
  read("LineType", [this](const std::string& v) { m_line.style = StringToInt(v); });
  read("LineWidth", [this](const std::string& v) { m_line.width = StringToInt(v); });
  read("LineColor", [this](const std::string& v) { m_line.color = ColorFromName(v); });
  read("StartPointType", [this](const std::string& v) { m_startType = static_cast<int>(ColorFromName(v)); });
  read("EndPointType", [this](const std::string& v) { m_endType = static_cast<int>(ColorFromName(v)); });
  // Restarts the child search at the first child, so the BasicObj element is found wherever an
  // earlier search stopped.
  xml->ResetChildPos();
  while (xml->FindChildElement("BasicObj")) ReadXml(view, xml);
}

}  // namespace pellon
