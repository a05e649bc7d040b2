#pragma once
// CUndoManager: the undo and redo lists of a view, as far as the document model records into them.
//
// Every record creator takes a mode: 0 appends the record to the redo list, 1 to the undo list, 2 to the undo
// list and empties the redo list. Beyond the depth (the profile value "Settings"/"MaxUndoTimes", 30 when unset)
// the oldest records are dropped. Undoing and redoing the records comes with the view's undo commands.

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "editor/model/Types.h"

namespace pellon {

// One undo or redo step.
class CUndoRecord {
 public:
  enum class Kind { kObjectProperties, kInsertObjects, kTextObject, kTextEdit, kTyping };
  explicit CUndoRecord(Kind kind) : m_kind(kind) {}
  virtual ~CUndoRecord() = default;
  Kind GetKind() const { return m_kind; }

 private:
  Kind m_kind;
};

// Copies of objects taken before a property change, each with the object it was taken from.
class CObjPropUndo : public CUndoRecord {
 public:
  CObjPropUndo() : CUndoRecord(Kind::kObjectProperties) {}
  ~CObjPropUndo() override;
  std::vector<std::pair<CBasicObj*, CBasicObj*>> m_copies;  // (object, owned copy)
};

// Objects inserted or removed; the flag says which for header and footer children (1 pasted, 0 removed).
class CInsertObjUndo : public CUndoRecord {
 public:
  CInsertObjUndo() : CUndoRecord(Kind::kInsertObjects) {}
  CObArray m_objects;
  int m_flag = 0;
};

// The whole state of a text object (a copy of it) before an edit.
class CTextObjUndo : public CUndoRecord {
 public:
  CTextObjUndo() : CUndoRecord(Kind::kTextObject) {}
  ~CTextObjUndo() override;
  CBasicObj* m_object = nullptr;
  CBasicObj* m_state = nullptr;  // owned copy
};

// A change of the body text: undoing removes the text between the two body offsets and puts the rows back at
// the caret offset (-1: none).
class CTextEditUndo : public CUndoRecord {
 public:
  CTextEditUndo() : CUndoRecord(Kind::kTextEdit) {}
  ~CTextEditUndo() override;
  int m_start = 0;
  int m_end = 0;
  int m_caret = -1;
  CObArray m_rows;  // owned text rows
};

// Text moved by dragging: undoing moves the text between the new offsets back to the old start.
class CTypingUndo : public CUndoRecord {
 public:
  CTypingUndo() : CUndoRecord(Kind::kTyping) {}
  int m_newStart = 0;
  int m_newEnd = 0;
  int m_oldStart = 0;
};

class CUndoManager {
 public:
  static constexpr int kDefaultDepth = 30;

  CUndoManager();
  ~CUndoManager();
  CUndoManager(const CUndoManager&) = delete;
  CUndoManager& operator=(const CUndoManager&) = delete;

  int GetDepth() const { return m_depth; }
  void SetDepth(int depth);

  // Records copies (Clone) of the listed objects before a property change.
  void AddObjPropUndo(const CObArray& objects, int mode);
  // Records inserted or removed objects; an empty list records nothing.
  void AddInsertObjUndo(int mode, const CObArray& objects, int flag);
  // Records the state of a text object; nothing when the object is not a text object.
  void AddTextObjUndo(int mode, CBasicObj* object);
  // Records a body text edit; takes the rows over and empties the list. A record with an empty range and no
  // rows is discarded.
  void AddTextEditUndo(int mode, int startOffset, int endOffset, int caretOffset, CObArray& rows);
  void AddTypingUndo(int mode, int newStart, int newEnd, int oldStart);

  void ClearUndoList();
  void ClearRedoList();
  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
  // The newest record of each list; null when the list is empty.
  const CUndoRecord* PeekUndo() const { return m_undo.empty() ? nullptr : m_undo.back().get(); }
  const CUndoRecord* PeekRedo() const { return m_redo.empty() ? nullptr : m_redo.back().get(); }

 private:
  void Add(std::unique_ptr<CUndoRecord> record, int mode);
  void Trim(std::deque<std::unique_ptr<CUndoRecord>>& list);

  int m_depth = kDefaultDepth;
  std::deque<std::unique_ptr<CUndoRecord>> m_undo;
  std::deque<std::unique_ptr<CUndoRecord>> m_redo;
};

}  // namespace pellon
