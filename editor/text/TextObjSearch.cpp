// Finding, counting and replacing text inside a text object.

#include <algorithm>

#include "editor/model/CellText.h"
#include "editor/text/TextObj.h"
#include "editor/model/EditView.h"
#include "platform/text/ByteString.h"

namespace pellon {

namespace {

// The most replacements one ReplaceText call makes; it returns true even when further hits remain.
constexpr int kMaxReplacements = 100;

// Cell text in which a character's zero second byte becomes 1, so that texts can be searched as strings.
std::string Searchable(std::string cells, bool matchCase, bool lower) {
  for (size_t i = 1; i < cells.size(); i += 2) {
    if (cells[i] == '\0') cells[i] = '\x01';
  }
  if (!matchCase) cells = lower ? platform::MakeLower(cells) : platform::MakeUpper(cells);
  return cells;
}

// The first hit at a cell boundary at or after `from`, or npos.
size_t FindCells(const std::string& haystack, const std::string& needle, size_t from) {
  // Characters take two bytes, so a hit at an odd offset would join halves of two characters. The
  // search goes on from the next byte until an even offset is found.
  for (size_t at = haystack.find(needle, from); at != std::string::npos; at = haystack.find(needle, at + 1)) {
    if (at % 2 == 0) return at;
  }
  return std::string::npos;
}

}  // namespace

// Selects the next hit and remembers its end in m_lastCaret, from which a repeated call goes on. A
// miss deactivates the object, so the call after it starts again at the top.
bool CTextObj::FindText(CEditView* view, const std::string& text, bool matchCase, bool scroll) {
  if (m_rows.empty() || text.empty()) return false;
  if (!IsActive()) {
    SetActive(view, true);
    m_caret = TextPos(0, 0, 0);
    m_selAnchor = m_lastCaret = TextPos::Unset();
  }
  std::string needle = text;
  ToCharCellText(needle, false);
  const std::string haystack = Searchable(GetAllCells(false), matchCase, false);
  needle = Searchable(needle, matchCase, false);
  const int from = HasTextSel() && m_lastCaret.IsSet() ? PosToOffset(m_lastCaret) : PosToOffset(m_caret);
  const size_t hit = FindCells(haystack, needle, static_cast<size_t>(std::max(from, 0)));
  if (hit == std::string::npos) {
    UpdateSelection(view);
    SetActive(view, false);
    return false;
  }
  ClearSelection(view, true);
  OffsetToPos(static_cast<int>(hit), m_selAnchor);
  OffsetToPos(static_cast<int>(hit + needle.size()), m_caret);
  m_lastCaret = m_caret;
  if (view != nullptr) view->InvalidateObj(this, false);
  (void)scroll;
  return true;
}

// Starts at the top and lets FindText advance until it misses, which also leaves the object
// inactive. Hits do not overlap: "aa" is counted twice in "aaaa".
int CTextObj::CountText(CEditView* view, const std::string& text, int matchCase) {
  if (m_rows.empty() || text.empty()) return 0;
  SetActive(view, true);
  m_caret = TextPos(0, 0, 0);
  m_selAnchor = m_lastCaret = TextPos::Unset();
  int count = 0;
  while (FindText(view, text, matchCase != 0, false)) ++count;
  return count;
}

bool CTextObj::ReplaceText(CEditView* view, const std::string& find, const std::string& replace, bool matchCase) {
  if (m_rows.empty() || find.empty()) return false;
  std::string needle = find;
  ToCharCellText(needle, false);
  needle = Searchable(needle, matchCase, true);
  std::string replacement = replace;
  ToCharCellText(replacement, false);
  size_t hit = FindCells(Searchable(GetAllCells(false), matchCase, true), needle, 0);
  if (hit == std::string::npos) return false;
  // Taken once a hit is certain, so a search without a result leaves no undo step, and before the
  // first deletion, so one step covers all the replacements.
  TakeUndo(view);
  for (int done = 0; done < kMaxReplacements && hit != std::string::npos; ++done) {
    TextPos from;
    TextPos to;
    OffsetToPos(static_cast<int>(hit), from);
    OffsetToPos(static_cast<int>(hit + needle.size()), to);
    DeleteRange(view, from, to, nullptr);
    TextPos at;
    OffsetToPos(static_cast<int>(hit), at);
    InsertCells(view, at, replacement, nullptr, nullptr);
    Relayout(view, 0, false);
    // The text is read again because every replacement shifts the offsets. Searching from behind
    // the inserted text keeps a replacement that contains the needle from being replaced again:
    // "a" by "ab" at offset 0 goes on at 4.
    hit = FindCells(Searchable(GetAllCells(false), matchCase, true), needle, hit + replacement.size());
  }
  return true;
}

}  // namespace pellon
