#pragma once
// The text records: the state of a free-standing text object, and edits and moves of the body text addressed by
// character offsets over all body text objects of the work form.

#include "editor/model/UndoManager.h"

namespace pellon {

// The fields and text of a free-standing text object, and the fields of the objects it holds, before an edit,
// with its caret and selection anchor when it was being edited. Applying copies them back into the same
// objects.
class CTextObjUndo : public CUndoRecord {
 public:
  explicit CTextObjUndo(CUndoManager* manager = nullptr) : CUndoRecord(Kind::kTextObject, manager) {}
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  CBasicObj* m_object = nullptr;
  CFieldSnapshot m_state;
  int m_anchor[3] = {-1, -1, -1};  // row, run, character
  int m_caretPos[3] = {-1, -1, -1};
};

// A change of the body text: applying removes the text between the two body offsets (what the operation
// inserted) and puts the removed rows back at the reinsert offset (-1: none).
class CTextEditUndo : public CUndoRecord {
 public:
  explicit CTextEditUndo(CUndoManager* manager = nullptr) : CUndoRecord(Kind::kTextEdit, manager) {}
  ~CTextEditUndo() override;
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
  int m_start = 0;
  int m_end = 0;
  int m_caret = -1;  // reinsert offset
  CObArray m_rows;   // owned text rows
};

// Body text moved by dragging: applying moves the text between the new offsets back to the old start.
class CTypingUndo : public CUndoRecord {
 public:
  explicit CTypingUndo(CUndoManager* manager = nullptr) : CUndoRecord(Kind::kTyping, manager) {}
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
  int m_newStart = 0;
  int m_newEnd = 0;
  int m_oldStart = 0;
};

using CUndoTextObj = CTextObjUndo;
using CUndoTextEdit = CTextEditUndo;
using CUndoTextMove = CTypingUndo;

// Records the state of a free-standing text object; nothing for a null object, an object that is not a text
// object, or body text.
void AddTextObjUndo(CUndoManager& manager, int mode, CBasicObj* object);
// Records a body text edit; takes the rows over and empties the list. A record with an empty range and no rows
// is discarded.
void AddTextEditUndo(CUndoManager& manager, int mode, int startOffset, int endOffset, int reinsertOffset,
                     CObArray& rows);
// Records body text moved to [start, end) that goes back to dest.
void AddTextMoveUndo(CUndoManager& manager, int mode, int start, int end, int dest);
inline void AddTypingUndo(CUndoManager& manager, int mode, int newStart, int newEnd, int oldStart) {
  AddTextMoveUndo(manager, mode, newStart, newEnd, oldStart);
}

}  // namespace pellon
