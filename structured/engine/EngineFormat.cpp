// Character and paragraph formats at the caret or over the selection, and the queries of the format toolbar.

#include <algorithm>
#include <cstring>

#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

// Applies character and paragraph formats to the selection if there is one, otherwise to the
// element or line at the caret, and answers queries about the format there. A change runs in a
// fixed order: open a user action, alter the text, lay out the touched line again, then
// repaginate, update the caret's page and the scroll sizes, and redraw. The queries read the
// current element and its line and fall back to a default when there is none. Switching the
// document mode ends in the same closing steps, after rebuilding the text of each area.
void CEditEngine::CloseFormatChange() {
  if (CDocBody* body = GetCurrentDocument()) body->Paginate();
  UpdateCaretPage(false);
  UpdateScrollSizes();
  UpdateView(1);
}

void CEditEngine::ApplyFont(CharFormatRec record) {
  // The mask is compared as a whole, not bit by bit: in read-only mode a record passes only if
  // kStyle5 is all it carries.
  if (IsReadOnlyMode() && record.mask != CFormatChange::kStyle5) return;
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return;
  CFormatChange change;
  change.mask = record.mask;
  change.value = record.value;
  // A face name may fill the whole array with no terminating zero, so the length is bounded by the
  // array's size.
  change.face.assign(record.faceName, strnlen(record.faceName, sizeof record.faceName));
  CDC* dc = GetMeasureDC();
  StartUserAction();
  if (section->HasSelection()) {
    section->ApplyFontToSelection(change, dc);
    CloseFormatChange();
    return;
  }
  if (currentElement_ == nullptr) return;
  currentElement_->ApplyFormat(change);
  currentElement_->Measure(dc);
  if (CLineObj* line = currentElement_->GetLine()) {
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  }
  CloseFormatChange();
}

// Without a current element the caller still gets mask 3 over a freshly reset record. A negative
// size is reported by its magnitude: -12 gives 12.
void CEditEngine::GetCharFormat(CharFormatRec& record) const {
  record = CharFormatRec();
  record.mask = 3;
  if (currentElement_ == nullptr) return;
  record.value = std::abs(currentElement_->size);
  const std::string face = currentElement_->GetFace();
  // At most one byte less than the array is copied, so a long face name is cut and the last byte
  // stays as the reset left it.
  std::memcpy(record.faceName, face.data(), std::min(face.size(), sizeof record.faceName - 1));
}

void CEditEngine::GetCaretLogFont(platform::LogFont& font) const {
  std::memset(static_cast<void*>(&font), 0, sizeof font);
  if (currentElement_ != nullptr) currentElement_->FillLogFont(font);
}

int CEditEngine::GetCaretScript() const {
  return currentElement_ != nullptr ? currentElement_->GetScriptAt(caretPos_) : 0;
}

int CEditEngine::GetCaretStaticMark() const { return currentElement_ != nullptr && currentElement_->isStatic ? 1 : 0; }

void CEditEngine::ApplyParaFormat(ParaFormatRec record) { ApplyParaFormats({record}); }

void CEditEngine::ApplyParaFormats(const std::vector<ParaFormatRec>& records) {
  if (IsReadOnlyMode() || records.empty()) return;
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return;
  // One step: the first change opens it, the others join it.
  StartUserAction();
  bool applied = false;
  // The call stands before the "||" so that it runs for every record; the other way round, the
  // first success would skip the rest.
  for (const ParaFormatRec& record : records) applied = ApplyParaFormatInStep(record) || applied;
  if (applied) CloseFormatChange();
}

