#pragma once
// The undo records that restore whole pages of a work form, its page header and footer, and its page setup.
// The creators are members of CUndoManager.

#include "editor/model/UndoManager.h"

namespace pellon {

class CImage;

// A page put into the work form (m_inserted 1) or taken out of it (0: the record owns the page).
class CUndoPage : public CUndoRecord {
 public:
  explicit CUndoPage(CUndoManager* manager) : CUndoRecord(Kind::kPage, manager) {}
  ~CUndoPage() override;
  bool Apply(CUndoManager* manager) override;
  CTablePage* m_page = nullptr;
  int m_inserted = 1;
  int m_index = 0;
};

// A header or footer set (m_inserted 1) or removed (0: the record owns the object).
class CUndoHeadFoot : public CUndoRecord {
 public:
  explicit CUndoHeadFoot(CUndoManager* manager) : CUndoRecord(Kind::kHeadFoot, manager) {}
  ~CUndoHeadFoot() override;
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  int m_isHead = 1;
  CBasicObj* m_obj = nullptr;
  int m_inserted = 1;
};

// The page setup of the work form: paper, margins, header and footer distances, columns, background picture
// (an owned copy) and ground colour.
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
};

}  // namespace pellon
