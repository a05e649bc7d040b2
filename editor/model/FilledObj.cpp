/*
 * Keeps and paints the inside of an object: either an owned picture or a solid colour with an
 * optional hatch over it. The setters change the fields and then report through one common step
 * that repaints and marks the document modified. The painters for the different outlines share one
 * routine that prepares the device context, calls back to draw the outline, and restores the
 * context. A picture takes precedence over colour and hatch, and only the rectangle painter draws
 * it.
 */
#include "editor/model/FilledObj.h"

#include <memory>

#include "editor/model/PellonData.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CFilledObj, CBasicObj, 2000)

CFilledObj::CFilledObj() = default;

CFilledObj::CFilledObj(CPellonData* /*document*/, const CRect& rect, CBasicObj* parent) : CBasicObj(rect, parent) {}

CFilledObj::~CFilledObj() { delete m_fillPicture; }

// The no-fill flag comes first because it decides whether anything follows; the reading branch
// must keep the order of the writing branch. When the flag read is not 0, the picture, colours and
// pattern keep the values they had.
void CFilledObj::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_noFill);
    if (m_noFill != 0) return;
    ar.WriteObject(m_fillPicture);
    ar << m_fillColor << static_cast<std::int32_t>(m_fillPattern) << m_patternColor;
    return;
  }
  std::int32_t noFill = 1;
  ar >> noFill;
  m_noFill = noFill;
  if (m_noFill != 0) return;
  // The new picture is read completely before the old one is deleted, so the member does not point
  // to a deleted object if reading throws.
  std::unique_ptr<CBasicObj> picture = ar.ReadOwnedObject<CBasicObj>();
  delete m_fillPicture;
  m_fillPicture = picture.release();
  if (m_fillPicture != nullptr) m_fillPicture->SetParent(this);
  std::int32_t pattern = kNoPattern;
  ar >> m_fillColor >> pattern >> m_patternColor;
  m_fillPattern = pattern;
}

