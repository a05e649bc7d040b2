/*
 * Fills and applies the records that undo changes to objects still in the document. A creator
 * copies what a change needs to be reversed, drops records left without objects and hands the rest
 * to File; Apply brings the view to the place, changes the objects and calls the same creator with
 * OppositeMode, so undo and redo share one path. Records of differences (offsets, handle
 * movements) are reversed by sign, while records of states (fields, locks, wrapping, rectangles)
 * must file the opposite record before they touch an object. Objects are held by pointer and none
 * is owned here.
 */
#include "editor/model/UndoObjects.h"

#include <algorithm>
#include <memory>
#include <new>

#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/EditView.h"

namespace pellon {

// ---- positions ----

void CUndoManager::AddObjPosUndo(int mode, const CObArray& objects, std::vector<CSize>& offsets) {
  if (objects.empty()) return;
  auto record = std::make_unique<CUndoObjPos>(this);
  // The shorter list sets the count: an object without an offset is left out, and so is an offset
  // without an object.
  const size_t count = std::min(objects.size(), offsets.size());
  for (size_t i = 0; i < count; ++i) {
    record->AddObj(objects[i]);
    record->m_offsets.push_back(offsets[i]);
  }
  offsets.clear();
  if (record->m_objects.empty()) return;
  record->TakePlaceOf(record->m_objects.front());
  File(std::move(record), mode);
}

bool CUndoObjPos::Apply(CUndoManager* manager) {
  if (!PrepareView()) return false;
  // The offsets keep the direction of the original move in both lists, and only the sign differs.
  // For an offset of (5, 0), undo moves by -5 and files the same (5, 0), which redo then applies
  // as +5.
  const int sign = m_inUndoList ? -1 : 1;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    Repaint(m_view, m_objects[i]);
    m_objects[i]->MoveBy(m_view, sign * m_offsets[i].cx, sign * m_offsets[i].cy);
    Repaint(m_view, m_objects[i]);
  }
  // Filing has to come after the loop, because the creator takes the offsets over and leaves
  // m_offsets empty.
  manager->AddObjPosUndo(OppositeMode(), m_objects, m_offsets);
  return true;
}

// ---- moves ----

void CUndoManager::AddMoveObjUndo(int mode, const CObArray& objects, int dx, int dy, int fromPage, int toPage) {
  if ((dx == 0 && dy == 0) || objects.empty()) return;
  auto record = std::make_unique<CUndoMoveObj>(this);
  record->m_dx = dx, record->m_dy = dy, record->m_fromPage = fromPage, record->m_toPage = toPage;
  for (CBasicObj* object : objects) record->AddObj(object);
  if (record->m_objects.empty()) return;
  record->TakePlaceOf(record->m_objects.back());
  File(std::move(record), mode);
}

bool CUndoMoveObj::PrepareView() {
  // A move within one page needs only the usual preparation. Otherwise the page shown is the one
  // the objects are about to land on: the old page for an undo, the new one for a redo.
  if (m_fromPage == m_toPage) return CUndoRecord::PrepareView();
  if (m_view == nullptr) return false;
  CTablePage* page = PageAtAppending(m_view, m_inUndoList ? m_fromPage : m_toPage);
  if (page == nullptr) return false;
  m_view->SetCurPage(page, 0);
  return true;
}

bool CUndoMoveObj::Apply(CUndoManager* manager) {
  // Counted before PrepareView, which may already append pages; a later count would miss them and
  // the zoom would not be applied again.
  const int pages = PageCountOf(m_view);
  if (!PrepareView()) return false;
  // The offset changes sign but the page numbers do not, since the list the record is in tells
  // which way to read them. Objects moved 10 to the right from page 0 to page 1 are recorded with
  // dx -10; undo takes them from page 1 to page 0 and files dx 10 with pages 0 and 1, which redo
  // reads forwards.
  manager->AddMoveObjUndo(OppositeMode(), m_objects, -m_dx, -m_dy, m_fromPage, m_toPage);
  for (CBasicObj* object : m_objects) {
    if (m_fromPage != m_toPage) {
      CTablePage* from = PageAtAppending(m_view, m_inUndoList ? m_toPage : m_fromPage);
      CTablePage* to = PageAtAppending(m_view, m_inUndoList ? m_fromPage : m_toPage);
      if (from == nullptr || to == nullptr) return false;
      Repaint(m_view, object);
      from->RemoveObject(m_view, object, false);
      to->AddObject(m_view, object, true);
      m_view->SelectObj(object, true);
    }
    // A locked object still changes page with the others but keeps its coordinates.
    if (object->GetLock() == 0) object->MoveBy(m_view, m_dx, m_dy);
    Repaint(m_view, object);
  }
  ReapplyZoomIfPagesChanged(m_view, pages);
  return true;
}

// ---- resizing ----

