#pragma once
// The undo list of one page section: the recorded actions in order and the current index (the number of
// actions that are done). Actions before the index can be undone, the newest last; actions from the index on
// can be redone. Recording after some undos drops the undone tail. There is no depth limit.

#include <string>

#include "structured/model/PtrArrayEx.h"
#include "structured/model/UndoAction.h"

namespace structured {

class CUndoBuffer {
 public:
  CUndoBuffer() = default;
  ~CUndoBuffer();
  CUndoBuffer(const CUndoBuffer&) = delete;
  CUndoBuffer& operator=(const CUndoBuffer&) = delete;

  // Drops the redo tail, appends the action (the buffer owns it from now on) and advances the index. When the
  // list cannot grow the action is destroyed and false returned.
  bool AddAction(CUndoAction* action);
  // Undo side: an action before the index; redo side: an action at the index.
  bool CanStep(bool undoSide) const;
  bool PeekUndo(CUndoAction*& action) const;
  bool PeekRedo(CUndoAction*& action) const;
  bool StepBack();
  bool StepForward();
  int GetIndex() const { return index_; }
  int GetSavedIndex() const { return savedIndex_; }
  void SetSavedIndex(int index) { savedIndex_ = index; }
  int GetCount() const { return actions_.GetCount(); }
  CUndoAction* GetAt(int i) const { return actions_.GetAt(i); }
  // The action just before the index (the last done one), or null.
  CUndoAction* GetLastDone() const { return actions_.GetAt(index_ - 1); }
  // The last done action when further typing may still be added to it; null when there is none or when the
  // saved record ends with it (what is typed after a save is an action of its own, so the saved index still
  // tells whether the record changed).
  CUndoAction* GetExtendable() const { return index_ == savedIndex_ ? nullptr : GetLastDone(); }
  // Destroys every action (the last first); index and saved index 0.
  void Clear();

  // The text of the dump: every action in list order.
  std::string DumpText() const;
  // Writes the dump to a private file of the user (mode 0600) and returns its path; empty when it cannot be
  // written. The default file is "undobuffer.txt" in the user's configuration folder.
  std::string Dump() const;
  bool DumpTo(const std::string& path) const;
  static std::string DefaultDumpPath();

 private:
  void DropRedoTail();

  CPtrArrayEx<CUndoAction> actions_;
  int index_ = 0;
  int savedIndex_ = 0;
};

}  // namespace structured
