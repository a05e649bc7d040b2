// Copying text of a text object as a fragment (rows of copied runs) to the clipboard, cutting and pasting.

#include <algorithm>

#include "editor/model/ControlOptions.h"
#include "editor/model/CellText.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/DateText.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/model/PellonData.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// A fragment row holding copies of the runs of a row between two places.
CTextRow* CopyRowPart(const CTextRow* row, int fromSen, int fromCh, int toSen, int toCh) {
  // The copy has no owning text object, so whoever receives the fragment must free its rows or
  // hand them on.
  auto* copy = new CTextRow(nullptr, CRect(0, 0, 0, CTextObj::kProvisionalRowHeight));
  copy->SetRowAttrib(row->GetRowAttrib());
  for (int s = std::max(fromSen, 0); s <= toSen && s < row->GetSentenceCount(); ++s) {
    const CSentence* run = row->GetSentence(s);
    const int length = run->GetRunTextLength();
    // Just the first and last run are cut; those between are taken whole. Clamping lets a caller
    // pass a huge end offset to mean the end of the run.
    const int start = s == fromSen ? std::clamp(fromCh, 0, length) : 0;
    const int end = s == toSen ? std::clamp(toCh, 0, length) : length;
    if (end <= start) continue;
    auto* piece = static_cast<CSentence*>(run->Clone());
    if (piece == nullptr) break;
    piece->SetRunText(run->Text().substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    // Clone also copied the object that follows the run. If the cut left out the cell standing for
    // it, the copied object has no place in the text, so it is taken from the piece and deleted.
    if (piece->GetFollowObj() != nullptr && piece->Text().find(CSentence::kObjectCell) == std::string::npos) {
      delete piece->ReleaseFollowObj();
    }
    copy->AppendSentence(piece);
  }
  return copy;
}

// ReadFragment reads back what is written here, so the two have to keep the same array format.
std::string WriteFragment(const TextRowArray& rows) {
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObjectArray(rows);
  return ar.TakeBytes();
}

// The fragment carried by the clipboard, or nothing when it carries none or a damaged one.
bool ReadFragment(const std::string& bytes, TextRowArray& rows) {
  try {
    platform::Archive ar = platform::Archive::Loading(bytes);
    ar.ReadOwnedObjectArray(rows);
    // Later steps use the rows without a null test, so empty entries are removed right after
    // loading.
    std::erase(rows, nullptr);
    return true;
  } catch (const platform::ArchiveError&) {
    // Rows read before the error are owned by the array already and must be freed here.
    DeleteRowArray(rows);
    return false;
  }
}

std::string PlainTextOf(const TextRowArray& rows) {
  std::string cells;
  for (const CTextRow* row : rows) cells += row->GetRowText(0);
  FromCharCellText(cells, false);
  return cells;
}

}  // namespace

void CTextObj::CopyRange(CEditView*, TextPos a, TextPos b, TextRowArray& fragment) const {
  if (!IsValidPos(a) || !IsValidPos(b)) return;
  if (TextPos::IsAfter(a, b)) std::swap(a, b);
  if (a.row == b.row) {
    fragment.push_back(CopyRowPart(m_rows[static_cast<size_t>(a.row)], a.sen, a.ch, b.sen, b.ch));
    return;
  }
  const CTextRow* first = m_rows[static_cast<size_t>(a.row)];
  // The end offset 1 << 30 is cut down to the length of the last run in CopyRowPart, so this takes
  // the rest of the row.
  fragment.push_back(CopyRowPart(first, a.sen, a.ch, first->GetSentenceCount() - 1, 1 << 30));
  for (int r = a.row + 1; r < b.row; ++r) {
    if (auto* copy = static_cast<CTextRow*>(m_rows[static_cast<size_t>(r)]->Clone())) fragment.push_back(copy);
  }
  fragment.push_back(CopyRowPart(m_rows[static_cast<size_t>(b.row)], 0, 0, b.sen, b.ch));
}

void CTextObj::CopyText(CEditView* view) {
  if (m_rows.empty()) return;
  TextPos start(0, 0, 0);
  TextPos end = GetEndPos();
  // During editing a selection is required and nothing is copied without one. Outside editing the
  // range stays at its preset, the whole text.
  if (IsActive()) {
    if (!HasTextSel() || m_selAnchor == m_caret) return;
    GetSelRange(start, end, true);
    if (!IsValidPos(start) || !IsValidPos(end)) return;
  }
  TextRowArray fragment;
  CopyRange(view, start, end, fragment);
  // The plain text is added once the fragment is on the clipboard, so other programs can paste it
  // too. Both are made from the same fragment, which is freed afterwards.
  if (AddClipboardData(PellonFormatTextFormat(), WriteFragment(fragment))) {
    SetClipboardText(PlainTextOf(fragment));
  }
  DeleteRowArray(fragment);
}

void CTextObj::CopyAllText(CEditView* view) {
  if (m_rows.empty()) return;
  TextRowArray fragment;
  CopyRange(view, TextPos(0, 0, 0), GetEndPos(), fragment);
  if (AddClipboardData(PellonFormatTextFormat(), WriteFragment(fragment))) SetClipboardText(GetPlainText());
  DeleteRowArray(fragment);
}

