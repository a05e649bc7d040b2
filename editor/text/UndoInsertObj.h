#pragma once
// The undo record of objects put into the document or taken out of it. It lives with the text because page
// headers and footers, which it leaves out, are text frames.

#include <vector>

#include "editor/model/UndoManager.h"

namespace pellon {

// Objects put into the document (m_inserted 1) or taken out of it (0: the record owns them). Each object's
// place in its holder's list is kept so that putting it back restores the stacking order.
class CUndoInsertObj : public CUndoRecord {
 public:
  explicit CUndoInsertObj(CUndoManager* manager) : CUndoRecord(Kind::kInsertObjects, manager) {}
  ~CUndoInsertObj() override;
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_inserted = 1;
  std::vector<int> m_places;  // index in the holder's list, one per object; -1 appends
};

using CInsertObjUndo = CUndoInsertObj;

// Records objects put into the document (inserted 1: applying takes them out) or taken out of it (0: the record
// owns them until applying puts them back). Page headers and footers are not recorded.
void AddInsertObjUndo(CUndoManager& manager, int mode, const CObArray& objects, int inserted);

}  // namespace pellon
