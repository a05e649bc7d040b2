// The editing view's arrangement commands on the selected objects: aligning, centring on the page, equal spacing
// and sizes, stacking order, locking, grouping and ungrouping. Each command leaves one undo record.

#include <algorithm>

#include "editor/drawing/GroupObj.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/SealPassword.h"
#include "editor/drawing/UndoGroup.h"
#include "editor/model/BasicObj.h"
#include "editor/model/Geometry.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Applies arrangement commands to m_selection on the current page. The geometry commands measure
// bounding rectangles, move or resize the objects, and give the undo manager the selection with
// its offsets, or the selection alone before a size changes. Stacking and grouping instead copy
// the page's object order before and after the change and record both. Grouping and ungrouping
// mirror each other: objects leave one holder before they enter the other, and the order record
// precedes the group record inside a single undo step.
bool IsKind(const CBasicObj* object, std::string_view className) {
  for (const platform::RuntimeClass* rc = object != nullptr ? object->GetRuntimeClass() : nullptr; rc != nullptr;
       rc = rc->base) {
    if (className == rc->name) return true;
  }
  return false;
}

// For the two seal classes a non-empty auxiliary text is the usage password; an empty one means
// none is asked for. Null gives false, since both casts fail.
bool HasSealPassword(const CBasicObj* object) {
  return (dynamic_cast<const CSeal*>(object) != nullptr || dynamic_cast<const CRectSeal*>(object) != nullptr) &&
         !object->GetAuxText().empty();
}

}  // namespace

// A view without a document counts as unprotected; any non-zero protection type blocks the
// commands that ask here.
bool CTableView::IsDocumentProtected() const { return m_document != nullptr && m_document->GetProtectionType() != 0; }

// Works in two passes, because the reference edge must be known before anything moves. Left edges
// 120, 80 and 200 give reference 80 and offsets -40, 0 and -120.
void CTableView::AlignEdges(AlignSide side) {
  if (IsDocumentProtected() || m_selection.empty()) return;
  // Left and top take the smallest edge; right and bottom the largest, starting from 0.
  int reference = 0;
  // Lets the first object set the left or top reference; otherwise the initial 0 would win over
  // every positive edge.
  bool first = true;
  for (CBasicObj* object : m_selection) {
    const CRect r = object->GetBoundRect();
    switch (side) {
      case AlignSide::kLeft: reference = first ? r.left : std::min<int>(reference, r.left); break;
      case AlignSide::kTop: reference = first ? r.top : std::min<int>(reference, r.top); break;
      case AlignSide::kRight: reference = std::max<int>(reference, r.right); break;
      case AlignSide::kBottom: reference = std::max<int>(reference, r.bottom); break;
    }
    first = false;
  }
  // Runs parallel to m_selection, so an object already in place still adds its zero offset.
  std::vector<CSize> offsets;
  for (CBasicObj* object : m_selection) {
    const CRect r = object->GetBoundRect();
    CSize offset(0, 0);
    switch (side) {
      case AlignSide::kLeft: offset.cx = reference - r.left; break;
      case AlignSide::kRight: offset.cx = reference - r.right; break;
      case AlignSide::kTop: offset.cy = reference - r.top; break;
      case AlignSide::kBottom: offset.cy = reference - r.bottom; break;
    }
    object->MoveBy(this, offset.cx, offset.cy);
    offsets.push_back(offset);
  }
  UndoManager().AddObjPosUndo(2, m_selection, offsets);
}

// Moves the selection as one block, so the objects keep their places relative to each other. On a
// page 2100 wide, a block from 300 to 700 has its centre at 500 and shifts by 1050 - 500 = 550.
void CTableView::CenterOnPage(bool horizontal) {
  if (IsDocumentProtected() || m_selection.empty() || m_curWorkForm == nullptr) return;
  const CRect bound = GetObjListBoundRect(m_selection);
  const CSize page = m_curWorkForm->GetPageSize();
  const CSize offset = horizontal ? CSize(page.cx / 2 - (bound.left + bound.right) / 2, 0)
                                  : CSize(0, page.cy / 2 - (bound.top + bound.bottom) / 2);
  std::vector<CSize> offsets;
  for (CBasicObj* object : m_selection) {
    object->MoveBy(this, offset.cx, offset.cy);
    offsets.push_back(offset);
  }
  UndoManager().AddObjPosUndo(2, m_selection, offsets);
}

