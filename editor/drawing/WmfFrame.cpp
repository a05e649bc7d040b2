/*
 * Shows a metafile picture in an object's rectangle, with an optional outline around it. Drawing,
 * saving and cloning use m_picture without a null check, so the constructor and the loading code
 * keep it set, whatever they are handed.
 */
#include "editor/drawing/WmfFrame.h"

#include "editor/model/DrawPrimitives.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CWMFFrame, CBasicObj, 2001)

CWMFFrame::CWMFFrame() = default;

CWMFFrame::CWMFFrame(CPellonData*, const CRect& rect, const std::string& path, CBasicObj* parent)
    : CBasicObj(rect, parent) {
  if (!path.empty()) m_picture->LoadFile(path);
}

CWMFFrame::CWMFFrame(CPellonData*, const CRect& rect, std::unique_ptr<CMetaFile> picture, CBasicObj* parent)
    : CBasicObj(rect, parent) {
  // A null picture is dropped and the member keeps the object it already has.
  if (picture) m_picture = std::move(picture);
}

CWMFFrame::~CWMFFrame() = default;

void CWMFFrame::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    // The order is style, colour, width, mode, then the picture, and loading must read it in the
    // same order.
    ar << static_cast<std::int32_t>(m_line.style) << m_line.color << static_cast<std::int32_t>(m_line.width)
       << static_cast<std::int32_t>(m_mode);
    ar.WriteObject(m_picture.get());
    return;
  }
  std::int32_t style = 5, width = 1, mode = 1;
  ar >> style >> m_line.color >> width >> mode;
  m_line.style = style;
  m_line.width = width;
  m_mode = mode;
  std::unique_ptr<CMetaFile> picture = ar.ReadOwnedObject<CMetaFile>();
  // An archive without a picture yields an empty metafile, which keeps m_picture non-null for
  // Draw.
  m_picture = picture ? std::move(picture) : std::make_unique<CMetaFile>();
}

CBasicObj* CWMFFrame::Clone() const {
  // The picture is copied through its archive form.
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(m_picture.get());
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  // The clone gets the same rectangle but no parent, and the caller owns it.
  auto copy = std::make_unique<CWMFFrame>(nullptr, m_rect, in.ReadOwnedObject<CMetaFile>(), nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

// Takes over the base state and, from another CWMFFrame, the line settings. The picture isn't
// copied here; Clone hands it to the constructor instead.
void CWMFFrame::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  if (const auto* frame = dynamic_cast<const CWMFFrame*>(source)) m_line = frame->m_line;
}

void CWMFFrame::Draw(CEditView* view, CDC* dc) {
  COLORREF outline = 0;
  if (!BeginShapeDraw(this, view, dc, m_line.color, &outline)) return;
  CRect p = m_rect;
  if (view != nullptr) view->MMToPixelRect(p);
  // The picture is played first so that the outline lies on top of it.
  m_picture->Play(dc, p);
  if (m_line.Drawn()) {
    // The outline is drawn from 0,0 with the origin moved to the frame's corner. For p from 40,30
    // to 140,90 the origin shifts by 40,30 and the rectangle measures 100 by 60. The shift is
    // undone afterwards, or the base class would draw displaced.
    dc->OffsetViewportOrg(p.left, p.top);
    DrawStyledRect(view, dc, 0, 0, p.Width(), p.Height(), m_line.style, m_line.width, outline);
    dc->OffsetViewportOrg(-p.left, -p.top);
  }
  CBasicObj::Draw(view, dc);
}

// As in the two setters below, the last argument is ignored, and without a view the value changes
// with no repaint.
void CWMFFrame::SetLineStyle(CEditView* view, int style, int) {
  m_line.style = style;
  if (view != nullptr) view->InvalidateObj(this, false);
}
void CWMFFrame::SetLineColor(CEditView* view, COLORREF color, int) {
  m_line.color = color;
  if (view != nullptr) view->InvalidateObj(this, false);
}
void CWMFFrame::SetLineWidth(CEditView* view, int width, int) {
  m_line.width = width;
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CWMFFrame::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41541); }

}  // namespace pellon
