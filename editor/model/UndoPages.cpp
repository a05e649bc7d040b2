#include "editor/model/UndoPages.h"

#include <memory>

#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/EditView.h"

namespace pellon {

// ---- pages ----

void CUndoManager::AddPageUndo(int mode, CTablePage* page, int inserted, int index) {
  if (page == nullptr) return;
  auto record = std::make_unique<CUndoPage>(this);
  record->m_inserted = inserted;
  record->m_index = index;
  if (inserted == 0) record->m_page = page;
  File(std::move(record), mode);
}

CUndoPage::~CUndoPage() { delete m_page; }

bool CUndoPage::Apply(CUndoManager* manager) {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return false;
  m_view->SelectObj(nullptr, false);
  CTablePage* page = nullptr;
  CTablePage* shown = nullptr;
  if (m_inserted) {
    page = form->GetPage(m_index);
    if (page == nullptr) return true;
    shown = form->RemovePage(page, false);
    if (shown == nullptr) return true;  // the last page of a work form stays
    m_view->ForgetShownPage(page);
  } else {
    page = m_page;
    form->InsertPage(page, m_index);
    shown = page;
  }
  m_page = nullptr;
  manager->AddPageUndo(OppositeMode(), page, m_inserted ? 0 : 1, m_index);
  form->RenumberObjects();
  form->UpdatePageNumbers(m_view);
  m_view->SetCurPage(shown, 1);
  m_view->SetZoomMode(m_view->m_zoomMode, m_view->m_zoom);
  return true;
}

// ---- header and footer ----

void CUndoManager::AddHeadFootUndo(int mode, CBasicObj* object, int isHead, int inserted) {
  if (object == nullptr) return;
  auto record = std::make_unique<CUndoHeadFoot>(this);
  record->m_obj = object;
  record->m_isHead = isHead;
  record->m_inserted = inserted;
  record->m_container = nullptr;
  if (m_view != nullptr && m_view->GetCurWorkForm() != nullptr) {
    record->m_pageIndex = m_view->GetCurWorkForm()->GetPageIndex(m_view->GetCurPage());
  }
  File(std::move(record), mode);
}

CUndoHeadFoot::~CUndoHeadFoot() {
  if (m_inserted == 0) delete m_obj;
}

bool CUndoHeadFoot::PrepareView() {
  if (m_view != nullptr) m_view->SelectObj(nullptr, false);
  return true;
}

bool CUndoHeadFoot::Apply(CUndoManager* manager) {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr || m_obj == nullptr) return false;
  PrepareView();
  CBasicObj* object = m_obj;
  const int inserted = m_inserted;
  m_obj = nullptr;  // from here on the object belongs to the work form or to the opposite record
  manager->AddHeadFootUndo(OppositeMode(), object, m_isHead, inserted ? 0 : 1);
  if (inserted) {
    if (m_isHead) {
      form->SetPageHead(nullptr);
    } else {
      form->SetPageFoot(nullptr);
    }
  } else {
    if (m_isHead) {
      form->SetPageHead(object);
    } else {
      form->SetPageFoot(object);
    }
    m_view->SelectObj(object, false);
  }
  m_view->InvalidateWindowRect(m_view->GetClientRectPixels(), true);
  return true;
}

void CUndoPage::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_page != nullptr) owned.push_back(m_page);
}

void CUndoHeadFoot::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_obj == nullptr) return;
  if (m_inserted == 0) {
    owned.push_back(m_obj);
  } else {
    named.push_back(m_obj);
  }
}

}  // namespace pellon