// Shares the free space within the selection's extent equally among the gaps. Objects at 0-100,
// 150-250 and 500-600 leave 600 - 300 = 300, so the gap is 150 and the middle one moves to
// 250-350. Fewer than three objects have no inner gap to balance.
void CTableView::EqualSpacing(bool horizontal) {
  if (m_selection.size() < 3) return;
  auto low = [horizontal](const CBasicObj* o) { return horizontal ? o->GetBoundRect().left : o->GetBoundRect().top; };
  auto high = [horizontal](const CBasicObj* o) {
    return horizontal ? o->GetBoundRect().right : o->GetBoundRect().bottom;
  };
  CObArray sorted = m_selection;
  int largest = -65535;
  int smallest = 65535;
  int sum = 0;
  for (CBasicObj* object : sorted) {
    largest = std::max(largest, high(object));
    smallest = std::min(smallest, low(object));
    sum += high(object) - low(object);
  }
  // Integer division drops the remainder. The gap turns negative when the summed sizes exceed the
  // extent, and neighbours then overlap by equal amounts.
  const int gap = (largest - smallest - sum) / static_cast<int>(sorted.size() - 1);
  // A stable sort by the leading edge: equal edges keep their selection order.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const CBasicObj* a, const CBasicObj* b) { return low(a) < low(b); });
  // The first object in sorted order is the anchor: it gets a zero offset and the loop starts at
  // the second.
  std::vector<CSize> offsets{CSize(0, 0)};
  for (size_t i = 1; i < sorted.size(); ++i) {
    CBasicObj* object = sorted[i];
    const CRect before = object->GetBoundRect();
    // Reads the previous object's edge after that object has moved, so the loop must run in sorted
    // order.
    const int shift = high(sorted[i - 1]) + gap - low(object);
    InvalidateObj(object, true);
    // A locked object stays where it is (its undo would not move it back); the others are spaced from it.
    if (object->GetLock() == 0) object->OffsetRect(horizontal ? shift : 0, horizontal ? 0 : shift);
    InvalidateObj(object, true);
    const CRect after = object->GetBoundRect();
    // Measures how far the centre really moved instead of trusting shift, so a locked object
    // records zero.
    offsets.emplace_back((after.left + after.right) / 2 - (before.left + before.right) / 2,
                         (after.top + after.bottom) / 2 - (before.top + before.bottom) / 2);
  }
  // Passes sorted, not m_selection, because the offsets follow the sorted order.
  UndoManager().AddObjPosUndo(2, sorted, offsets);
}

// The target is midway between the smallest and largest size, not the average: widths 100, 200 and
// 600 give 350. Each object is resized about its own centre.
void CTableView::SameSize(bool width, bool height) {
  if (m_selection.size() < 2) return;
  int minW = 65535, maxW = -65535, minH = 65535, maxH = -65535;
  for (CBasicObj* object : m_selection) {
    const CRect r = object->GetBoundRect();
    minW = std::min<int>(minW, r.Width());
    maxW = std::max<int>(maxW, r.Width());
    minH = std::min<int>(minH, r.Height());
    maxH = std::max<int>(maxH, r.Height());
  }
  // The call carries no sizes, so it has to come while the objects still have their old ones.
  UndoManager().AddObjSizeUndo(2, m_selection);
  // Halving twice makes the result even: a midpoint of 355 gives a half of 177 and a final width
  // of 354.
  const int halfW = ((minW + maxW) / 2) / 2;
  const int halfH = ((minH + maxH) / 2) / 2;
  for (CBasicObj* object : m_selection) {
    InvalidateObj(object, true);
    const CRect old = object->GetRect();
    CRect r = old;
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    if (width) {
      r.left = cx - halfW;
      r.right = cx + halfW;
    }
    if (height) {
      r.top = cy - halfH;
      r.bottom = cy + halfH;
    }
    object->SetRectRaw(r.left, r.top, r.right, r.bottom);
    // The new rectangle is already set here, so the old edges are passed along for the object to
    // compare with.
    object->OnRectChanged(this, old.left, old.top, old.right, old.bottom);
    InvalidateObj(object, true);
  }
}

