#pragma once
// The undo record of objects grouped or a group dissolved.

#include <vector>

#include "editor/model/UndoManager.h"

namespace pellon {

// A group made (m_grouped 1) or dissolved (0: the record owns the group object, not its members). The members
// lie at coordinates relative to the group's corner while grouped and at page coordinates otherwise.
class CUndoGroup : public CUndoRecord {
 public:
  explicit CUndoGroup(CUndoManager* manager) : CUndoRecord(Kind::kGroup, manager) {}
  ~CUndoGroup() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_grouped = 1;
  CBasicObj* m_group = nullptr;
  CObArray m_members;
  // With grouped 1: the lock states the members had before the group took them (grouping unlocks them); the
  // group dissolved gives them back.
  std::vector<int> m_locks;
};

// Records a group made (grouped 1) or dissolved (0: the record owns the group object until applying rebuilds it).
// locks: with grouped 1, the members' lock states before they were grouped (one per member), else empty.
void AddGroupUndo(CUndoManager& manager, int mode, CBasicObj* group, const CObArray& members, int grouped,
                  std::vector<int> locks = {});

}  // namespace pellon