void CUndoManager::AddResizeObjUndo(int mode, const CObArray& objects, int handle, int dx, int dy, bool inText) {
  if ((dx == 0 && dy == 0) || objects.empty()) return;
  auto record = std::make_unique<CUndoResizeObj>(this);
  record->m_handle = handle, record->m_dx = dx, record->m_dy = dy, record->m_inText = inText;
  for (CBasicObj* object : objects) record->AddObj(object);
  if (record->m_objects.empty()) return;
  record->TakePlaceOf(record->m_objects.back());
  File(std::move(record), mode);
}

bool CUndoResizeObj::Apply(CUndoManager* manager) {
  if (!PrepareView()) return false;
  for (CBasicObj* object : m_objects) {
    // Locked objects are passed over, yet they stay in the opposite record, which checks the lock
    // again when it is applied.
    if (object->GetLock() != 0) continue;
    Repaint(m_view, object);
    const CRect old = object->GetRect();
    bool exists = true;
    // The movement is relative to where the handle is now. With the handle at x 200 and dx -20 it
    // goes to 180, and the opposite record, with dx 20, brings it back to 200.
    const CPoint handle = object->GetHandle(m_view, m_handle, &exists);
    object->MoveHandleTo(m_handle, handle.x + m_dx, handle.y + m_dy, m_view);
    object->OnRectChanged(m_view, old.left, old.top, old.right, old.bottom);
    Repaint(m_view, object);
  }
  manager->AddResizeObjUndo(OppositeMode(), m_objects, m_handle, -m_dx, -m_dy, m_inText);
  return true;
}

// ---- properties ----

void CUndoManager::AddObjPropUndo(int mode, const CObArray& objects) {
  std::unique_ptr<CUndoObjProp> record;
  try {
    record = std::make_unique<CUndoObjProp>(this);
    for (CBasicObj* object : objects) {
      if (object == nullptr) continue;
      auto snapshot = std::make_unique<CFieldSnapshot>();
      // An object that cannot be copied is left out altogether, which keeps one snapshot for each
      // listed object.
      if (!snapshot->Capture(object)) continue;
      record->AddObj(object);
      record->m_snapshots.push_back(std::move(snapshot));
    }
  } catch (const std::bad_alloc&) {
    return;  // the record and the copies made so far go with it
  }
  if (record->m_objects.empty()) return;
  record->TakePlaceOf(record->m_objects.back());
  File(std::move(record), mode);
}

bool CUndoObjProp::Apply(CUndoManager* manager) {
  if (!PrepareView()) return false;
  // Captures the present fields for the opposite direction. After Restore it would capture the
  // restored values, and a redo would change nothing.
  manager->AddObjPropUndo(OppositeMode(), m_objects);
  for (const auto& snapshot : m_snapshots) snapshot->Restore(m_view);
  return true;
}

void CUndoObjProp::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  // Adds the objects owned by the listed ones, because Restore works on those too. A listed object
  // is thus named twice.
  for (const auto& snapshot : m_snapshots) snapshot->ListObjects(named);
}

// ---- stacking order ----

void CUndoManager::AddZOrderUndo(int mode, const CObArray& objects, const CObArray& orderBefore,
                                 const CObArray& orderAfter) {
  if (objects.empty()) return;
  auto record = std::make_unique<CUndoZOrder>(this);
  for (CBasicObj* object : objects) record->AddObj(object);
  if (record->m_objects.empty()) return;
  record->m_container = nullptr;
  // The orders describe one page, so the page of the first object stands for the whole record.
  record->m_pageIndex = record->m_objects.front()->GetPageIndex();
  record->m_orderBefore = orderBefore;
  record->m_orderAfter = orderAfter;
  File(std::move(record), mode);
}

bool CUndoZOrder::Apply(CUndoManager* manager) {
  if (!PrepareView()) return false;
  // Both orders are passed on unswapped; undo applies the earlier one and redo the later one.
  manager->AddZOrderUndo(OppositeMode(), m_objects, m_orderBefore, m_orderAfter);
  CTablePage* page = PageAtAppending(m_view, m_pageIndex);
  if (page == nullptr) return false;
  const CObArray& order = m_inUndoList ? m_orderBefore : m_orderAfter;
  // A copy, since the page's own list shrinks while the objects are taken off; it also tells
  // onPage what was there before.
  const CObArray present(page->Objects().begin(), page->Objects().end());
  auto onPage = [&present](const CBasicObj* object) {
    return std::find(present.begin(), present.end(), object) != present.end();
  };
  // The page is emptied and filled again from the bottom up. With A, B, C present and a recorded
  // order of C, A, X, the loops add C and A, skip X and put B last, giving C, A, B.
  for (CBasicObj* object : present) page->RemoveObject(m_view, object, false);
  // Only the objects on the page are put in order: a recorded object off the page now (a group's member, a
  // removed object) is another record's to bring back.
  for (CBasicObj* object : order) {
    if (onPage(object)) page->AddObject(m_view, object, true);
  }
  // Objects the recorded order does not know stay on the page, on top.
  for (CBasicObj* object : present) {
    if (std::find(order.begin(), order.end(), object) == order.end()) page->AddObject(m_view, object, true);
  }
  Repaint(m_view, m_objects.front());
  return true;
}

// ---- lock state ----

