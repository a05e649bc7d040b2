/*
 * Captures the page setup of a work form in an undo record and puts it back later. Apply first
 * files the present setup in the opposite mode, then overwrites the form, so undo and redo run
 * through the same code. The record holds its own copy of the background picture, which its
 * destructor deletes.
 */
#include "editor/drawing/UndoPageSetup.h"

#include <memory>

#include "editor/drawing/Image.h"
#include "editor/model/BasicObj.h"
#include "editor/model/EditView.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"

namespace pellon {

namespace {

// Sets the mode and factor the view already has. Apply calls it last, when the paper size and the
// layout are final.
void ReapplyZoom(CEditView* view) { view->SetZoomMode(view->m_zoomMode, view->m_zoom); }

// The caller owns the result. Null stands for no picture, and a clone that turns out not to be a
// CImage is deleted here instead of leaking.
CImage* CopyOf(const CImage* picture) {
  if (picture == nullptr) return nullptr;
  CBasicObj* copy = picture->Clone();
  auto* image = dynamic_cast<CImage*>(copy);
  if (image == nullptr) delete copy;
  return image;
}

}  // namespace

void AddPageSetupUndo(CUndoManager& manager, int mode) {
  CEditView* view = manager.GetView();
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return;
  auto record = std::make_unique<CUndoPageSetup>(&manager);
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
  record->m_background = CopyOf(BackgroundImageOf(*form));
  record->m_groundColor = form->m_groundColor;
  record->m_rowLine = form->m_rowLine;
  record->m_rowLineColor = form->m_rowLineColor;
  // A form with no text object at index 0 leaves both body fields at their default 0, and Apply
  // passes over them if there is still none.
  if (const CTextObj* body = form->FindTextObjByIndex(0)) {
    record->m_bodyRowLine = body->GetRowLine();
    record->m_bodyRowLineColor = body->GetRowLineColor();
  }
  record->m_pageNumStyle = form->m_pageNumStyle;
  record->m_pageNumLocate = form->m_pageNumLocate;
  record->m_startPageNum = form->m_startPageNum;
  record->m_firstPageNoNum = form->m_firstPageNoNum;
  record->m_showTotalPageNum = form->m_showTotalPageNum;
  manager.File(std::move(record), mode);
}

CUndoPageSetup::~CUndoPageSetup() { delete m_background; }

bool CUndoPageSetup::Apply(CUndoManager* manager) {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return false;
  // This must come before the first change below, because it reads the form as it stands. Any
  // later, and the opposite record would hold values already restored.
  AddPageSetupUndo(*manager, OppositeMode());
  form->SetPageSize(m_pageWidth, m_pageHeight);
  form->m_pageOrient = m_pageOrient;
  // The old margins are kept because SetMargins overwrites them and the contents must move by new
  // minus old. With a left margin going from 300 back to 200, the pages shift by -100. The new
  // value is read from the form, so the shift matches the margin it really holds.
  const int oldLeft = form->m_leftMargin;
  const int oldTop = form->m_topMargin;
  form->SetMargins(m_leftMargin, m_topMargin, m_rightMargin, m_bottomMargin);
  // The page contents moved with the margins; they move back with them.
  form->OffsetAllPages(form->m_leftMargin - oldLeft, form->m_topMargin - oldTop);
  form->m_headMargin = m_headMargin;
  form->m_footMargin = m_footMargin;
  form->m_columnCount = m_columnCount;
  form->m_columnGap = m_columnGap;
  form->m_columnLineType = m_columnLineType;
  form->m_columnLineWidth = m_columnLineWidth;
  form->m_columnLineColor = m_columnLineColor;
  form->m_columnOrient = m_columnOrient;
  // The form gets a fresh copy, since m_background is deleted together with this record.
  form->SetBackgroundObj(CopyOf(m_background));
  form->m_groundColor = m_groundColor;
  form->m_rowLine = m_rowLine;
  form->m_rowLineColor = m_rowLineColor;
  if (CTextObj* body = form->FindTextObjByIndex(0)) body->SetRowLine(m_bodyRowLine, m_bodyRowLineColor);
  form->m_pageNumStyle = m_pageNumStyle;
  form->m_pageNumLocate = m_pageNumLocate;
  form->m_startPageNum = m_startPageNum;
  form->m_firstPageNoNum = m_firstPageNoNum;
  form->m_showTotalPageNum = m_showTotalPageNum;
  // Numbering and layout are refreshed only after all fields are back, so that neither runs on a
  // mix of old and new settings.
  form->UpdatePageNumbers(m_view);
  form->RelayoutPages(m_view);
  ReapplyZoom(m_view);
  return true;
}

}  // namespace pellon
