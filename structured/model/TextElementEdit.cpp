// Editing the text element: inserting, deleting under the revision rules, replacing, splitting, copying and
// styling its source text, with the undo records every change leaves.

#include <cstdlib>

#include "platform/text/ByteString.h"

#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// Builds the word that puts a revision state back after a stretch marked differently. Ids of zero
// or less are left out, and with neither id present the word closes the revision: (3, 5) gives
// "\revisal+3-5 ", (0, 0) gives "\revisal0 ". The trailing space belongs to the word.
std::string RestoreWordOf(int inserted, int deleted) {
  std::string word = "\\revisal";
  if (inserted > 0) word += "+" + std::to_string(inserted);
  if (deleted > 0) word += "-" + std::to_string(deleted);
  if (inserted <= 0 && deleted <= 0) word += "0";
  return word + " ";
}

}  // namespace

// Takes the text as finished source, control words and escapes included, and leaves no undo
// record. With rebuild false, runs_ and display_ still describe the old source, so the caller has
// to rebuild before it uses a position.
void CTextElement::ReplaceSource(const std::string& source, bool rebuild) {
  source_ = source;
  if (rebuild) Rebuild(false);
}

// Works on source offsets, not on shown positions, and pulls an offset outside the source to the
// nearer end. Nothing is recorded for undo here; the marking methods pair it with
// RecordSourceChange.
int CTextElement::InsertSource(const std::string& text, int sourcePos, bool rebuild) {
  if (text.empty()) return 0;
  if (sourcePos < 0) sourcePos = 0;
  if (sourcePos > static_cast<int>(source_.size())) sourcePos = static_cast<int>(source_.size());
  source_.insert(static_cast<size_t>(sourcePos), text);
  if (rebuild) Rebuild(false);
  return 1;
}

// The sign of count is ignored. Unlike the insertion, a start outside the source is refused rather
// than clamped, while a count reaching too far is shortened: at 8 of 10 bytes, a count of 5
// removes 2.
int CTextElement::DeleteSource(int sourcePos, int count, bool rebuild) {
  count = std::abs(count);
  if (count == 0 || sourcePos < 0 || sourcePos >= static_cast<int>(source_.size())) return 0;
  if (sourcePos + count > static_cast<int>(source_.size())) count = static_cast<int>(source_.size()) - sourcePos;
  source_.erase(static_cast<size_t>(sourcePos), static_cast<size_t>(count));
  if (rebuild) Rebuild(false);
  return 1;
}

// An empty text leaves the present source as it is, so this cannot be used to clear the element.
void CTextElement::SetText(const std::string& text) {
  if (text.empty()) return;
  bool braces = false;
  if (IsBracedKind(textKind_) && !IsReadOnlyState()) {
    const CDocBody* body = GetDocBody();
    const CLineObj* base = GetBaseLine();
    const CSectionObj* active = body != nullptr ? body->GetActiveSection() : nullptr;
    const CElement* section = base != nullptr ? base->GetParent() : nullptr;
    // Braces go on when the element stands in the active section, and also when either section is
    // unknown. Text set in a line of another section stays bare.
    braces = active == nullptr || section == nullptr || section == active;
  }
  ReplaceSource(braces ? "{" + text + "}" : text, true);
}

// ---------------------------------------------------------------------------------------------------------
// Inserting