void CUndoManager::AddLockObjUndo(int mode, const CObArray& objects) {
  if (objects.empty()) return;
  auto record = std::make_unique<CUndoLockObj>(this);
  for (CBasicObj* object : objects) {
    // Skipping a null object here skips its state as well, so both lists stay in step.
    if (object == nullptr) continue;
    record->AddObj(object);
    record->m_states.push_back(object->GetLock());
  }
  if (record->m_objects.empty()) return;
  record->TakePlaceOf(record->m_objects.back());
  File(std::move(record), mode);
}

bool CUndoLockObj::Apply(CUndoManager* manager) {
  if (!PrepareView()) return false;
  // Reads the present locks, so it has to run before the loop changes them.
  manager->AddLockObjUndo(OppositeMode(), m_objects);
  for (size_t i = 0; i < m_objects.size() && i < m_states.size(); ++i) {
    // Clearing first makes the result depend on the recorded state alone, not on the lock the
    // object has now.
    m_objects[i]->SetLock(CBasicObj::kClearLock);
    m_objects[i]->SetLock(m_states[i]);
    Repaint(m_view, m_objects[i]);
  }
  return true;
}

// ---- text wrapping ----

void CUndoManager::AddWrapModeUndo(int mode, CBasicObj* object) {
  // An object inside a container gets no record, as Apply finds its place by page index only.
  if (object == nullptr || object->GetParent() != nullptr) return;
  auto record = std::make_unique<CUndoWrapMode>(this);
  record->m_obj = object;
  record->m_roundType = object->GetWrapType();
  record->m_aboveText = object->IsAboveText();
  record->m_container = nullptr;
  record->m_pageIndex = object->GetPageIndex();
  File(std::move(record), mode);
}

bool CUndoWrapMode::PrepareView() {
  if (m_view == nullptr) return false;
  // The object is kept in m_obj and not in the base's list, so it is selected here directly,
  // replacing the present selection.
  m_view->SelectObj(nullptr, false);
  m_view->SelectObj(m_obj, true);
  CTablePage* page = PageAtAppending(m_view, m_pageIndex);
  if (page == nullptr) return false;
  m_view->SetCurPage(page, 0);
  return true;
}

bool CUndoWrapMode::Apply(CUndoManager* manager) {
  // Has to precede the changes below, as the creator reads the wrapping and the layer from the
  // object itself.
  manager->AddWrapModeUndo(OppositeMode(), m_obj);
  if (!PrepareView()) return false;
  m_obj->SetWrapType(m_roundType);
  if (m_aboveText) {
    m_obj->FloatAboveText();
  } else {
    m_obj->FloatBelowText();
  }
  if (CTablePage* page = m_view->GetCurPage()) page->InvalidateAll(m_view);
  return true;
}

// ---- sizes ----

void CUndoManager::AddObjSizeUndo(int mode, const CObArray& objects) {
  std::vector<CRect> rects;
  // A null object gets an empty rectangle as a placeholder to keep the lists equally long; the
  // other overload then drops both.
  for (const CBasicObj* object : objects) rects.push_back(object != nullptr ? object->GetRect() : CRect());
  AddObjSizeUndo(mode, objects, rects);
}

void CUndoManager::AddObjSizeUndo(int mode, const CObArray& objects, const std::vector<CRect>& rects) {
  // Lists of different length are refused as a whole, since rectangles could otherwise be paired
  // with the wrong objects.
  if (objects.empty() || rects.size() != objects.size()) return;
  auto record = std::make_unique<CUndoObjSize>(this);
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i] == nullptr) continue;
    record->AddObj(objects[i]);
    record->m_rects.push_back(rects[i]);
  }
  if (record->m_objects.empty()) return;
  record->TakePlaceOf(record->m_objects.front());
  File(std::move(record), mode);
}

bool CUndoObjSize::Apply(CUndoManager* manager) {
  if (!PrepareView()) return false;
  // Records the present rectangles, which the loop is about to overwrite.
  manager->AddObjSizeUndo(OppositeMode(), m_objects);
  for (size_t i = 0; i < m_objects.size() && i < m_rects.size(); ++i) {
    CBasicObj* object = m_objects[i];
    // Read before SetRectRaw, because OnRectChanged needs the rectangle the object is coming from.
    const CRect old = object->GetRect();
    Repaint(m_view, object);
    const CRect& r = m_rects[i];
    object->SetRectRaw(r.left, r.top, r.right, r.bottom);
    object->OnRectChanged(m_view, old.left, old.top, old.right, old.bottom);
    Repaint(m_view, object);
  }
  return true;
}

void CUndoWrapMode::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  // The base knows only its own list and container, so without this the ownership check would not
  // see the object.
  if (m_obj != nullptr) named.push_back(m_obj);
}

void CUndoZOrder::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  // Both orders count as named, including objects that have left the page since; each must then be
  // in the document or owned by another record.
  named.insert(named.end(), m_orderBefore.begin(), m_orderBefore.end());
  named.insert(named.end(), m_orderAfter.begin(), m_orderAfter.end());
}

}  // namespace pellon
