#pragma once
// The undo records that restore document objects as wholes: position, size, properties, stacking order, lock
// state, text wrapping, grouping and their presence on a page. The creators are members of CUndoManager.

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

// Objects put into the document (m_inserted 1) or taken out of it (0: the record owns them). Each object's
// place in its holder's list is kept so that putting it back restores the stacking order.
class CUndoInsertObj : public CUndoRecord {
 public:
  explicit CUndoInsertObj(CUndoManager* manager) : CUndoRecord(Kind::kInsertObjects, manager) {}
  ~CUndoInsertObj() override;
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  int m_inserted = 1;
  std::vector<int> m_places;  // index in the holder's list, one per object; -1 appends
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

// Full copies of the objects taken before a property change.
class CUndoObjProp : public CUndoRecord {
 public:
  explicit CUndoObjProp(CUndoManager* manager) : CUndoRecord(Kind::kObjectProperties, manager) {}
  ~CUndoObjProp() override;
  bool Apply(CUndoManager* manager) override;
  std::vector<CBasicObj*> m_copies;  // owned, one per object
};

// The complete object list of a page before and after a change of the stacking order.
class CUndoZOrder : public CUndoRecord {
 public:
  explicit CUndoZOrder(CUndoManager* manager) : CUndoRecord(Kind::kZOrder, manager) {}
  bool Apply(CUndoManager* manager) override;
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
  int m_roundType = 0;
  CBasicObj* m_obj = nullptr;
};

class CUndoObjSize : public CUndoRecord {
 public:
  explicit CUndoObjSize(CUndoManager* manager) : CUndoRecord(Kind::kObjectSizes, manager) {}
  bool Apply(CUndoManager* manager) override;
  std::vector<CRect> m_rects;
};

// A group made (m_grouped 1) or dissolved (0: the record owns the group object, not its members). The members
// lie at coordinates relative to the group's corner while grouped and at page coordinates otherwise.
class CUndoGroup : public CUndoRecord {
 public:
  explicit CUndoGroup(CUndoManager* manager) : CUndoRecord(Kind::kGroup, manager) {}
  ~CUndoGroup() override;
  bool Apply(CUndoManager* manager) override;
  int m_grouped = 1;
  CBasicObj* m_group = nullptr;
  CObArray m_members;
};

using CObjPropUndo = CUndoObjProp;
using CInsertObjUndo = CUndoInsertObj;

}  // namespace pellon