bool CTableView::CanChangeZOrder(ZOrder order) const {
  if (m_selection.size() != 1 || m_curPage == nullptr) return false;
  CBasicObj* object = m_selection.front();
  switch (order) {
    case ZOrder::kToFront:
    case ZOrder::kForward: return !m_curPage->IsTopObject(object);
    // The class name is matched along the runtime class chain, so classes derived from CTableChart
    // are refused too.
    case ZOrder::kBackward: return !IsKind(object, "CTableChart") && !m_curPage->IsBottomObject(object);
    case ZOrder::kToBack: return !m_curPage->IsBottomObject(object);
  }
  return false;
}

// The page's list runs from back to front. The new order is built in a copy: with A, B, C, moving
// B forward gives A, C, B, and sending it to the back gives B, A, C.
void CTableView::ChangeZOrder(ZOrder order) {
  if (IsDocumentProtected() || m_selection.size() != 1 || m_curPage == nullptr) return;
  CBasicObj* object = m_selection.front();
  const CObArray before(m_curPage->Objects().begin(), m_curPage->Objects().end());
  auto place = std::find(before.begin(), before.end(), object);
  if (place == before.end()) return;
  CObArray after = before;
  const auto index = static_cast<size_t>(place - before.begin());
  switch (order) {
    case ZOrder::kBackward:
      // An object already at the end leaves before the page is touched, so no empty undo step is
      // recorded.
      if (index == 0) return;
      std::swap(after[index], after[index - 1]);
      break;
    case ZOrder::kForward:
      if (index + 1 == after.size()) return;
      std::swap(after[index], after[index + 1]);
      break;
    case ZOrder::kToFront:
      if (index + 1 == after.size()) return;
      after.erase(after.begin() + static_cast<std::ptrdiff_t>(index));
      after.push_back(object);
      break;
    case ZOrder::kToBack:
      if (index == 0) return;
      after.erase(after.begin() + static_cast<std::ptrdiff_t>(index));
      after.insert(after.begin(), object);
      break;
  }
  // Both loops walk the copies, because the page's own list changes with each call.
  for (CBasicObj* present : before) m_curPage->RemoveObject(this, present, false);
  for (CBasicObj* placed : after) m_curPage->AddObject(this, placed, true);
  InvalidateObj(object, true);
  UndoManager().AddZOrderUndo(2, m_selection, before, after);
}

// The first selected object decides for all: locks 0, 1, 0 all become 1, while 1, 0, 0 all become
// 0.
void CTableView::ToggleLock() {
  if (IsDocumentProtected() || m_selection.empty()) return;
  UndoManager().AddLockObjUndo(2, m_selection);
  const int state = m_selection.front()->GetLock() == 0 ? 1 : 0;
  for (CBasicObj* object : m_selection) {
    object->SetLock(state);
    InvalidateObj(object, true);
  }
}

void CTableView::LockForGood() {
  if (IsDocumentProtected() || m_selection.empty()) return;
  // Any answer but OK leaves the locks unchanged.
  if (platform::ShowMessage(QStringLiteral("注意：绝对锁定后的对象不能再解锁!"), {}, platform::MB_OKCANCEL) !=
      platform::IDOK)
    return;
  for (CBasicObj* object : m_selection) object->SetLock(CBasicObj::kLockedForGood);
}