// The copy has no parent and belongs to the caller.
CBasicObj* CFilledObj::Clone() const {
  auto copy = std::make_unique<CFilledObj>(nullptr, m_rect, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void CFilledObj::CopyFrom(const CBasicObj* source) {
  // Copying from itself has to stop here, as the picture would be deleted before it could be
  // cloned.
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  delete m_fillPicture;
  m_fillPicture = nullptr;
  const auto* filled = dynamic_cast<const CFilledObj*>(source);
  // A source without a fill still passes on its base part; this object then loses its picture but
  // keeps its colours, pattern and flag.
  if (filled == nullptr) return;
  m_fillPattern = filled->m_fillPattern;
  m_fillColor = filled->m_fillColor;
  m_patternColor = filled->m_patternColor;
  m_noFill = filled->m_noFill;
  if (filled->m_fillPicture != nullptr) {
    // Both objects delete their picture, so each needs one of its own.
    m_fillPicture = filled->m_fillPicture->Clone();
    if (m_fillPicture != nullptr) m_fillPicture->SetParent(this);
  }
}

void CFilledObj::Draw(CEditView* view, CDC* dc) { CBasicObj::Draw(view, dc); }

void CFilledObj::AfterChange(CEditView* view) {
  // Without a view the setters still change the fields, with no repaint and no modified mark.
  if (view == nullptr) return;
  view->InvalidateObj(this, false);
  MarkModified(view);
}

void CFilledObj::SetFillColor(CEditView* view, COLORREF color) {
  m_fillColor = color;
  // The painters prefer a picture, so it has to go for the colour to show. The no-fill flag stays
  // as it is.
  delete m_fillPicture;
  m_fillPicture = nullptr;
  AfterChange(view);
}

// Takes ownership of the picture. Taking away an existing picture with null leaves the object
// unfilled (flag 1); a new picture sets the flag to 0; null without an earlier picture leaves the
// flag alone.
void CFilledObj::SetFillPicture(CEditView* view, CBasicObj* picture) {
  if (m_fillPicture != nullptr) {
    m_noFill = 1;
    delete m_fillPicture;
    m_fillPicture = nullptr;
  }
  m_fillPicture = picture;
  if (picture != nullptr) {
    picture->SetRectRaw(0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    picture->SetParent(this);
    m_noFill = 0;
  }
  AfterChange(view);
}

void CFilledObj::SetFillPattern(CEditView* view, int pattern) {
  m_fillPattern = pattern;
  AfterChange(view);
}

void CFilledObj::SetPatternColor(CEditView* view, COLORREF color) {
  m_patternColor = color;
  AfterChange(view);
}

void CFilledObj::SetNoFill(CEditView* view, bool noFill) {
  m_noFill = noFill ? 1 : 0;
  AfterChange(view);
}

template <class Paint>
void CFilledObj::PaintFill(CDC* dc, Paint paint) {
  // The null pen keeps the outline out of the fill, and the transparent mode lets the solid colour
  // show between the hatch lines.
  const platform::Pen oldPen = dc->SelectObject(platform::Pen::Null());
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Brush oldBrush = dc->GetCurrentBrush();
  if (m_noFill == 0) {
    dc->SelectObject(platform::Brush::Solid(m_fillColor));
    paint(true);
  }
  // The hatch does not depend on the no-fill flag, so an object without a solid fill can still be
  // hatched.
  if (m_fillPattern != kNoPattern) {
    dc->SelectObject(platform::Brush::Hatched(m_fillPattern, m_patternColor));
    paint(false);
  }
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldPen);
}

void CFilledObj::DrawRectFill(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  CRect r = m_rect;
  view->MMToPixelRect(r);
  dc->OffsetViewportOrg(r.left, r.top);
  if (m_fillPicture != nullptr) {
    // The object may have been resized since the picture was set, so the picture gets the present
    // size, starting at (0, 0) because the origin already lies on the object's corner.
    m_fillPicture->SetRectRaw(0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    m_fillPicture->Draw(view, dc);
  } else {
    const CRect area(0, 0, r.Width(), r.Height());
    PaintFill(dc, [&](bool solid) {
      if (solid) {
        dc->FillRect(area, dc->GetCurrentBrush());
      } else {
        dc->Rectangle(area);
      }
    });
  }
  dc->OffsetViewportOrg(-r.left, -r.top);
}

void CFilledObj::DrawEllipseFill(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr || m_fillPicture != nullptr) return;
  CRect r = GetBoundRect();
  view->MMToPixelRect(r);
  dc->OffsetViewportOrg(r.left, r.top);
  PaintFill(dc, [&](bool) { dc->Ellipse(0, 0, r.Width(), r.Height()); });
  dc->OffsetViewportOrg(-r.left, -r.top);
}

// The coordinates go to the device context unconverted, so the caller passes them in its units.
void CFilledObj::DrawRoundRectFill(CEditView*, CDC* dc, int left, int top, int right, int bottom, int cornerWidth,
                                   int cornerHeight) {
  if (dc == nullptr || m_fillPicture != nullptr) return;
  PaintFill(dc, [&](bool) { dc->RoundRect(left, top, right, bottom, cornerWidth, cornerHeight); });
}

void CFilledObj::DrawPolygonFill(CEditView* view, CDC* dc, CPoint* points, int count) {
  if (view == nullptr || dc == nullptr || points == nullptr || count <= 0) return;
  // The caller's array itself holds the pixel points while drawing and is converted back below, so
  // it must be writable.
  for (int i = 0; i < count; ++i) view->MMToPixelPt(points[i]);
  if (m_fillPicture == nullptr) PaintFill(dc, [&](bool) { dc->Polygon(points, count); });
  for (int i = 0; i < count; ++i) view->PixelToMMPt(points[i]);
}

}  // namespace pellon