// Relies on its caller for the read-only check, the open user action and a non-null active
// section. Returns false only when there is neither a selection nor a line at the caret, and then
// nothing has changed.
bool CEditEngine::ApplyParaFormatInStep(const ParaFormatRec& record) {
  CSectionObj* section = GetActiveSection();
  CParagraphFormat format;
  format.mask = record.mask;
  format.value = record.value;
  format.dc = GetMeasureDC();
  if (section->HasSelection()) {
    section->ApplyParagraphFormatToSelection(format, format.dc);
  } else if (currentElement_ != nullptr && currentElement_->GetLine() != nullptr) {
    CLineObj* line = currentElement_->GetLine();
    line->SetParagraphFormat(format);
    line->BreakIntoRows(format.dc);
    line->RecalcLayout();
  } else {
    return false;
  }
  // A change of the read-only property empties the section's undo buffer, including what earlier
  // records of the same call put there.
  if ((record.mask & CParagraphFormat::kReadOnly) != 0 && section->GetUndoBuffer() != nullptr) {
    section->GetUndoBuffer()->Clear();
  }
  if (currentElement_ != nullptr) {
    // The caret is brought back into the element before it is set again: with length 5, a caret at
    // 8 becomes 5.
    int pos = std::clamp(caretPos_, 0, currentElement_->GetLength());
    currentElement_->SnapToChar(pos, false);
    SetCurrentElement(currentElement_, pos);
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  return true;
}

int CEditEngine::GetLineAlign() const {
  return currentElement_ != nullptr && currentElement_->GetLine() != nullptr ? currentElement_->GetLine()->alignment : 0;
}

// Spacing is given in tenths, cut to a whole number: a factor of 1.5 gives 15, and 1.25 gives 12.
// Without a line the answer is 10, the same as for a factor of 1.
int CEditEngine::GetLineSpacing() const {
  if (currentElement_ == nullptr || currentElement_->GetLine() == nullptr) return 10;
  return static_cast<int>(currentElement_->GetLine()->minFactor * 10);
}

int CEditEngine::GetLeftMargin() const {
  return currentElement_ != nullptr && currentElement_->GetLine() != nullptr ? currentElement_->GetLine()->leftMargin : 0;
}

int CEditEngine::GetRightMargin() const {
  return currentElement_ != nullptr && currentElement_->GetLine() != nullptr ? currentElement_->GetLine()->rightMargin
                                                                             : 0;
}

int CEditEngine::GetFirstIndent() const {
  return currentElement_ != nullptr && currentElement_->GetLine() != nullptr ? currentElement_->GetLine()->indent : 0;
}

int CEditEngine::GetFixedLine() const {
  return currentElement_ != nullptr && currentElement_->GetLine() != nullptr && currentElement_->GetLine()->fixedLine
             ? 1
             : 0;
}

// Opens no user action and doesn't repaginate; the change is only noted and the view redrawn.
bool CEditEngine::SetLinePrintable(bool baseLine, int value) {
  if (currentElement_ == nullptr) return false;
  CLineObj* line = baseLine ? currentElement_->GetBaseLine() : currentElement_->GetLine();
  if (line == nullptr) return false;
  line->printable = value;
  NoteStoredChange();
  UpdateView(1);
  return true;
}

int CEditEngine::GetLinePrintable(bool baseLine) const {
  if (currentElement_ == nullptr) return 1;
  const CLineObj* line = baseLine ? currentElement_->GetBaseLine() : currentElement_->GetLine();
  return line != nullptr ? line->printable : 1;
}

bool CEditEngine::HasSelection() const {
  const CSectionObj* section = GetActiveSection();
  return section != nullptr && section->HasSelection();
}

std::string CEditEngine::DumpUndoBuffer() const {
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr || section->GetUndoBuffer() == nullptr) return {};
  return section->GetUndoBuffer()->Dump();
}

// An unknown mode or the current one is ignored. The new mode is stored before anything is
// rebuilt, and it stays set even when there is no document.
void CEditEngine::SetDocumentMode(int mode) {
  if (mode < DOCMODE_EDIT || mode > DOCMODE_CLEAN || mode == docMode) return;
  const int old = docMode;
  docMode = mode;
  auto readOnly = [](int each) { return each == DOCMODE_READONLY || each == DOCMODE_CLEAN; };
  if (!readOnly(old) && !readOnly(mode)) return;
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return;
  CDC* dc = GetMeasureDC();
  // Chosen and filled values carry their braces only while they can be edited: they lose them on the way into
  // a read-only mode and get them back on the way out, in every area of the record, so that a record saved in
  // any mode stores its values as they are. Between the two read-only modes only the shown text changes
  // (deleted text takes no room in the clean view).
  const bool toReadOnly = readOnly(mode);
  // At least one of the two modes is read-only here, so first tells whether the old mode was and
  // second whether the new one is. Edit to read-only gives false and true, the way back true and
  // false, and read-only to clean true and true.
  const bool first = !toReadOnly || readOnly(old);
  const bool second = toReadOnly;
  auto showAnew = [&](CSectionObj* section) {
    if (section == nullptr) return;
    section->RebuildTextElements(dc, first, second, false);
    // Steps recorded in an area before the switch can't be undone after it.
    if (section->GetUndoBuffer() != nullptr) section->GetUndoBuffer()->Clear();
  };
  if (body->HasFixHeader()) showAnew(body->GetFixHeader());
  if (body->HasHeader()) showAnew(body->GetHeader());
  if (body->HasFooter()) showAnew(body->GetFooter());
  showAnew(body->GetContent());
  if (CSectionObj* section = GetActiveSection(); section != nullptr && currentElement_ != nullptr) {
    SetCurrentElement(currentElement_, caretPos_);
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  CloseFormatChange();
}

}  // namespace structured
