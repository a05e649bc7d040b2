/*
 * Holds other objects as owned children and keeps one rectangle and one scale for them. The size
 * is derived: ComputeRect joins the members' bounds, applies the scale and stores the result, and
 * GetBoundRect and Invalidate both go through it. Resizing therefore changes the scale, not the
 * members. Drawing shifts the device origin to the group's corner, because the members'
 * coordinates are relative to it.
 */
#include "editor/drawing/GroupObj.h"

#include <memory>

#include "editor/drawing/ShapeLine.h"
#include "editor/model/ShapeWrap.h"
#include "editor/model/TablePage.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CGroupObj, CBasicObj, 2002)

namespace {
// 0.01 held as a single-precision number and used in double arithmetic: a product whose exact value is whole
// comes out just below it (1000 x 100.0 x c truncates to 999).
constexpr double kHundredth = static_cast<double>(0.01f);
}  // namespace

CGroupObj::CGroupObj() = default;
CGroupObj::CGroupObj(CPellonData*, const CRect& rect, CBasicObj* parent) : CBasicObj(rect, parent) {}
CGroupObj::~CGroupObj() = default;

void CGroupObj::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteObjectArray(Children());
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    ar << m_scale;
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  // Read into a local list first: if the archive throws, the partial list is freed and the group
  // still has its former members.
  std::vector<CBasicObj*> members;
  try {
    ar.ReadOwnedObjectArray(members);
  } catch (...) {
    for (CBasicObj* member : members) delete member;
    throw;
  }
  for (CBasicObj* member : Children()) delete member;
  ClearChildList();
  for (CBasicObj* member : members) {
    if (member == nullptr) continue;
    ChildList().push_back(member);
    member->SetParent(this);
  }
  if (schema >= 2001 && schema != platform::Archive::kNoSchema) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2002 && schema != platform::Archive::kNoSchema) ar >> m_scale;
  // With the group's left at 300, a member stored at page position 350 moves to 50.
  if (schema < 2002) {
    for (CBasicObj* member : Children()) member->OffsetRect(-m_rect.left, -m_rect.top);
  }
}

// The top-left corner stays; right and bottom follow from the union. A union 200 wide at scale 50
// gives 200 * 50 * kHundredth, just under 100, so the width becomes 99.
CRect CGroupObj::ComputeRect() {
  if (Children().empty()) return m_rect;  // nothing to measure: the stored rectangle stays
  CRect all = Children().front()->GetBoundRect();
  for (size_t i = 1; i < Children().size(); ++i) {
    CRect bound = Children()[i]->GetBoundRect();
    bound.NormalizeRect();
    CRect joined;
    joined.UnionRect(all, bound);
    all = joined;
  }
  const int w = all.right - all.left;
  const int h = all.bottom - all.top;
  m_rect.right = m_rect.left + static_cast<int>(w * static_cast<double>(m_scale) * kHundredth);
  m_rect.bottom = m_rect.top + static_cast<int>(h * static_cast<double>(m_scale) * kHundredth);
  return m_rect;
}

// Const to the caller, yet measuring also stores the new right and bottom edges in the group.
CRect CGroupObj::GetBoundRect() const { return const_cast<CGroupObj*>(this)->ComputeRect(); }

void CGroupObj::Invalidate(CEditView* view, bool withMarks) {
  ComputeRect();
  CBasicObj::Invalidate(view, withMarks);
}

