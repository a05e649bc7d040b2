/*
 * Builds undo records and files them into two bounded lists. Each creator fills one record from
 * its arguments and hands it to Add, which picks the list by mode and trims it, so the oldest
 * record is at the front and the newest at the back. The lists own their records, and the
 * destructors free the copies and rows a record owns, so trimming or clearing a list releases that
 * data too.
 */
#include "editor/view/UndoManager.h"

#include "editor/model/BasicObj.h"
#include "platform/archive/RuntimeClass.h"
#include "platform/win/Profile.h"

namespace pellon {

CObjPropUndo::~CObjPropUndo() {
  for (auto& [object, copy] : m_copies) delete copy;
}

CTextObjUndo::~CTextObjUndo() { delete m_state; }

CTextEditUndo::~CTextEditUndo() {
  for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) delete *it;
}

CUndoManager::CUndoManager() {
  SetDepth(platform::ApplicationProfile().GetProfileInt("Settings", "MaxUndoTimes", kDefaultDepth));
}

CUndoManager::~CUndoManager() = default;

void CUndoManager::SetDepth(int depth) {
  // The depth is at least 1; with 0, Trim would drop a record right after Add had pushed it.
  m_depth = depth < 1 ? 1 : depth;
  Trim(m_undo);
  Trim(m_redo);
}

void CUndoManager::Trim(std::deque<std::unique_ptr<CUndoRecord>>& list) {
  while (static_cast<int>(list.size()) > m_depth) list.pop_front();
}

void CUndoManager::Add(std::unique_ptr<CUndoRecord> record, int mode) {
  if (mode == 0) {
    m_redo.push_back(std::move(record));
    Trim(m_redo);
    return;
  }
  m_undo.push_back(std::move(record));
  Trim(m_undo);
  // Any mode other than 0 files into the undo list, but only 2 drops the redo steps.
  if (mode == 2) ClearRedoList();
}

void CUndoManager::AddObjPropUndo(const CObArray& objects, int mode) {
  auto record = std::make_unique<CObjPropUndo>();
  for (CBasicObj* object : objects) {
    if (object == nullptr) continue;
    // Null entries are skipped, so m_copies can be shorter than the list; each copy is therefore
    // paired with its object.
    record->m_copies.emplace_back(object, object->Clone());
  }
  Add(std::move(record), mode);
}

void CUndoManager::AddInsertObjUndo(int mode, const CObArray& objects, int flag) {
  if (objects.empty()) return;
  auto record = std::make_unique<CInsertObjUndo>();
  record->m_objects = objects;
  record->m_flag = flag;
  Add(std::move(record), mode);
}

void CUndoManager::AddTextObjUndo(int mode, CBasicObj* object) {
  // The text object class is looked up by name: it lives above the view in the text subsystem.
  const platform::RuntimeClass* textClass = platform::RuntimeClass::FromName("CTextObj");
  if (object == nullptr || textClass == nullptr || !object->IsKindOf(textClass)) return;
  auto record = std::make_unique<CTextObjUndo>();
  record->m_object = object;
  record->m_state = object->Clone();
  Add(std::move(record), mode);
}

void CUndoManager::AddTextEditUndo(int mode, int startOffset, int endOffset, int caretOffset, CObArray& rows) {
  if (startOffset == endOffset && rows.empty()) return;
  auto record = std::make_unique<CTextEditUndo>();
  record->m_start = startOffset;
  record->m_end = endOffset;
  record->m_caret = caretOffset;
  // The new record's row list is still empty, so the swap both transfers the rows and leaves the
  // caller with none to free.
  record->m_rows.swap(rows);
  Add(std::move(record), mode);
}

void CUndoManager::AddTypingUndo(int mode, int newStart, int newEnd, int oldStart) {
  auto record = std::make_unique<CTypingUndo>();
  record->m_newStart = newStart;
  record->m_newEnd = newEnd;
  record->m_oldStart = oldStart;
  Add(std::move(record), mode);
}

void CUndoManager::ClearUndoList() { m_undo.clear(); }
void CUndoManager::ClearRedoList() { m_redo.clear(); }

}  // namespace pellon
