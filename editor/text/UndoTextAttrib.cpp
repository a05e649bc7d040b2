/*
 * Undo for character and paragraph attributes of the body text. The Add functions walk the rows a
 * range touches and copy the attributes of each run or row together with its offsets. Apply first
 * files an opposite record of the present attributes over the same range, then writes the stored
 * ones back, lays out the text objects involved and restores selection and caret. Offsets rather
 * than run or row indexes link a record to the text, so it still fits after runs or rows have been
 * divided differently, provided the text has the same length as when it was recorded.
 */
#include "editor/text/UndoTextAttrib.h"

#include <algorithm>
#include <memory>

#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

CTextTool* TextToolIn(CEditView* view) {
  return view != nullptr ? dynamic_cast<CTextTool*>(view->GetTextTool()) : nullptr;
}

// The text tool made current with no object selected, as the body text changes under it.
CTextTool* PrepareTextTool(CEditView* view) {
  CTextTool* tool = TextToolIn(view);
  if (tool == nullptr) return nullptr;
  // Selection and tool are touched only when they differ from what is wanted.
  if (!view->Selection().empty()) view->SelectObj(nullptr, false);
  if (!view->IsTextToolCur()) view->SetCurTool(tool);
  return tool;
}

// Calls visit(object index, row index, row) for every body text row from the row holding `a` to the row
// holding `b`.
template <typename Visit>
void ForEachRow(CEditView* view, CTextTool* tool, const BodyPos& a, const BodyPos& b, Visit visit) {
  // From object 0, row 4 to object 2, row 1 this visits object 0 from row 4 on, all of object 1,
  // and rows 0 and 1 of object 2. Rows are clipped to those that exist, and an index without a
  // body object is skipped.
  for (int i = a.obj; i <= b.obj; ++i) {
    CTextObj* body = tool->FindBodyObj(view, i);
    if (body == nullptr) continue;
    const int from = i == a.obj ? std::max(a.pos.row, 0) : 0;
    const int to = i == b.obj ? std::min(b.pos.row, body->GetRowCount() - 1) : body->GetRowCount() - 1;
    for (int r = from; r <= to; ++r) visit(i, r, body->GetRow(r));
  }
}

void RelayoutBetween(CEditView* view, CTextTool* tool, int start, int end) {
  const int first = tool->OffsetToPos(view, start).obj;
  const int last = tool->OffsetToPos(view, end).obj;
  for (int i = std::max(first, 0); i <= last; ++i) {
    if (CTextObj* body = tool->FindBodyObj(view, i)) {
      body->Relayout(view, 0, false);
      view->InvalidateObj(body, false);
    }
  }
}

// The caret at `end`; start .. end selected again (the caret hidden while the selection shows), or no
// selection and the caret shown when the two are equal.
void FinishTextChange(CEditView* view, CTextTool* tool, int start, int end, int pagesBefore) {
  tool->SetCaretOffset(view, end);
  if (start == end) {
    tool->CancelSelection(view, false);
  } else {
    tool->OffsetToSelStart(view, start);
    tool->OffsetToSelEnd(view, end);
    tool->SetSelection(tool->OffsetToPos(view, start), tool->OffsetToPos(view, end));
  }
  // Layout may have changed the number of pages, so the zoom is settled before the caret is shown
  // or hidden.
  CUndoRecord::ReapplyZoomIfPagesChanged(view, pagesBefore);
  tool->SyncTypingAttrib(view);
  if (start == end) {
    tool->UpdateCaret(view);
  } else {
    view->HideCaret();
  }
}

}  // namespace

// ---- character attributes ----

void AddSenAttribUndo(CUndoManager& manager, int mode, int offsetA, int offsetB) {
  CEditView* view = manager.GetView();
  if (offsetA == -1 || offsetB == -1 || offsetA == offsetB) return;
  CTextTool* tool = TextToolIn(view);
  if (tool == nullptr) return;
  auto record = std::make_unique<CUndoSenAttrib>(&manager);
  record->m_start = std::min(offsetA, offsetB);
  record->m_end = std::max(offsetA, offsetB);
  const BodyPos a = tool->OffsetToPos(view, record->m_start);
  const BodyPos b = tool->OffsetToPos(view, record->m_end);
  ForEachRow(view, tool, a, b, [&](int obj, int r, CTextRow* row) {
    for (int s = 0; s < row->GetSentenceCount(); ++s) {
      const CSentence* run = row->GetSentence(s);
      const int start = tool->PosToOffset(view, BodyPos{obj, TextPos(r, s, 0)});
      const int end = start + static_cast<int>(run->Text().size());
      // Runs that merely touch the range are left out: for 10 to 20, runs 4 to 10 and 20 to 26 are
      // skipped. Run 8 to 12 is kept with its full offsets, so a span can reach beyond the range.
      if (end <= record->m_start || start >= record->m_end) continue;
      record->m_spans.push_back(CUndoSenAttribData{start, end, run->Attrib()});
    }
  });
  manager.File(std::move(record), mode);
}

