/*
 * Records and reverses changes to a work form's pages, its header and footer, and its page setup.
 * Each creator stores what is needed to go back and passes the record to File. Each Apply changes
 * the current work form and files the opposite record through the same creator, so a step can be
 * taken back and forth. A page, header or footer outside the work form belongs to a record, so
 * Apply has to clear its own pointer before the record is destroyed.
 */
#include "editor/view/UndoPages.h"

#include <memory>

#include "editor/drawing/Image.h"
#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"

namespace pellon {

namespace {

// Sets the mode and zoom the view already has, so neither value changes; the callers do this last,
// once the pages are in their new state.
void ReapplyZoom(CEditView* view) { view->SetZoomMode(view->m_zoomMode, view->m_zoom); }

// The caller owns the result. Clone returns the base type, so a copy that turns out not to be a
// CImage is deleted and null is returned.
CImage* CopyOf(const CImage* picture) {
  if (picture == nullptr) return nullptr;
  CBasicObj* copy = picture->Clone();
  auto* image = dynamic_cast<CImage*>(copy);
  if (image == nullptr) delete copy;
  return image;
}

}  // namespace

// ---- pages ----

void CUndoManager::AddPageUndo(int mode, CTablePage* page, int inserted, int index) {
  if (page == nullptr) return;
  auto record = std::make_unique<CUndoPage>(this);
  record->m_inserted = inserted;
  record->m_index = index;
  // Only a page taken out is stored. For an inserted page the index is enough, and m_page stays
  // null so that the destructor can't delete a page still in use.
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
    // The page object has to survive its removal, because it is handed to the opposite record
    // below. A null result ends the step before anything is filed.
    shown = form->RemovePage(page, false);
    if (shown == nullptr) return true;  // the last page of a work form stays
    m_view->ForgetShownPage(page);
  } else {
    page = m_page;
    form->InsertPage(page, m_index);
    shown = page;
  }
  // The page now belongs to the form or to the opposite record, so this record's destructor must
  // not delete it.
  m_page = nullptr;
  // Undoing an insertion at index 2 removes that page and files a record with inserted 0 and index
  // 2, which owns the page; applying that one inserts it at 2 again and files inserted 1.
  manager->AddPageUndo(OppositeMode(), page, m_inserted ? 0 : 1, m_index);
  form->RenumberObjects();
  form->UpdatePageNumbers(m_view);
  m_view->SetCurPage(shown, 1);
  ReapplyZoom(m_view);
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
  // An object that was set is still used by the work form; only a removed one is freed here. After
  // Apply the pointer is null and the delete does nothing.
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

// ---- page setup ----

void CUndoManager::AddPageSetupUndo(int mode) {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return;
  auto record = std::make_unique<CUndoPageSetup>(this);
  const CSize size = form->GetPageSize();
  record->m_pageWidth = size.cx;
  record->m_pageHeight = size.cy;
  record->m_pageOrient = form->m_pageOrient;
  record->m_leftMargin = form->m_leftMargin;
  record->m_topMargin = form->m_topMargin;
  record->m_rightMargin = form->m_rightMargin;
  record->m_bottomMargin = form->m_bottomMargin;
  record->m_headMargin = form->m_headMargin;
  record->m_footMargin = form->m_footMargin;
  record->m_columnCount = form->m_columnCount;
  record->m_columnGap = form->m_columnGap;
  record->m_columnLineType = form->m_columnLineType;
  record->m_columnLineWidth = form->m_columnLineWidth;
  record->m_columnLineColor = form->m_columnLineColor;
  record->m_columnOrient = form->m_columnOrient;
  // The record keeps its own copy, so it doesn't depend on how long the form's picture lives.
  record->m_background = CopyOf(form->GetBackgroundObj());
  record->m_groundColor = form->m_groundColor;
  File(std::move(record), mode);
}

CUndoPageSetup::~CUndoPageSetup() { delete m_background; }

bool CUndoPageSetup::Apply(CUndoManager* manager) {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return false;
  // This must come before the setters: the creator reads the form's live values, and after them it
  // would store the setup being restored, leaving nothing to go back to.
  manager->AddPageSetupUndo(OppositeMode());
  form->SetPageSize(m_pageWidth, m_pageHeight);
  form->m_pageOrient = m_pageOrient;
  form->SetMargins(m_leftMargin, m_topMargin, m_rightMargin, m_bottomMargin);
  form->m_headMargin = m_headMargin;
  form->m_footMargin = m_footMargin;
  form->m_columnCount = m_columnCount;
  form->m_columnGap = m_columnGap;
  form->m_columnLineType = m_columnLineType;
  form->m_columnLineWidth = m_columnLineWidth;
  form->m_columnLineColor = m_columnLineColor;
  form->m_columnOrient = m_columnOrient;
  // The form gets a second copy, because the destructor still deletes m_background.
  form->SetBackgroundObj(CopyOf(m_background));
  form->m_groundColor = m_groundColor;
  form->UpdatePageNumbers(m_view);
  // The layout runs only when paper, margins and columns are all restored.
  form->RelayoutPages(m_view);
  ReapplyZoom(m_view);
  return true;
}

}  // namespace pellon
