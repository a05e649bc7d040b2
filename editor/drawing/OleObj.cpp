/*
 * Stores, sizes, copies and draws an embedded object from its saved bytes and a picture, with no
 * server behind it. The object owns its item through SetItem, which also gives the item a pointer
 * back; UpdateExtent needs that pointer to resize the object's rectangle. The cached extent kept
 * by the object is the measure against which the next extent is compared and scaled. Loading and
 * cloning both attach the item through SetItem, so the back pointer is set on either path.
 */
#include "editor/drawing/OleObj.h"

#include <QMenu>
#include <memory>

#include "editor/drawing/ShapeLine.h"
#include "editor/model/ShapeWrap.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(COleItem, platform::ArchiveObject, 2000)
PLATFORM_IMPLEMENT_SERIAL(COleObj, CBasicObj, 2001)

// ---- COleItem ----

COleItem::~COleItem() = default;

// The byte count goes first so that loading knows how much to take for the opaque data; the
// picture follows directly, so both directions must keep this order.
void COleItem::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::uint32_t>(m_data.size());
    ar.Write(m_data.data(), m_data.size());
  } else {
    std::uint32_t size = 0;
    ar >> size;
    m_data = ar.ReadBytes(size);
  }
  m_picture.Serialize(ar);
}

bool COleItem::UpdateExtent(int cx, int cy, bool activeInPlace) {
  // One zero dimension is let through; the call is refused when both are zero or the item has no
  // owner.
  if (m_owner == nullptr || (cx == 0 && cy == 0)) return false;
  if (cx == m_owner->m_extentX && cy == m_owner->m_extentY) return false;
  CRect r = m_owner->GetRect();
  if (m_owner->m_extentX != 0 || m_owner->m_extentY != 0) {
    // A known extent scales the rectangle in proportion: width 300 with an extent going from 1000
    // to 1500 becomes 450. The top left corner stays put. While active in place, or when one old
    // dimension is 0 and cannot be a divisor, the rectangle is left alone, yet the new extent is
    // still cached below.
    if (!activeInPlace && m_owner->m_extentX != 0 && m_owner->m_extentY != 0) {
      const int w = platform::MulDiv(r.Width(), cx, m_owner->m_extentX);
      const int h = platform::MulDiv(r.Height(), cy, m_owner->m_extentY);
      m_owner->SetRectRaw(r.left, r.top, r.left + w, r.top + h);
    }
  } else {
    // The first extent sets the size outright: 5080 becomes 5080 * 50 / 508 = 500 rectangle units.
    m_owner->SetRectRaw(r.left, r.top, r.left + platform::MulDiv(cx, 50, 508), r.top + platform::MulDiv(cy, 50, 508));
  }
  m_owner->m_extentX = cx;
  m_owner->m_extentY = cy;
  return true;
}

// ---- COleObj ----

COleObj::COleObj() = default;
COleObj::COleObj(CPellonData*, const CRect& rect) : CBasicObj(rect, nullptr) {}
COleObj::~COleObj() = default;

void COleObj::SetItem(std::unique_ptr<COleItem> item) {
  m_item = std::move(item);
  // A null item is accepted and leaves the object empty; Draw and Clone both check for that.
  if (m_item) m_item->SetOwner(this);
}

void COleObj::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_extentX) << static_cast<std::int32_t>(m_extentY);
    ar.WriteObject(m_item.get());
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  std::int32_t cx = 0, cy = 0;
  ar >> cx >> cy;
  m_extentX = cx;
  m_extentY = cy;
  SetItem(ar.ReadOwnedObject<COleItem>());
  // Schema 2000 records end before the wrap data, so reading it there would eat bytes of the next
  // record. kNoSchema is excluded by name.
  if (schema >= 2001 && schema != platform::Archive::kNoSchema) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
}

void COleObj::MoveBy(CEditView* view, int dx, int dy) {
  if (GetLock() != 0 || ProtectionType(view) == 1 || IsRunState(view)) return;
  CBasicObj::MoveBy(view, dx, dy);
}

// CopyFrom here copies just the base part, so the item and the extent are duplicated by hand. The
// caller owns the returned object.
CBasicObj* COleObj::Clone() const {
  auto copy = std::make_unique<COleObj>(nullptr, m_rect);
  if (m_item) {
    auto item = std::make_unique<COleItem>();
    item->m_data = m_item->m_data;
    item->m_picture = m_item->m_picture;
    copy->SetItem(std::move(item));
  }
  copy->m_extentX = m_extentX;
  copy->m_extentY = m_extentY;
  copy->CopyFrom(this);
  return copy.release();
}

void COleObj::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
}

void COleObj::Draw(CEditView* view, CDC* dc) {
  if (!BeginShapeDraw(this, view, dc, 0, nullptr)) return;
  CRect p = m_rect;
  if (view != nullptr) view->MMToPixelRect(p);
  if (m_item && !m_item->m_picture.IsEmpty()) {
    m_item->m_picture.DrawStretched(dc, p);
  } else {
    // Nothing to show: a grey frame marks the object's place.
    const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, 0x808080));
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
    dc->Rectangle(p);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  CBasicObj::Draw(view, dc);
}

void COleObj::OnLButtonDblClk(CEditView* view, unsigned, int, int) { DoPrimaryVerb(view); }

void COleObj::AppendContextMenu(CEditView*, QMenu* menu) {
  if (menu == nullptr) return;
  menu->addSeparator();
  // No object server runs here: there are no links to edit and no verbs to offer, so both items are shown
  // disabled, the verb item under the name it has when an object offers no verbs.
  QAction* links = menu->addAction(QString::fromUtf8("链接(&K)..."));
  links->setData(57857);
  links->setEnabled(false);
  QAction* verbs = menu->addAction(QString::fromUtf8("对象(&O)"));
  verbs->setData(57872);
  verbs->setEnabled(false);
  AppendObjPropertiesItem(menu, 41539);
}

}  // namespace pellon