void CTextObj::CutText(CEditView* view) {
  TakeUndo(view);
  CopyText(view);
  // Has to be read before the deletion, which can remove the first paragraph, because
  // KeepEmptyFirstLine needs to know how the text began. The copy likewise comes before the
  // deletion.
  const bool startedWithoutMark = StartsWithoutMark();
  DeleteSelection(view);
  Relayout(view, 0, false);
  KeepEmptyFirstLine(view, startedWithoutMark);
  const CRect r = GetRect();
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  PlaceCaret(view);
}

bool CTextObj::RefusesClipboardText() {
  // The size limit applies to plain text; a clipboard that carries the fragment format is let
  // through.
  if (platform::IsClipboardFormatAvailable(PellonFormatTextFormat())) return false;
  const std::optional<std::string> text = platform::GetClipboardText();
  if (!text.has_value() || text->size() <= kMaxPastedTextBytes) return false;
  // Rounds to the nearest megabyte: 1500000 bytes give 2 and 1499999 give 1.
  const auto megabytes = [](std::size_t bytes) { return QString::number((bytes + 500000) / 1000000); };
  platform::ShowMessage(QStringLiteral("剪贴板上的文本有 %1 MB，一份病历最多容纳 %2 MB 文本，没有粘贴。")
                            .arg(megabytes(text->size()), megabytes(kMaxPastedTextBytes)));
  return true;
}

void CTextObj::PasteText(CEditView* view, int) {
  if (!IsActive() || !IsValidPos(m_caret)) return;
  // Tested before the undo step and the deletion, so a refused paste leaves the text and the
  // selection as they were.
  if (RefusesClipboardText()) return;
  TakeUndo(view);
  DeleteSelection(view);
  m_selAnchor = m_lastCaret = TextPos::Unset();
  // Taken after the deletion and kept as an offset, because inserting text changes the run and row
  // numbers of the caret.
  const int offset = PosToOffset(m_caret);
  const int fromRow = m_caret.row;
  // At the very start of a text whose first paragraph has no mark of its own, pasted text that begins with a
  // paragraph break gives that paragraph its mark too, as Enter there does: the empty line stays above.
  const bool unmarkedStart = m_objIndex <= 0 && offset == 0 && (m_rows.empty() || StartsWithoutMark());
  int inserted = 0;
  TextRowArray fragment;
  const std::optional<std::string> bytes = platform::GetClipboardData(PellonFormatTextFormat());
  if (bytes.has_value() && ReadFragment(*bytes, fragment)) {
    CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
    // While revisions are recorded in the body text, the pasted runs are marked as inserted before
    // they join the text, where they could no longer be told from their neighbours. They share one
    // time.
    if (document != nullptr && document->GetDocInfo()->m_emendState != 0 && IsBodyText()) {
      const std::string user = document->GetUserName();
      const double now = RevisionTimeNow(view);
      for (CTextRow* row : fragment) {
        for (CSentence* run : row->Runs()) run->AddEmend(user, CEmend::kInserted, now);
      }
    }
    inserted = InsertSentences(view, m_caret, fragment);
  } else {
    std::vector<platform::Cp936Piece> pieces;
    if (!GetClipboardTextPieces(pieces)) return;
    RowAttrib paragraph = m_defaultRowAttrib;
    SenAttrib characters = m_typingAttrib;
    if (const CTextRow* row = GetRow(m_caret.row)) {
      paragraph = row->GetRowAttrib();
      // Pasted paragraphs take the attributes of the caret row except for the indent, which comes
      // from the control, or is 2 without one.
      paragraph.FirstLineIndent =
          view != nullptr && view->GetOcxCtrl() != nullptr ? view->GetOcxCtrl()->GetDefaultIndent() : 2;
      if (const CSentence* run = row->GetSentence(m_caret.sen)) characters = run->Attrib();
    }
    characters.FollowObj = nullptr;
    // Superscript and subscript digits and signs go in as plain characters with that script.
    for (const platform::Cp936Piece& piece : pieces) {
      SenAttrib scripted = characters;
      if (piece.script != 0) scripted.SenType = piece.script;
      TextPos at;
      // The place is worked out anew for each piece, since the one before may have split runs or
      // added rows. With an offset of 10 and 4 inserted, the next piece goes in at 14.
      OffsetToPos(offset + inserted, at);
      inserted += InsertTextWithAttrib(view, at, piece.cp936, paragraph, scripted);
    }
  }
  if (unmarkedStart && inserted > 0 && !m_rows.empty() && !StartsWithoutMark()) {
    // The added mark counts as inserted, so the caret still lands behind the pasted text.
    inserted += InsertFirstParagraphMark(view);
  }
  OffsetToPos(offset + inserted, m_caret);
  Relayout(view, fromRow, false);
  // Relayout may break the lines elsewhere, so the same offset can now lie in another row and is
  // converted a second time. The first conversion gave the layout a valid caret to work with.
  OffsetToPos(offset + inserted, m_caret);
  SetCaretPos(m_caret);
  if (view != nullptr) view->InvalidateObj(this, false);
  PlaceCaret(view);
}

}  // namespace pellon