bool CUndoSenAttrib::Apply(CUndoManager* manager) {
  CTextTool* tool = PrepareTextTool(m_view);
  if (tool == nullptr) return false;
  const int pages = PageCountOf(m_view);
  // This reads the attributes now in the text, so it must come before the loop overwrites them.
  AddSenAttribUndo(*manager, OppositeMode(), m_start, m_end);
  for (const CUndoSenAttribData& span : m_spans) {
    // Both ends are looked up anew for each span, as applying the span before may have split or
    // joined runs.
    tool->ApplySenAttribToRange(m_view, span.attrib, tool->OffsetToPos(m_view, span.start),
                                tool->OffsetToPos(m_view, span.end));
  }
  RelayoutBetween(m_view, tool, m_start, m_end);
  FinishTextChange(m_view, tool, m_start, m_end, pages);
  return true;
}

// ---- paragraph attributes ----

void AddTextToolUndo(CUndoManager& manager, int mode, int offsetA, int offsetB) {
  CEditView* view = manager.GetView();
  if (offsetA == -1 || offsetB == -1) return;
  CTextTool* tool = TextToolIn(view);
  if (tool == nullptr) return;
  auto record = std::make_unique<CUndoRowAttrib>(&manager);
  record->m_start = std::min(offsetA, offsetB);
  record->m_end = std::max(offsetA, offsetB);
  BodyPos first;
  BodyPos last;
  BodyPos ignored;
  // The start offset supplies the first row of its paragraph and the end offset the last row of
  // its own, so whole paragraphs are recorded even if the range covers part of them. The other
  // half of each result is dropped.
  if (!tool->GetParagraphRange(view, tool->OffsetToPos(view, record->m_start), first, ignored) ||
      !tool->GetParagraphRange(view, tool->OffsetToPos(view, record->m_end), ignored, last)) {
    return;
  }
  ForEachRow(view, tool, first, last, [&](int obj, int r, CTextRow* row) {
    const int start = tool->PosToOffset(view, BodyPos{obj, TextPos(r, 0, 0)});
    int end = start;
    for (int s = 0; s < row->GetSentenceCount(); ++s) end += static_cast<int>(row->GetSentence(s)->Text().size());
    record->m_rows.push_back(CUndoRowAttribData{start, end, row->GetRowAttrib()});
  });
  if (record->m_rows.empty()) return;  // an empty body text: nothing to give back
  manager.File(std::move(record), mode);
}

bool CUndoRowAttrib::Apply(CUndoManager* manager) {
  CTextTool* tool = PrepareTextTool(m_view);
  if (tool == nullptr) return false;
  const int pages = PageCountOf(m_view);
  AddTextToolUndo(*manager, OppositeMode(), m_start, m_end);
  // Going from the last row up means that, where two stored rows now fall into one, the upper one
  // is written last.
  for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
    // A row is found by an offset within it: the offset it starts at is also where the row above ends.
    const int within = std::min(it->start + 1, std::max(it->start, it->end - 1));
    // Row 30 to 42 is looked up at 31 and 41. A row of length one, 30 to 31, and an empty one at
    // 30 both use 30 for either end, as the offset may not pass the row's last byte.
    const BodyPos a = tool->OffsetToPos(m_view, within);
    const BodyPos b = tool->OffsetToPos(m_view, std::max(within, it->end - 1));
    tool->RestoreParagraphAttribs(m_view, it->attrib, a.obj, a.pos.row, b.obj, b.pos.row);
  }
  RelayoutBetween(m_view, tool, m_start, m_end);
  FinishTextChange(m_view, tool, m_start, m_end, pages);
  return true;
}

}  // namespace pellon