// A handle number outside 2 to 8 acts as the top-left corner.
void CGroupObj::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (GetLock() != 0 || ProtectionType(view) != 0) return;
  CRect edges = m_rect;
  switch (n) {
    case 2: edges.left = x; break;
    case 3: edges.left = x; edges.bottom = y; break;
    case 4: edges.bottom = y; break;
    case 5: edges.right = x; edges.bottom = y; break;
    case 6: edges.right = x; break;
    case 7: edges.right = x; edges.top = y; break;
    case 8: edges.top = y; break;
    default: edges.left = x; edges.top = y; break;
  }
  RepaintSelfOrParent(view);
  const int w0 = m_rect.right - m_rect.left;
  const int h0 = m_rect.bottom - m_rect.top;
  if (w0 == 0 || h0 == 0) return;  // nothing to keep in proportion
  // Width per 100 of height: 400 x 200 gives q = 200. A new width of 200 then sets the height to
  // 200 * 100 / 200 = 100, and a scale of 100 falls to about 50. The height leads only when the
  // width is unchanged.
  const double q = w0 * 100.0 / h0;
  m_rect = edges;
  const int w1 = m_rect.right - m_rect.left;
  if (w1 != w0) {
    m_rect.bottom = m_rect.top + static_cast<int>(w1 * 100 / q);
  } else if (m_rect.bottom - m_rect.top != h0) {
    m_rect.right = m_rect.left + static_cast<int>((m_rect.bottom - m_rect.top) * q * kHundredth);
  }
  // Without the new scale the next ComputeRect would bring back the old size.
  m_scale = static_cast<float>(platform::MulDiv(m_rect.right - m_rect.left, 100, w0) * static_cast<double>(m_scale) * kHundredth);
  RepaintSelfOrParent(view);
  RelayoutBodyTextAround(view);
  MarkModified(view);
}

// Members whose Clone gives nullptr, such as a picture with a refused usage password, are left
// out. CopyFrom comes last because AddChild works out the rectangle from the members' relative
// bounds, and the source group's rectangle must replace that.
CBasicObj* CGroupObj::Clone() const {
  auto copy = std::make_unique<CGroupObj>(nullptr, m_rect, nullptr);
  for (CBasicObj* member : Children()) {
    if (CBasicObj* made = member->Clone()) copy->AddChild(made);
  }
  copy->CopyFrom(this);
  return copy.release();
}

// The group's own fields; its members stay (each member's fields are its own).
void CGroupObj::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  const auto* group = dynamic_cast<const CGroupObj*>(source);
  if (group == nullptr) return;
  m_rect = group->GetRect();
  m_scale = group->m_scale;
}

// Takes the child at the coordinates it already has, without moving it to the group's corner. The
// first child's bounds replace the rectangle, later ones widen it. The group becomes the child's
// parent and clears its lock.
bool CGroupObj::AddChild(CBasicObj* child, int) {
  if (child == nullptr) return false;
  CRect bound = child->GetBoundRect();
  if (Children().empty()) m_rect = bound;
  ChildList().push_back(child);
  child->SetLock(kClearLock);
  child->SetParent(this);
  CRect joined;
  joined.UnionRect(m_rect, bound);
  m_rect = joined;
  return true;
}

bool CGroupObj::AddChildren(CEditView* view, const CObArray* objects) {
  if (objects == nullptr || objects->empty()) return false;
  bool first = true;
  for (CBasicObj* object : *objects) {
    if (object == nullptr) continue;
    ChildList().push_back(object);
    object->SetLock(kClearLock);
    object->SetParent(this);
    const CRect bound = object->GetBoundRect();
    if (first) {
      m_rect = bound;
      first = false;
    } else {
      CRect joined;
      joined.UnionRect(m_rect, bound);
      m_rect = joined;
    }
  }
  // A second pass, because the corner is known only when all bounds are joined: objects at left
  // 100 and 300 end at 0 and 200.
  for (CBasicObj* object : *objects) {
    if (object != nullptr) object->OffsetRect(-m_rect.left, -m_rect.top);
  }
  MarkModified(view);
  return true;
}

void CGroupObj::Draw(CEditView* view, CDC* dc) {
  if (dc == nullptr) return;
  if (dc->IsPrinting() && IsNoPrint()) return;
  CRect p = m_rect;
  if (view != nullptr) view->MMToPixelRect(p);
  dc->OffsetViewportOrg(p.left, p.top);
  for (CBasicObj* member : Children()) member->Draw(view, dc);
  dc->OffsetViewportOrg(-p.left, -p.top);
  CBasicObj::Draw(view, dc);
}

void CGroupObj::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41539); }

// A nested group hands the value on to its own members in turn.
void CGroupObj::SetFieldValue(CEditView* view, const std::string& name, const std::string& value) {
  for (CBasicObj* member : Children()) member->SetFieldValue(view, name, value);
}

void CGroupObj::SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) {
  for (CBasicObj* member : Children()) member->SetObjProperty(property, objName, value);
}

}  // namespace pellon
