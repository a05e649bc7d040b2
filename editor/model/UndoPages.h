#pragma once
// The undo records that restore whole pages of a work form and its page header and footer. The creators are
// members of CUndoManager. The page setup is recorded in editor/drawing/UndoPageSetup.h.

#include "editor/model/UndoManager.h"

namespace pellon {

// A page put into the work form (m_inserted 1) or taken out of it (0: the record owns the page).
class CUndoPage : public CUndoRecord {
 public:
  explicit CUndoPage(CUndoManager* manager) : CUndoRecord(Kind::kPage, manager) {}
  ~CUndoPage() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  CTablePage* m_page = nullptr;
  int m_inserted = 1;
  int m_index = 0;
  bool m_bodyFlows = false;  // the page's body text belongs to the flow (see CUndoManager::AddPageUndo)
};

// A header or footer set (m_inserted 1) or removed (0: the record owns the object).
class CUndoHeadFoot : public CUndoRecord {
 public:
  explicit CUndoHeadFoot(CUndoManager* manager) : CUndoRecord(Kind::kHeadFoot, manager) {}
  ~CUndoHeadFoot() override;
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_isHead = 1;
  CBasicObj* m_obj = nullptr;
  int m_inserted = 1;
};

}  // namespace pellon