void CTableView::GroupSelection() {
  if (IsDocumentProtected() || m_curPage == nullptr || m_selection.empty()) return;
  // Only objects lying on the page join the group (one riding in the text belongs to its text); a seal joins
  // only with its usage password.
  CObArray members;
  for (CBasicObj* object : m_selection) {
    if (IsPageBand(object) || !m_curPage->ContainsObj(object)) continue;
    if (HasSealPassword(object) && !AskSealUsePassword(object->GetAuxText())) {
      InvalidateObj(object, true);
      continue;
    }
    members.push_back(object);
  }
  // Nothing has been changed up to here, so a selection with no usable member ends without an undo
  // step.
  if (members.empty()) return;
  const CObArray orderBefore(m_curPage->Objects().begin(), m_curPage->Objects().end());
  std::vector<int> locks;  // the group unlocks its members; undo gives their locks back
  for (const CBasicObj* member : members) locks.push_back(member->GetLock());
  auto* group = new CGroupObj(m_document, CRect(0, 0, 0, 0), nullptr);
  // Members leave the page before joining the group, so none is held by both.
  for (CBasicObj* member : members) m_curPage->RemoveObject(this, member, false);
  group->AddChildren(this, &members);
  // The selection still points at the members, which are no longer on the page.
  m_selection.clear();
  AddObjToCurPage(group);
  SelectObj(group, false);
  // Recorded once the group lies on the page, so that the record knows the page. The stacking order goes
  // first: Undo dissolves the group, then puts the members back in their layers.
  CUndoStepScope step(UndoManager());
  const CObArray orderAfter(m_curPage->Objects().begin(), m_curPage->Objects().end());
  UndoManager().AddZOrderUndo(2, members, orderBefore, orderAfter);
  // The 1 marks grouping; UngroupSelection passes 0.
  AddGroupUndo(UndoManager(), 2, group, members, 1, std::move(locks));
  if (m_document != nullptr) m_document->SetModified(1);
}

// Handles a group lying on the page and one nested in a parent; the children go to whichever held
// the group.
void CTableView::UngroupSelection() {
  if (IsDocumentProtected() || m_selection.size() != 1 || m_curPage == nullptr) return;
  auto* group = dynamic_cast<CGroupObj*>(m_selection.front());
  if (group == nullptr) return;
  CBasicObj* parent = group->GetParent();
  if (dynamic_cast<CSentence*>(parent) != nullptr) return;  // a group riding in the text stays whole
  if (parent != nullptr) parent->SelectChild(this, nullptr, false);
  else SelectObj(nullptr, false);
  // Children keep coordinates relative to the group's corner. With the corner at 300, 400, a child
  // at 10, 20 lands at 310, 420.
  const CRect corner = group->GetRect();
  const CObArray orderBefore(m_curPage->Objects().begin(), m_curPage->Objects().end());
  CObArray released;
  // The count is taken once and child 0 fetched each time, since every removal shortens the list.
  for (int count = group->GetChildCount(); count > 0; --count) {
    CBasicObj* child = group->GetChild(0);
    if (child == nullptr) break;
    group->RemoveChild(this, child, false);
    child->OffsetRect(corner.left, corner.top);
    if (parent != nullptr) {
      parent->AddChild(child);
      parent->SelectChild(this, child, true);
    } else {
      m_curPage->AddObject(this, child, true);  // a table keeps its number
      child->SetParent(nullptr);
      SelectObj(child, true);
    }
    released.push_back(child);
  }
  InvalidateObj(group, true);
  // The group is only detached, not deleted, because the undo record below takes it.
  if (parent != nullptr) parent->RemoveChild(this, group, false);
  else m_curPage->RemoveObject(this, group, false);
  // The stacking order goes first: Undo makes the group again, then puts it back in its layer.
  CUndoStepScope step(UndoManager());
  // The page's order matters only for a group that lay directly on it.
  if (parent == nullptr) {
    const CObArray orderAfter(m_curPage->Objects().begin(), m_curPage->Objects().end());
    UndoManager().AddZOrderUndo(2, {group}, orderBefore, orderAfter);
  }
  AddGroupUndo(UndoManager(), 2, group, released, 0);
  if (m_document != nullptr) m_document->SetModified(1);
}

}  // namespace pellon
