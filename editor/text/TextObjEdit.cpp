// Putting text into text objects: fragments built from cell text, fragments inserted at a position, filling an
// empty object, clearing and replacing everything.

#include <algorithm>

#include "editor/control/PellonOCX2Ctrl.h"
#include "editor/model/CellText.h"
#include "editor/model/FontColor.h"
#include "editor/model/PellonData.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"

namespace pellon {

namespace {

bool IsParaMarkCell(const std::string& cells, size_t at) { return cells[at] == CSentence::kParaMark; }

int DefaultIndent(CTableView* view) {
  if (view != nullptr && view->GetOcxCtrl() != nullptr) return view->GetOcxCtrl()->GetDefaultIndent();
  return 2;
}

}  // namespace

int CTextObj::InsertCells(CTableView* view, TextPos pos, const std::string& cells, const RowAttrib* rowAttrib,
                          const SenAttrib* senAttrib) {
  if (cells.size() < 2) return 0;
  if (!IsValidPos(pos)) pos = TextPos::IsAfter(pos, GetEndPos()) ? GetEndPos() : TextPos(0, 0, 0);
  SenAttrib characters = m_typingAttrib;
  RowAttrib paragraph = m_defaultRowAttrib;
  if (const CTextRow* row = GetRow(pos.row)) {
    paragraph = row->GetRowAttrib();
    if (const CSentence* run = row->GetSentence(pos.sen)) characters = run->Attrib();
  }
  if (rowAttrib != nullptr) paragraph = *rowAttrib;
  if (senAttrib != nullptr) characters = *senAttrib;
  characters.FollowObj = nullptr;
  TextRowArray fragment;
  CTextRow* row = nullptr;
  CSentence* run = nullptr;
  for (size_t at = 0; at + 1 < cells.size(); at += 2) {
    const std::string cell = cells.substr(at, 2);
    if (row == nullptr || IsParaMarkCell(cells, at)) {
      row = new CTextRow(nullptr, CRect(0, 0, 0, kProvisionalRowHeight));
      row->SetRowAttrib(paragraph);
      fragment.push_back(row);
      run = new CSentence(row, CRect(), cell, characters);
      row->AppendSentence(run);
      continue;
    }
    if (run->IsBareParaMark() || IsPrintableText(cell) == IsPrintableText(run->Text())) {
      run->MutableText() += cell;
    } else {
      run = new CSentence(row, CRect(), cell, characters);
      row->AppendSentence(run);
    }
  }
  return InsertSentences(view, pos, fragment);
}

int CTextObj::InsertSentences(CTableView* view, TextPos pos, TextRowArray& rows) {
  int inserted = 0;
  for (const CTextRow* row : rows) inserted += row->GetTextLength();
  if (!IsValidPos(pos)) pos = TextPos::IsAfter(pos, GetEndPos()) ? GetEndPos() : TextPos(0, 0, 0);
  int at = GetRowCount();
  if (!m_rows.empty()) {
    CTextRow* row = GetRow(pos.row);
    CSentence* run = row != nullptr ? row->GetSentence(pos.sen) : nullptr;
    if (run == nullptr) {
      DeleteRowArray(rows);
      return 0;
    }
    const int ch = std::clamp(pos.ch, 0, run->GetRunTextLength());
    const bool atStart = pos.sen == 0 && ch == 0;
    const bool atEnd = pos.sen == row->GetSentenceCount() - 1 && ch == run->GetRunTextLength();
    if (atStart) {
      at = pos.row;
    } else {
      at = pos.row + 1;
      if (!atEnd) {
        auto* tailRow = new CTextRow(this, row->GetRect());
        tailRow->SetRowAttrib(row->GetRowAttrib());
        // The run is cut in two: the head stays, the tail goes over (an embedded object with its cell).
        auto* tail = new CSentence(tailRow, CRect(), run->Text().substr(static_cast<size_t>(ch)), run->Attrib());
        if (ch == 0 && run->GetFollowObj() != nullptr) tail->SetFollowObj(run->ReleaseFollowObj());
        run->SetRunText(run->Text().substr(0, static_cast<size_t>(ch)));
        tailRow->AppendSentence(tail);
        while (row->GetSentenceCount() > pos.sen + 1) {
          CSentence* moved = row->GetSentence(pos.sen + 1);
          row->RemoveSentenceAt(pos.sen + 1, false);
          tailRow->AppendSentence(moved);
        }
        InsertRow(pos.row + 1, tailRow);
      }
    }
  }
  for (CTextRow* row : rows) InsertRow(at++, row);
  rows.clear();
  MarkModified(view);
  return inserted;
}

void CTextObj::AppendText(CTableView* view, const std::string& text, const RowAttrib* rowAttrib,
                          const SenAttrib* senAttrib) {
  std::string cells = text;
  ToCharCellText(cells, false);
  InsertCells(view, GetEndPos(), cells, rowAttrib, senAttrib);
}

void CTextObj::SetPlainText(CTableView* view, const std::string& cells) {
  m_caret = TextPos(0, 0, 0);
  const int lineHeight = (FontSizeToHeight(m_typingAttrib.FontNum) + 5) / 10;
  auto* row = new CTextRow(this, CRect(m_attrib.LeftInMargin, m_attrib.TopInMargin,
                                       m_attrib.LeftInMargin + GetTextWidth(), m_attrib.TopInMargin + lineHeight));
  RowAttrib paragraph;
  paragraph.LineSpace = m_defaultRowAttrib.LineSpace;
  paragraph.Alignment = m_defaultRowAttrib.Alignment;
  paragraph.VerAlignment = m_defaultRowAttrib.VerAlignment;
  row->SetRowAttrib(paragraph);
  if (!IsTableCell()) row->SetRowFirstLineIndent(DefaultIndent(view));
  AppendRow(row);
  if (IsActive()) m_caretRow = row;
  const std::string text = cells.size() >= 2 ? cells : std::string("\r\0", 2);
  SenAttrib characters = m_typingAttrib;
  characters.FollowObj = nullptr;
  for (size_t at = 0; at + 1 < text.size(); at += 2) {
    row->AppendSentence(new CSentence(row, CRect(), text.substr(at, 2), characters));
  }
  Relayout(view, 0, false);
  if (!IsBodyText()) {
    OffsetToPos(static_cast<int>(text.size()), m_caret);
    SetCaretPos(m_caret);
  }
}

void CTextObj::ClearText(CTableView* view) {
  if (m_rows.empty()) return;
  const CSentence* firstRun = m_rows.front()->GetFirstSentence();
  SenAttrib characters = firstRun != nullptr ? firstRun->Attrib() : SenAttrib();
  characters.FollowObj = nullptr;
  const int alignment = m_rows.front()->GetAlignment();
  const int lineSpace = m_rows.front()->GetLineSpace();
  RemoveAllRows();
  const CRect r = GetRect();
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  m_typingAttrib = characters;
  m_defaultRowAttrib.Alignment = alignment;
  m_defaultRowAttrib.LineSpace = lineSpace;
}

void CTextObj::SetTextKeepAttrib(CTableView* view, const std::string& cells) {
  SenAttrib characters = m_typingAttrib;
  RowAttrib paragraph = m_defaultRowAttrib;
  if (!m_rows.empty()) {
    paragraph = m_rows.front()->GetRowAttrib();
    const CSentence* firstRun = m_rows.front()->GetFirstSentence();
    characters = firstRun != nullptr ? firstRun->Attrib() : SenAttrib();
  }
  characters.FollowObj = nullptr;
  ClearText(view);
  InsertCells(view, TextPos(0, 0, 0), cells, &paragraph, &characters);
}

}  // namespace pellon
