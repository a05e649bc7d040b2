#pragma once
// The undo record of an object anchored in the body text (it then travels in the text as a run of its own) or
// released from it onto a page.

#include "editor/model/UndoManager.h"

namespace pellon {

class CUndoFollowObj : public CUndoRecord {
 public:
  explicit CUndoFollowObj(CUndoManager* manager) : CUndoRecord(Kind::kFollowObj, manager) {}
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_offset = 0;  // body text offset of the object's place
  CRect m_rect;      // the object's bounding rectangle on the page
  CBasicObj* m_obj = nullptr;
  int m_follows = 1;  // 1: the operation anchored the object; 0: it released it
};

// Records an object anchored in the body text at an offset (follows 1) or released from it onto the page at
// pageIndex with its bounding rectangle (follows 0).
void AddFollowObjUndo(CUndoManager& manager, int mode, CBasicObj* object, int offset, int left, int top,
                      int right, int bottom, int follows, int pageIndex);

}  // namespace pellon
