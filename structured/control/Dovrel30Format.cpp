// The control's character and paragraph format methods: each hands one format record to the engine, which
// applies it to the selection or at the caret.

#include <cstring>

#include "structured/control/Dovrel30Ctrl.h"
#include "structured/control/ParagraphDlgs.h"
#include "structured/engine/EditEngine.h"
#include "structured/engine/FormatRecords.h"
#include "structured/model/DocBody.h"

namespace structured {

// The face must already be in code page 936, since the length limit below counts its bytes and
// recognises its lead bytes.
bool CDovrel30Ctrl::ApplyCharFormat(unsigned mask, int value, const std::string& face) {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return false;
  CharFormatRec record;
  record.mask = mask;
  record.value = value;
  // At most 31 bytes of the face, never half a double-byte character.
  size_t length = 0;
  while (length < face.size()) {
    // A lead byte at the very end of the text has no partner and counts as one byte.
    const size_t step = static_cast<unsigned char>(face[length]) >= 0x81 && length + 1 < face.size() ? 2 : 1;
    // After 30 single-byte characters a double-byte one would make 32, over the limit of 31, so
    // the copy stops at 30.
    if (length + step > sizeof(record.faceName) - 1) break;
    length += step;
  }
  // Copies no terminator; the last byte of faceName is never written here and keeps the record's
  // initial value.
  std::memcpy(record.faceName, face.data(), length);
  engine->ApplyFont(record);
  return true;
}

bool CDovrel30Ctrl::ApplyParagraphFormat(unsigned mask, int value) {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return false;
  ParaFormatRec record;
  record.mask = mask;
  record.value = value;
  engine->ApplyParaFormat(record);
  return true;
}

bool CDovrel30Ctrl::FontBold() { return ApplyCharFormat(0x4, -1); }
bool CDovrel30Ctrl::FontItalic() { return ApplyCharFormat(0x8, -1); }
bool CDovrel30Ctrl::FontUnderline() { return ApplyCharFormat(0x10, -1); }

bool CDovrel30Ctrl::FontSubscript() {
  CEditEngine* engine = Engine();
  // Both script methods use mask 0x20 with one value, 0 normal, 1 superscript, 2 subscript, so the
  // two exclude each other. At a superscript caret this sends 2 directly; at a subscript caret it
  // sends 0.
  return engine != nullptr && ApplyCharFormat(0x20, engine->GetCaretScript() == 2 ? 0 : 2);
}

bool CDovrel30Ctrl::FontSuperscript() {
  CEditEngine* engine = Engine();
  return engine != nullptr && ApplyCharFormat(0x20, engine->GetCaretScript() != 1 ? 1 : 0);
}

// Spacing is given in tenths of a line: 10 is single, 15 one and a half.
bool CDovrel30Ctrl::LineSpaceSingle() { return ApplyParagraphFormat(0x2, 10); }
bool CDovrel30Ctrl::LineSpaceOnehalf() { return ApplyParagraphFormat(0x2, 15); }
void CDovrel30Ctrl::LineAlignLeft() { ApplyParagraphFormat(0x1, 0); }
void CDovrel30Ctrl::LineAlignCenter() { ApplyParagraphFormat(0x1, 1); }
void CDovrel30Ctrl::LineAlignRight() { ApplyParagraphFormat(0x1, 2); }
void CDovrel30Ctrl::ParagraphBegin() { ApplyParagraphFormat(0x20, 0); }
void CDovrel30Ctrl::ParagraphEnd() { ApplyParagraphFormat(0x40, 0); }
// Mask 0x80 carries the read-only state of the line: 1 sets it, and EditLineEditMode clears it
// with 0.
bool CDovrel30Ctrl::EditLineReadOnly() { return ApplyParagraphFormat(0x80, 1); }
bool CDovrel30Ctrl::EditLineEditMode() { return ApplyParagraphFormat(0x80, 0); }

void CDovrel30Ctrl::ParagraphFormat() {
  CEditorWnd* editor = Editor();
  CEditEngine* engine = editor != nullptr ? editor->Engine() : nullptr;
  if (engine == nullptr) return;
  CParagraphDlg dialog(editor);
  dialog.SetValues(engine->GetLeftMargin(), engine->GetRightMargin(), engine->GetFirstIndent(),
                   engine->GetFixedLine());
  if (dialog.exec() != QDialog::Accepted) return;
  // One OK is one undo step of the four values, in this order, for every selected line.
  const int after[] = {dialog.LeftIndent(), dialog.RightIndent(), dialog.FirstIndent(), dialog.FixedLine()};
  // Pairs with the array above by index: left, right, first indent, fixed line. Reorder both
  // together, or a value lands under another mask.
  const unsigned masks[] = {0x8, 0x10, 0x4, 0x100};
  std::vector<ParaFormatRec> changes;
  for (int i = 0; i < 4; ++i) {
    ParaFormatRec record;
    record.mask = masks[i];
    record.value = after[i];
    changes.push_back(record);
  }
  // Four calls to ApplyParagraphFormat would hand the engine four separate changes instead of one
  // group.
  engine->ApplyParaFormats(changes);
}

void CDovrel30Ctrl::FileSetPageNumber() {
  CEditorWnd* editor = Editor();
  CEditEngine* engine = editor != nullptr ? editor->Engine() : nullptr;
  CDocBody* body = engine != nullptr ? engine->GetCurrentDocument() : nullptr;
  if (body == nullptr) return;
  CHeaderFooterDlg dialog(editor);
  dialog.SetValues(body->GetPageStartNumber(), body->GetFirstPageShowsHeader());
  if (dialog.exec() != QDialog::Accepted) return;
  // Through the engine, which counts them as changes to save.
  engine->SetPageStartNumber(dialog.StartNumber());
  engine->SetFirstPageShowsHeader(dialog.FirstPageHeader() != 0);
  // Redraws once, after both settings are in place; a cancelled dialog never gets this far.
  editor->InvalidateAll();
}

}  // namespace structured
