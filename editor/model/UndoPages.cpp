#include "editor/model/UndoPages.h"

#include <algorithm>
#include <memory>

#include "editor/model/BasicObj.h"
#include "editor/model/BodyTextService.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/EditView.h"

namespace pellon {

// ---- pages ----

void CUndoManager::AddPageUndo(int mode, CTablePage* page, int inserted, int index, bool bodyFlows) {
  if (page == nullptr) return;
  auto record = std::make_unique<CUndoPage>(this);
  record->m_inserted = inserted;
  record->m_index = index;
  record->m_bodyFlows = bodyFlows;
  if (inserted == 0) record->m_page = page;
  File(std::move(record), mode);
}

CUndoPage::~CUndoPage() { delete m_page; }

namespace {

// The rows of a page's body text objects, taken out of them in order.
std::vector<CTextRow*> TakeBodyRows(CTablePage& page) {
  std::vector<CTextRow*> rows;
  for (CTextObj* body : page.BodyObjs()) {
    std::vector<CTextRow*> taken;
    BodyText().TakeAllRows(*body, taken);
    rows.insert(rows.end(), taken.begin(), taken.end());
  }
  return rows;
}

// Rows of the body text that had flowed onto a page taken away go on in the flow: at the head of the body text
// object that now has the page's first index, else (the page was the last) after the text of the one before it.
// Without either they stay with the page.
void GiveBackBodyRows(CEditView* view, CWorkForm& form, CTablePage& page, int index, std::vector<CTextRow*>& rows) {
  if (rows.empty() || index < 0) return;
  if (CTextObj* next = form.FindTextObjByIndex(index)) {
    BodyText().TakeRowsAtHead(*next, rows);
    BodyText().Relayout(*next, view);
    return;
  }
  if (CTextObj* before = form.FindTextObjByIndex(index - 1)) {
    std::vector<CTextRow*> all;
    BodyText().TakeAllRows(*before, all);
    all.insert(all.end(), rows.begin(), rows.end());
    rows.clear();
    BodyText().TakeRowsAtHead(*before, all);
    BodyText().Relayout(*before, view);
    return;
  }
  if (!page.BodyObjs().empty()) BodyText().TakeRowsAtHead(*page.BodyObjs().front(), rows);
}

}  // namespace

bool CUndoPage::Apply(CUndoManager* manager) {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return false;
  m_view->SelectObj(nullptr, false);
  CTablePage* page = nullptr;
  CTablePage* shown = nullptr;
  if (m_inserted) {
    page = form->GetPage(m_index);
    if (page == nullptr || form->GetPageCount() <= 1) return true;  // the last page of a work form stays
    std::vector<CTextRow*> flowed;
    if (m_bodyFlows) flowed = TakeBodyRows(*page);
    const int firstBody = page->BodyObjs().empty() ? -1 : BodyText().GetObjIndex(*page->BodyObjs().front());
    shown = form->RemovePage(page, false);
    m_view->ForgetShownPage(page);
    form->RenumberObjects();
    GiveBackBodyRows(m_view, *form, *page, firstBody, flowed);
  } else {
    page = m_page;
    form->InsertPage(page, m_index);
    shown = page;
    // The body text flows through a page with objects again from the page before it, as when it was pasted (an
    // empty page was inserted without a layout).
    if (m_bodyFlows && !page->Objects().empty()) {
      form->RenumberObjects();
      if (CTablePage* before = form->GetPage(m_index - 1)) before->InvalidateAll(m_view);
      // A last page that holds neither text nor objects is dropped by that layout (and deleted): the page is
      // gone as before and nothing is left to undo.
      if (form->GetPage(m_index) != page) {
        m_page = nullptr;
        form->UpdatePageNumbers(m_view);
        m_view->SetCurPage(form->GetPage(std::min(m_index, form->GetPageCount()) - 1), 1);
        m_view->SetZoomMode(m_view->m_zoomMode, m_view->m_zoom);
        return true;
      }
    }
  }
  m_page = nullptr;
  manager->AddPageUndo(OppositeMode(), page, m_inserted ? 0 : 1, m_index, m_bodyFlows);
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
