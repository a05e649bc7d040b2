/*
 * Keeps recorded actions in one list and splits it at an index, so undo and redo only move the
 * index while the actions stay where they are. A caller peeks at an action, runs or reverts it
 * itself, then steps; nothing here executes an action. Recording cuts off what lies past the index
 * before appending, so the index always ends at the list's end. The dump joins the text of all the
 * actions, redo tail included, and writes it through a temporary file.
 */
#include "structured/model/UndoBuffer.h"

#include <sys/stat.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace structured {

CUndoBuffer::~CUndoBuffer() { Clear(); }

void CUndoBuffer::DropRedoTail() {
  while (actions_.GetCount() > index_) delete actions_.RemoveAt(actions_.GetCount() - 1);
}

bool CUndoBuffer::AddAction(CUndoAction* action) {
  // Refused before anything is touched, so a null leaves the redo tail and the saved index as they
  // were.
  if (action == nullptr) return false;
  // The saved state lay in the dropped tail: no index of the list reaches it any more.
  if (savedIndex_ > index_) savedIndex_ = -1;
  // With five actions, index 3 and saved index 4, the saved index becomes -1, two actions go and
  // the new one makes the index 4. Left at 4, the saved index would match a different history.
  DropRedoTail();
  if (!actions_.Add(action)) {
    delete action;
    return false;
  }
  index_ = actions_.GetCount();
  return true;
}

bool CUndoBuffer::CanStep(bool undoSide) const {
  return undoSide ? index_ > 0 : index_ < actions_.GetCount();
}

bool CUndoBuffer::PeekUndo(CUndoAction*& action) const {
  action = index_ > 0 ? actions_.GetAt(index_ - 1) : nullptr;
  return action != nullptr;
}

bool CUndoBuffer::PeekRedo(CUndoAction*& action) const {
  action = actions_.GetAt(index_);
  return action != nullptr;
}

bool CUndoBuffer::StepBack() {
  if (index_ <= 0) return false;
  --index_;
  return true;
}

bool CUndoBuffer::StepForward() {
  if (index_ >= actions_.GetCount()) return false;
  ++index_;
  return true;
}

void CUndoBuffer::Clear() {
  while (actions_.GetCount() > 0) delete actions_.RemoveAt(actions_.GetCount() - 1);
  index_ = 0;
  savedIndex_ = 0;
}

std::string CUndoBuffer::DumpText() const {
  std::string text;
  for (CUndoAction* action : actions_) action->Dump(text);
  return text;
}

std::string CUndoBuffer::DefaultDumpPath() { return platform::JoinPath(platform::ConfigFolder(), "undobuffer.txt"); }

bool CUndoBuffer::DumpTo(const std::string& path) const {
  platform::AtomicFile file(path);
  if (!file.Open()) return false;
  ::chmod(file.TemporaryPath().c_str(), 0600);
  if (!file.Write(DumpText()) || !file.Commit()) return false;
  return ::chmod(path.c_str(), 0600) == 0;
}

std::string CUndoBuffer::Dump() const {
  const std::string folder = platform::ConfigFolder();
  if (folder.empty() || !platform::EnsureFolder(folder)) return {};
  const std::string path = DefaultDumpPath();
  return DumpTo(path) ? path : std::string();
}

}  // namespace structured
