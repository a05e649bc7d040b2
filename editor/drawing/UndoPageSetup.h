#pragma once
// The undo record of the page setup of a work form. It lives with the drawing because the setup holds the page
// background picture.

#include "editor/model/UndoManager.h"

namespace pellon {

class CImage;

// The page setup of the work form: paper, margins, header and footer distances, columns, background picture
// (an owned copy), ground colour, the row lines of the body text and the page numbers. Undoing a margin change
// also moves the page contents back by the change of the left and top margins.
class CUndoPageSetup : public CUndoRecord {
 public:
  explicit CUndoPageSetup(CUndoManager* manager) : CUndoRecord(Kind::kPageSetup, manager) {}
  ~CUndoPageSetup() override;
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
  int m_pageWidth = 0;
  int m_pageHeight = 0;
  int m_pageOrient = 0;
  int m_leftMargin = 0;
  int m_topMargin = 0;
  int m_rightMargin = 0;
  int m_bottomMargin = 0;
  int m_headMargin = 0;
  int m_footMargin = 0;
  int m_columnCount = 0;
  int m_columnGap = 0;
  int m_columnLineType = 0;
  int m_columnLineWidth = 0;
  COLORREF m_columnLineColor = 0;
  int m_columnOrient = 0;
  CImage* m_background = nullptr;  // owned copy
  COLORREF m_groundColor = 0;
  int m_rowLine = 0;
  COLORREF m_rowLineColor = 0;
  int m_bodyRowLine = 0;  // those of the first body text object, when it has one
  COLORREF m_bodyRowLineColor = 0;
  int m_pageNumStyle = 0;
  int m_pageNumLocate = 0;
  int m_startPageNum = 0;
  int m_firstPageNoNum = 0;
  int m_showTotalPageNum = 0;
};

// Records the page setup of the view's work form.
void AddPageSetupUndo(CUndoManager& manager, int mode);

}  // namespace pellon
