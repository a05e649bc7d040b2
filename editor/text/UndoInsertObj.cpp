#include "editor/text/UndoInsertObj.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <list>
#include <memory>

#include "editor/model/BasicObj.h"
#include "editor/model/EditView.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/PageHeadFoot.h"

namespace pellon {

namespace {

int IndexIn(const std::list<CBasicObj*>& objects, const CBasicObj* object) {
  const auto it = std::find(objects.begin(), objects.end(), object);
  return it == objects.end() ? -1 : static_cast<int>(std::distance(objects.begin(), it));
}

// Puts an object back onto a page at an index of its object list (-1 or beyond the end: appended).
void PutOnPageAt(CEditView* view, CTablePage* page, CBasicObj* object, int index) {
  CObArray after;
  if (index >= 0) {
    int i = 0;
    for (CBasicObj* other : page->Objects()) {
      if (i++ >= index) after.push_back(other);
    }
  }
  for (CBasicObj* other : after) page->RemoveObject(view, other, false);
  page->AddObject(view, object, true);
  for (CBasicObj* other : after) page->AddObject(view, other, true);
}

}  // namespace

void AddInsertObjUndo(CUndoManager& manager, int mode, const CObArray& objects, int inserted) {
  CEditView* view = manager.GetView();
  auto record = std::make_unique<CUndoInsertObj>(&manager);
  record->m_inserted = inserted;
  for (CBasicObj* object : objects) {
    if (object == nullptr || dynamic_cast<CPageHeadFoot*>(object) != nullptr) continue;
    record->AddObj(object);
    // Where the object lies in its holder now: for a removal, the place it is about to leave.
    int place = -1;
    if (object->GetParent() == nullptr && inserted == 0 && view != nullptr && view->GetCurWorkForm() != nullptr) {
      if (CTablePage* page = view->GetCurWorkForm()->GetPage(object->GetPageIndex())) {
        place = IndexIn(page->Objects(), object);
      }
    } else if (object->GetParent() != nullptr && inserted == 0) {
      place = object->GetParent()->IndexOfChild(object);
    }
    record->m_places.push_back(place);
  }
  if (record->m_objects.empty()) return;
  record->TakePlaceOf(record->m_objects.back());
  manager.File(std::move(record), mode);
}

CUndoInsertObj::~CUndoInsertObj() {
  if (m_inserted == 0 && m_view != nullptr && m_view->GetDocument() != nullptr) {
    for (CBasicObj* object : m_objects) delete object;
  }
  m_objects.clear();
}

bool CUndoInsertObj::PrepareView() {
  if (m_view == nullptr) return false;
  m_view->SelectObj(nullptr, false);
  if (m_container == nullptr) {
    CTablePage* page = PageAtAppending(m_view, m_pageIndex);
    if (page == nullptr) return false;
    m_view->SetCurPage(page, 0);
  }
  return true;
}

bool CUndoInsertObj::Apply(CUndoManager* manager) {
  const int pages = PageCountOf(m_view);
  if (!PrepareView()) return false;
  CTablePage* page = m_container == nullptr ? PageAtAppending(m_view, m_pageIndex) : nullptr;
  if (m_container == nullptr && page == nullptr) return false;
  if (m_inserted) {
    // The opposite record takes the objects over once they are out of the document; it reads their places
    // before they leave.
    AddInsertObjUndo(*manager, OppositeMode(), m_objects, 0);
    for (CBasicObj* object : m_objects) {
      Repaint(m_view, object);
      if (page != nullptr) {
        page->RemoveObject(m_view, object, false);
      } else {
        m_container->RemoveChild(m_view, object, false);
      }
    }
  } else {
    // Back to their places from the lowest up (the selection may have listed them in any order): each place
    // then counts the objects below it that are back already; objects without a place go on top.
    std::vector<size_t> order(m_objects.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto placeOf = [this](size_t i) {
      const int place = i < m_places.size() ? m_places[i] : -1;
      return place < 0 ? INT_MAX : place;
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return placeOf(a) < placeOf(b); });
    for (size_t i : order) {
      CBasicObj* object = m_objects[i];
      const int place = i < m_places.size() ? m_places[i] : -1;
      if (page != nullptr) {
        PutOnPageAt(m_view, page, object, place);
      } else {
        m_container->AddChildAt(object, place);
      }
      Repaint(m_view, object);
    }
    // Selected once they are back: out of the document they may still name a page that is gone.
    for (CBasicObj* object : m_objects) m_view->SelectObj(object, true);
    AddInsertObjUndo(*manager, OppositeMode(), m_objects, 1);
  }
  m_objects.clear();  // the objects now belong to the document or to the opposite record
  ReapplyZoomIfPagesChanged(m_view, pages);
  return true;
}

void CUndoInsertObj::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  if (m_inserted == 0) {
    owned.insert(owned.end(), m_objects.begin(), m_objects.end());
  } else {
    named.insert(named.end(), m_objects.begin(), m_objects.end());
  }
  if (m_container != nullptr) named.push_back(m_container);
}

}  // namespace pellon