int CTextElement::InsertText(const std::string& text, int& pos, bool record, bool force) {
  if (selectOnly != 0) return 0;
  if (textKind_ == E_TEXT_HYPERLINK && !force) return 0;
  CDocBody* body = GetDocBody();
  // Writing over a selection replaces it: the range is deleted first, and the position passed in
  // gives way to the place the deletion leaves.
  if (HasSelection()) {
    int start = selStart_, end = selEnd_;
    if (start > end) std::swap(start, end);
    if (body != nullptr && body->GetActiveSection() != nullptr && line_ != nullptr) {
      CCursorPos caret = line_->GetElementPos(this);
      caret.charpos = start;
      body->GetActiveSection()->SetCaretPos(caret, false);
    }
    ClearSelRange();
    // DeleteText moves this position. After a real cut it stays at the selection's start; when the
    // text is merely marked as deleted it ends up behind the marked stretch, and the new writing
    // follows there.
    int at = start;
    DeleteText(at, end - start, record);
    pos = at;
  }
  // A lead byte cut off at the end of the text would pair with the byte after it: it is dropped.
  std::string bytes = text;
  // The second test matters because the trail byte of a complete double-byte character can have a
  // value that is also a lead byte. Such a byte is not the start of a character and must stay.
  if (!bytes.empty() && platform::IsDBCSLeadByte(bytes.back()) &&
      platform::CharStartAt(bytes, bytes.size() - 1) == bytes.size() - 1) {
    bytes.pop_back();
  }
  if (bytes.empty()) return 0;
  if (pos < 0) pos = 0;
  if (pos > GetLength()) pos = GetLength();
  SnapToChar(pos, false);
  // With true the offset lies behind the control words standing at pos, so new text takes on the
  // state they open; with false it lies in front of them.
  int s = DisplayToSource(pos, true);
  // New writing never goes into a deletion's mark: where a deleted range starts it goes before the mark, and
  // in the middle of one it stands in a plain run of its own, the deletion resumed after it.
  auto revisalAt = [this](int sourcePos) -> const CTextRun* {
    // Finds the last revision word that ends at or before the offset, which is the state in force
    // there. Stopping at the first run that ends later relies on runs_ being in source order.
    const CTextRun* found = nullptr;
    for (const CTextRun* run : runs_) {
      if (run->sourceEnd > sourcePos) break;
      if (run->type == RUN_REVISAL) found = run;
    }
    return found;
  };
  if (const CTextRun* state = revisalAt(s); state != nullptr && state->deleteRevision > 0) {
    const int before = DisplayToSource(pos, false);
    const CTextRun* earlier = revisalAt(before);
    // No deletion is in force in front of the words at pos, so the deleted range begins right here
    // and the text can go before its mark.
    if (earlier == nullptr || earlier->deleteRevision == 0) {
      s = before;
    } else {
      // With "\revisal-4 " in force, writing "ab" inserts "\revisal0 ab\revisal-4 ". An insertion
      // id held together with the deletion is restored too, so the text behind keeps its full
      // state.
      bytes = "\\revisal0 " + bytes + RestoreWordOf(state->insertRevision, state->deleteRevision);
    }
  }
  const int n = static_cast<int>(bytes.size());
  source_.insert(static_cast<size_t>(s), bytes);
  // Source and shown lengths differ as soon as control words are in the bytes: "\revisal0
  // ab\revisal-4 " is 23 source bytes but moves the caret by 2. Below, symtaxpos therefore
  // advances by n, and charpos and pos by d.
  const int d = CountDisplayBytes(bytes);
  if (record && body != nullptr) {
    CCursorPos p = line_ != nullptr ? line_->GetElementPos(this) : CCursorPos();
    p.charpos = pos;
    p.symtaxpos = s;
    CUndoAction* last = body->GetLastUndoAction();
    // Typing on from where the last insertion ended extends that record instead of adding another,
    // as long as no new undo step has been started. Both parts of its end position must move
    // along, or the next keystroke would no longer match it.
    if (body->TakeUndoStepStart(false) == 0 && last != nullptr && last->GetKind() == CE_ACTION_InsertSpan &&
        last->GetCurPos().IsEqual(p)) {
      static_cast<CUndoSpanAction*>(last)->AppendText(bytes);
      last->CurPos().charpos += d;
      last->CurPos().symtaxpos += n;
    } else {
      auto* action = new CUndoSpanAction(CE_ACTION_InsertSpan);
      action->SetText(bytes);
      action->SetStepStart(body->TakeUndoStepStart(true));
      action->SetPrevPos(p);
      CCursorPos current = p;
      current.charpos += d;
      current.symtaxpos += n;
      action->SetCurPos(current);
      body->AddUndoAction(action);
    }
  }
  pos += d;
  Rebuild(false);
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Deleting

bool CTextElement::CheckDeleteRange(int& start, int& end, bool& cut) const {
  // The range comes in as shown positions and goes out as source offsets. A true result permits
  // the deletion, and cut then tells how: true removes the bytes, false means the text stays and
  // is marked as deleted.
  cut = false;
  const CDocBody* body = GetDocBody();
  const int current = body != nullptr ? body->GetCurrentAuthorization() : 0;
  const int a = start, b = end;
  // Without runs there are no control words or escapes to shift anything, so the positions already
  // serve as source offsets. The element's own insertion level decides: a lower authorization is
  // refused, an equal one cuts, a higher one marks.
  if (runs_.IsEmpty()) {
    const int level = RevisionLevel(insertRevision);
    if (current < level) return false;
    cut = current == level;
    return true;
  }
  const CTextRun* deciding = nullptr;
  bool openIncluded = false, closeIncluded = false;
  for (const CTextRun* run : runs_) {
    if (run->displayPos > b) break;
    const bool markOrKeyword = run->type == RUN_MARK || run->type == RUN_KEYWORD;
    if (run->displayPos < a) {
      if (run->type != RUN_ESCAPE) deciding = run;
      continue;
    }
    // An opening mark or keyword word at the start of the range is taken along with its text, and
    // this forces a cut instead of a revision mark.
    if (run->displayPos == a && !openIncluded) {
      if (markOrKeyword && run->value != 0) {
        start = run->sourceStart;
        cut = true;
        openIncluded = true;
      } else if (run->type != RUN_ESCAPE) {
        deciding = run;
      }
      continue;
    }
    // A control word strictly inside the range refuses the whole deletion; escapes do not count.
    // Words on the two edges are dealt with separately.
    if (run->type != RUN_ESCAPE && run->displayPos > a && run->displayPos < b) return false;
    if (run->displayPos == b && markOrKeyword && run->value == 0) {
      end = run->sourceEnd;
      cut = true;
      closeIncluded = true;
    }
  }
  // Edges without a mark of their own leave their control words alone: the start goes behind the
  // words at a, the end in front of those at b.
  if (!openIncluded) start = DisplayToSource(a, true);
  if (!closeIncluded) end = DisplayToSource(b, false);
  int level = 0;
  if (deciding != nullptr && deciding->type == RUN_REVISAL && deciding->value != 0) {
    // Text that already carries a deletion cannot be deleted a second time.
    if (deciding->deleteRevision > 0) return false;
    level = RevisionLevel(deciding->insertRevision);
  } else {
    level = RevisionLevel(insertRevision);
  }
  if (current < level) return false;
  if (current == level) cut = true;
  // A mark has to go with both its ends or stay with both. Taking just the opening or just the
  // closing word would leave half a pair in the source, so that is refused.
  return openIncluded == closeIncluded;
}

// A positive count deletes forward from pos, a negative one backward. The result is 0 where the
// request is refused, and pos is updated for the caller in either direction.
int CTextElement::DeleteText(int& pos, int count, bool record) {
  if (deleteRevision > 0 || selectOnly != 0 || textKind_ == E_TEXT_HYPERLINK || count == 0) return 0;
  if (pos < 0 && count < 0) return 0;
  const int length = GetLength();
  // Never inside a double-byte character, judged by the shown text's bytes: a kind that counts fewer caret
  // positions than bytes (a title locator showing its box) must not have a character cut either.
  const auto trailByteAt = [this](int at) {
    return at > 0 && at < static_cast<int>(display_.size()) &&
           platform::CharStartAt(display_, static_cast<size_t>(at)) != static_cast<size_t>(at);
  };
  if (pos < 0) pos = 0;
  if (pos > length) pos = length;
  if (trailByteAt(pos)) --pos;
  // The range is trimmed to the text before anything is decided: at 8 of 10, a count of 5 becomes
  // 2; at 3, a count of -5 becomes -3. Forward deletion at the end does nothing.
  if (count > 0) {
    if (pos >= length) return 0;
    if (pos + count > length) count = length - pos;
  } else if (pos + count < 0) {
    count = -pos;
  }
  if (count == 0) return 0;
  const int mode = GetDocMode();
  if (mode == 0 && (textKind_ == E_TEXT_FIX || textKind_ == E_TEXT_BLOCK)) return 0;
  // A micro field shows its item's value in every mode: a part taken out of it would come back at the next
  // rebuild, so nothing is deleted inside it (the element itself goes as a whole, with its line's selection).
  if (textKind_ == E_TEXT_MICRO_FIELD) return 0;
  if (mode == 1 || mode == 3) return 0;
  int f = std::abs(count);
  const int edge = pos + count;  // the byte the range ends on, counted from the position
  // An edge between the two bytes of a character widens the range by one. With such a character on
  // bytes 2 and 3, a backspace from 4 aims at 3, so f becomes 2 and the range is 2 to 4.
  if (trailByteAt(edge)) ++f;
  const int l = count > 0 ? pos : pos - f;
  const int h = count > 0 ? pos + f : pos;
  if (l < 0 || h > length) return 0;

  int sourceStart = l, sourceEnd = h;
  bool cut = false;
  if (!CheckDeleteRange(sourceStart, sourceEnd, cut)) {
    // A refused backspace still steps the caret back over the text, so the next one tries what
    // lies before it. A refused forward deletion leaves the caret where it was.
    if (count < 0) pos -= f;
    return 0;
  }
  // The text stays in place with a deletion mark, so the caret has to walk past it: to the far end
  // going forward, to the near end going backward. Shown positions are passed, since the marking
  // works out its own source offsets.
  if (!cut) {
    MarkRevisalDeleted(l, h);
    NormalizeRevisions();
    pos = count > 0 ? h : l;
    return 1;
  }

  // The revision, script and colour in force behind the range are copied out before the cut. The
  // rebuild replaces the runs, and the text that moves up to l must afterwards look as it did at
  // h.
  const CTextRun* before = FindRevisalRunBefore(h);
  const bool hasR = before != nullptr;
  const int rInserted = hasR ? before->insertRevision : 0;
  const int rDeleted = hasR ? before->deleteRevision : 0;
  const int scriptState = GetRunState(h, RUN_SCRIPT);
  const int colorState = GetRunState(h, RUN_TEXTCOLOR);

  const CTextRun* r = FindRevisalRunAt(l);
  const CTextRun* q = FindRevisalRunAt(h);
  // A revision word on an edge stays when neighbouring text still depends on it: a closing word at
  // l, an opening word at h, an opening word at l with none at h to end it, or a closing word at h
  // with none at l.
  int s = sourceStart, e = sourceEnd;
  if (r != nullptr && r->value == 0) s = r->sourceEnd;
  if (q != nullptr && q->value != 0) e = q->sourceStart;
  if (r != nullptr && r->value != 0 && q == nullptr) s = r->sourceEnd;
  if (q != nullptr && q->value == 0 && r == nullptr) e = q->sourceStart;

  const int entry = pos;
  std::string removed;
  if (e > s) {
    removed = source_.substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
    source_.erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
  }
  if (count < 0) pos -= f;
  CDocBody* body = GetDocBody();
  if (record && body != nullptr && !removed.empty()) {
    auto* action = new CUndoSpanAction(CE_ACTION_DeleteSpan);
    action->SetText(removed);
    action->SetStepStart(body->TakeUndoStepStart(true));
    CCursorPos p = line_ != nullptr ? line_->GetElementPos(this) : CCursorPos();
    // The two positions of the record hold the caret before and after the deletion together with
    // the source offsets s and e, which bound the removed bytes.
    p.charpos = entry;
    p.symtaxpos = s;
    action->SetPrevPos(p);
    p.charpos = pos;
    p.symtaxpos = e;
    action->SetCurPos(p);
    body->AddUndoAction(action);
  }
  Rebuild(false);
  if (hasR) {
    const CTextRun* now = FindRevisalRunBefore(l);
    // If the cut took away or exposed a revision word, the text behind it would fall under another
    // state. The state saved from h is written back at s and recorded as a change of its own.
    if (now != nullptr && (now->insertRevision != rInserted || now->deleteRevision != rDeleted)) {
      const std::string word = RestoreWordOf(rInserted, rDeleted);
      InsertSource(word, s, true);
      RecordSourceChange(l, s, word, false, false);
    }
  }
  NormalizeRevisions();
  // The style in force behind the range is set again at the join. In point mode this writes
  // nothing when the same value already stands there.
  ApplyStyle(l, l, RUN_SCRIPT, scriptState, true);
  ApplyStyle(l, l, RUN_TEXTCOLOR, colorState, true);
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Splitting and copying

CFieldElement* CTextElement::SplitAt(int pos, int& scriptState, int& colorState) {
  // Both halves must have text, so a split at either end gives no element. The position is tested
  // again after snapping, which may have moved it.
  if (pos < 1 || pos >= GetLength()) return nullptr;
  SnapToChar(pos, false);
  if (pos >= GetLength()) return nullptr;
  auto* tail = new CTextElement();
  int s = DisplayToSource(pos, false);
  // These two states go back to the caller, which can hand them to ReopenStates so that the tail
  // begins in the same script and colour.
  scriptState = GetRunState(pos, RUN_SCRIPT);
  colorState = GetRunState(pos, RUN_TEXTCOLOR);
  const CTextRun* r = FindRevisalRunBefore(pos);
  const CTextRun* rPrev = nullptr;
  for (const CTextRun* run : runs_) {
    if (run == r) break;
    if (run->type == RUN_REVISAL) rPrev = run;
  }
  std::string headClosing, tailOpening;
  // An opening revision word exactly at the split moves to the tail whole. It had also ended the
  // revision before it, so if that one was open the head needs a closing word instead.
  if (r != nullptr && r->displayPos == pos && r->value != 0) {
    s = r->sourceStart;
    if (rPrev != nullptr && rPrev->value != 0) headClosing = "\\revisal0 ";
  } else if (r != nullptr && r->displayPos == pos && r->value == 0) {
    // A closing word at the split belongs to the head, whose revision it ends; the tail starts
    // behind it.
    s = r->sourceEnd;
  } else if (r != nullptr && r->displayPos < pos && r->value != 0) {
    // The split falls inside an open revision, so the head is closed and the tail opened again
    // with the same ids. "\revisal+2 abcd" split at 2 gives "\revisal+2 ab\revisal0 " and
    // "\revisal+2 cd".
    headClosing = "\\revisal0 ";
    if (r->insertRevision > 0 || r->deleteRevision > 0) {
      tailOpening = "\\revisal";
      if (r->insertRevision > 0) tailOpening += "+" + std::to_string(r->insertRevision);
      if (r->deleteRevision > 0) tailOpening += "-" + std::to_string(r->deleteRevision);
      tailOpening += " ";
    }
  }
  const std::string moved = source_.substr(static_cast<size_t>(s));
  int at = 0;
  tail->InsertText(tailOpening + moved, at, false, false);
  source_ = source_.substr(0, static_cast<size_t>(s)) + headClosing;
  CDocBody* body = GetDocBody();
  if (body != nullptr) {
    // The head's change is recorded as two spans at the same offset, first the removed tail text,
    // then the added closing word. Undone in reverse, the closing word goes before the text comes
    // back.
    CCursorPos p = line_ != nullptr ? line_->GetElementPos(this) : CCursorPos();
    p.charpos = pos;
    p.symtaxpos = s;
    if (!moved.empty()) {
      auto* action = new CUndoSpanAction(CE_ACTION_DeleteSpan);
      action->SetText(moved);
      action->SetStepStart(body->TakeUndoStepStart(true));
      action->SetPrevPos(p);
      action->SetCurPos(p);
      body->AddUndoAction(action);
    }
    if (!headClosing.empty()) {
      auto* action = new CUndoSpanAction(CE_ACTION_InsertSpan);
      action->SetText(headClosing);
      action->SetStepStart(body->TakeUndoStepStart(true));
      action->SetPrevPos(p);
      CCursorPos current = p;
      current.symtaxpos += static_cast<int>(headClosing.size());
      action->SetCurPos(current);
      body->AddUndoAction(action);
    }
  }
  Rebuild(false);
  // Script and colour are closed at the head's new end. Point mode writes at the end of the text
  // just for the value 0, which is the one needed here.
  ApplyStyle(pos, pos, RUN_SCRIPT, 0, true);
  ApplyStyle(pos, pos, RUN_TEXTCOLOR, 0, true);
  return tail;
}

void CTextElement::ReopenStates(int scriptState, int colorState) {
  if (scriptState != 0) ApplyStyle(0, 0, RUN_SCRIPT, scriptState, true);
  if (colorState != 0) ApplyStyle(0, 0, RUN_TEXTCOLOR, colorState, true);
}

// The caller receives the new element and must pass in a null pointer; a pointer already set is
// refused, so it cannot be overwritten.
bool CTextElement::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CTextElement();
  element = copy;
  CopyCommonTo(*copy);
  if (!source_.empty()) {
    std::string text = source_;
    // The copy starts without revision marks. The words are found through this element's runs,
    // which fit because the text is still an exact copy of source_.
    StripRevisalWords(text);
    int at = 0;
    copy->InsertText(text, at, false, false);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Styles and marks

void CTextElement::ApplyStyleToSelection(int type, int value) {
  if (!HasSelection()) return;
  int start = selStart_, end = selEnd_;
  if (start > end) std::swap(start, end);
  // An element that hides its text (a block shown as its box) takes the style whole: the positions it shows
  // are not positions in its text, and one of them would fall between the two bytes of a character.
  if (GetLength() != static_cast<int>(display_.size())) {
    if (start == end) return;
    ApplyStyle(0, static_cast<int>(display_.size()), type, value, false);
    return;
  }
  // When the whole element is selected its braces are left unstyled: for "{abcd}" the range 0 to 6
  // becomes 1 to 5.
  if (start == 0 && end == GetLength() && IsBracedKind(textKind_) && IsEditableForWriting() && GetLength() >= 2) {
    start = 1;
    end = GetLength() - 1;
  }
  // A micro field's value (a keyword's name) is shown again whole: a colour or a script goes with the whole value
  // (between its braces when it shows them), never with a part that the next value would not have.
  if ((textKind_ == E_TEXT_MICRO_FIELD || textKind_ == E_TEXT_HYPERLINK) && (type == RUN_TEXTCOLOR || type == RUN_SCRIPT)) {
    const bool braced = display_.size() >= 2 && display_.front() == '{' && display_.back() == '}';
    start = braced ? 1 : 0;
    end = braced ? GetLength() - 1 : GetLength();
  }
  ApplyStyle(start, end, type, value, false);
}

// Gives the range from a to b one value and lets the text behind b keep what it had. With
// pointMode a state is set at a single place instead; the callers here then pass the same position
// twice.
void CTextElement::ApplyStyle(int a, int b, int type, int value, bool pointMode) {
  // Read before any word is removed, since the word that sets the state behind b may be among
  // those taken out below.
  const int old = GetRunState(b, type);
  bool removedAny = false;
  std::vector<CTextRun> handled;
  for (const CTextRun* run : runs_) {
    if (run->displayPos > b) break;
    if (run->type == type && run->displayPos >= a) handled.push_back(*run);
  }
  int removedBytes = 0;
  for (const CTextRun& run : handled) {
    if (pointMode && run.displayPos == a && run.value == value) {
      if (removedAny) Rebuild(false);
      return;
    }
    // The runs keep their offsets from before the loop, so each removal must be subtracted from
    // the ones that follow. The rebuild waits until the loop is done.
    const int from = run.sourceStart - removedBytes;
    const int length = run.sourceEnd - run.sourceStart;
    const std::string word = source_.substr(static_cast<size_t>(from), static_cast<size_t>(length));
    source_.erase(static_cast<size_t>(from), static_cast<size_t>(length));
    RecordSourceChange(run.displayPos, from, word, true, false);
    removedBytes += length;
    removedAny = true;
  }
  if (removedAny) Rebuild(false);
  if (value < 0) value = 0;
  const int current = GetRunState(a, type);
  int m = 0;
  bool inserted = false;
  // No word is needed where the value is already in force. Script 3 on bytes 1 to 4 of "abcdef"
  // gives "a\script3 bcd\script0 ef".
  if (a != b && current != value) {
    const std::string word = FormatControlWord(type, value);
    const int at = DisplayToSource(a, false);
    source_.insert(static_cast<size_t>(at), word);
    RecordSourceChange(a, at, word, false, false);
    m = static_cast<int>(word.size());
    inserted = true;
  }
  if (old != value) {
    if (!pointMode) {
      const std::string word = FormatControlWord(type, old);
      // The runs have not been rebuilt since the first word went in, so its length is added by
      // hand: for "abcdef" above, 4 + 9 = 13.
      const int at = DisplayToSource(b, true) + m;
      source_.insert(static_cast<size_t>(at), word);
      RecordSourceChange(b, at, word, false, false);
      // A non-zero value at the very end would have no text behind it to apply to, so it is not
      // written there.
      inserted = true;
    } else if (value == 0 || b != GetLength()) {
      const std::string word = FormatControlWord(type, value);
      const int at = DisplayToSource(b, true);
      source_.insert(static_cast<size_t>(at), word);
      RecordSourceChange(b, at, word, false, false);
      inserted = true;
    }
  }
  if (inserted) Rebuild(false);
}

// Takes out the mark and keyword words and keeps the text between them. Unlike ApplyStyle this
// leaves no undo record.
void CTextElement::ClearMarks(CDC*) {
  int removed = 0;
  for (const CTextRun* run : runs_) {
    if (run->type != RUN_MARK && run->type != RUN_KEYWORD) continue;
    const int from = run->sourceStart - removed;
    const int length = run->sourceEnd - run->sourceStart;
    source_.erase(static_cast<size_t>(from), static_cast<size_t>(length));
    removed += length;
  }
  if (removed > 0) Rebuild(false);
}

// ---------------------------------------------------------------------------------------------------------
// The element as a whole

void CTextElement::RecordUndo(bool deleting, bool shallow) {
  CDocBody* body = GetDocBody();
  if (body == nullptr) return;
  // Records the source as one span of its own, apart from the element's record; an empty source
  // adds none.
  auto span = [&](int kind) {
    if (source_.empty()) return;
    auto* action = new CUndoSpanAction(kind);
    action->SetText(source_);
    action->SetStepStart(body->TakeUndoStepStart(true));
    CCursorPos p = GetElementPos();
    p.symtaxpos = static_cast<int>(source_.size());
    action->SetPrevPos(p);
    p.symtaxpos = 0;
    action->SetCurPos(p);
    body->AddUndoAction(action);
  };
  // The order differs because undo runs backwards. A deletion records the text first, so undoing
  // brings back the element before its text; an insertion records the element first, so undoing
  // takes the text out before the element.
  if (deleting) {
    span(CE_ACTION_DeleteSpan);
    CFieldElement::RecordUndo(true, shallow);
  } else {
    CFieldElement::RecordUndo(false, shallow);
    span(CE_ACTION_InsertSpan);
  }
}

bool CTextElement::CanDeleteWhole() const {
  if (!CFieldElement::CanDeleteWhole()) return false;
  const CDocBody* body = GetDocBody();
  const int current = body != nullptr ? body->GetCurrentAuthorization() : 0;
  for (const CTextRun* run : runs_) {
    if (run->type != RUN_REVISAL) continue;
    if (run->deleteRevision > 0) return false;
    // Inserted text can go with the element just when it was written at the current level; a
    // higher authorization does not suffice here, unlike in CheckDeleteRange.
    if (run->insertRevision > 0 && RevisionLevel(run->insertRevision) != current) return false;
    // Revision words may stand at the ends with one byte of room, the width of a brace. At length
    // 10, words at 0, 1, 9 and 10 pass, and one from 2 to 8 means that just part of the text is
    // revised, so the element stays.
    if (run->displayPos > 1 && run->displayPos < GetLength() - 1) return false;
  }
  // Text without runs and without an insertion revision is original content, which a user working
  // at a level above 0 may not remove outright.
  if (runs_.IsEmpty() && insertRevision <= 0 && current > 0) return false;
  return true;
}

}  // namespace structured
