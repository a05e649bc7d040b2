#pragma once
// The undo records of character and paragraph attributes of the body text, addressed by body text offsets.

#include <vector>

#include "editor/model/SenAttrib.h"
#include "editor/model/TextPos.h"
#include "editor/model/UndoManager.h"

namespace pellon {

// One run of the body text: its offsets and a copy of its character attributes.
struct CUndoSenAttribData {
  int start = 0;
  int end = 0;
  SenAttrib attrib;
};

// One row of the body text: its offsets and a copy of its paragraph attributes.
struct CUndoRowAttribData {
  int start = 0;
  int end = 0;
  RowAttrib attrib;
};

class CUndoSenAttrib : public CUndoRecord {
 public:
  explicit CUndoSenAttrib(CUndoManager* manager) : CUndoRecord(Kind::kSenAttrib, manager) {}
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
  int m_start = 0;
  int m_end = 0;
  std::vector<CUndoSenAttribData> m_spans;
};

class CUndoRowAttrib : public CUndoRecord {
 public:
  explicit CUndoRowAttrib(CUndoManager* manager) : CUndoRecord(Kind::kRowAttrib, manager) {}
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
  int m_start = 0;
  int m_end = 0;
  std::vector<CUndoRowAttribData> m_rows;
};

// Records the character attributes of every run the body text range covers; nothing when an offset is unset (-1)
// or the two are equal.
void AddSenAttribUndo(CUndoManager& manager, int mode, int offsetA, int offsetB);
// Records the paragraph attributes of every row of the paragraphs the body text range touches; nothing when an
// offset is unset (-1).
void AddTextToolUndo(CUndoManager& manager, int mode, int offsetA, int offsetB);

}  // namespace pellon
