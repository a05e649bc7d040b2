#pragma once
// The undo records that restore document objects as wholes: position, size, properties, stacking order, lock
// state and text wrapping. The creators are members of CUndoManager. Insertions and removals are recorded in
// editor/text/UndoInsertObj.h, groups in editor/drawing/UndoGroup.h.

#include <memory>
#include <string>
#include <vector>

#include "editor/model/UndoManager.h"

namespace pellon {

// The offsets the objects were moved by, one per object.
class CUndoObjPos : public CUndoRecord {
 public:
  explicit CUndoObjPos(CUndoManager* manager) : CUndoRecord(Kind::kObjectPositions, manager) {}
  bool Apply(CUndoManager* manager) override;
  std::vector<CSize> m_offsets;
};

// A move of the objects, possibly onto another page; (dx, dy) restores the old place.
class CUndoMoveObj : public CUndoRecord {
 public:
  explicit CUndoMoveObj(CUndoManager* manager) : CUndoRecord(Kind::kMoveObjects, manager) {}
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  int m_dx = 0;
  int m_dy = 0;
  int m_fromPage = 0;
  int m_toPage = 0;
};

// A resize by a selection handle; (dx, dy) is the handle movement that restores the old size.
class CUndoResizeObj : public CUndoRecord {
 public:
  explicit CUndoResizeObj(CUndoManager* manager) : CUndoRecord(Kind::kResizeObjects, manager) {}
  bool Apply(CUndoManager* manager) override;
  int m_handle = 0;
  int m_dx = 0;
  int m_dy = 0;
  bool m_inText = false;
};

// The fields of the objects, and of everything they own, taken before a property change; applying copies them
// back into the same objects.
class CUndoObjProp : public CUndoRecord {
 public:
  explicit CUndoObjProp(CUndoManager* manager) : CUndoRecord(Kind::kObjectProperties, manager) {}
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  std::vector<std::unique_ptr<CFieldSnapshot>> m_snapshots;  // one per object
};

// The complete object list of a page before and after a change of the stacking order.
class CUndoZOrder : public CUndoRecord {
 public:
  explicit CUndoZOrder(CUndoManager* manager) : CUndoRecord(Kind::kZOrder, manager) {}
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  CObArray m_orderBefore;
  CObArray m_orderAfter;
};

class CUndoLockObj : public CUndoRecord {
 public:
  explicit CUndoLockObj(CUndoManager* manager) : CUndoRecord(Kind::kLock, manager) {}
  bool Apply(CUndoManager* manager) override;
  std::vector<int> m_states;
};

class CUndoWrapMode : public CUndoRecord {
 public:
  explicit CUndoWrapMode(CUndoManager* manager) : CUndoRecord(Kind::kWrapMode, manager) {}
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_roundType = 0;
  bool m_aboveText = true;  // the layer, kept with the wrapping: floating above or below the text
  CBasicObj* m_obj = nullptr;
};

class CUndoObjSize : public CUndoRecord {
 public:
  explicit CUndoObjSize(CUndoManager* manager) : CUndoRecord(Kind::kObjectSizes, manager) {}
  bool Apply(CUndoManager* manager) override;
  std::vector<CRect> m_rects;
};

using CObjPropUndo = CUndoObjProp;

}  // namespace pellon
