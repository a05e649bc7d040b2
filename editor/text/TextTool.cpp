/*
 * Converts body positions (object, row, run, character) to offsets over the whole body text and
 * back, and keeps the caret, selection and highlight in step with the layout. Both conversions
 * lean on a kept table of the offsets where the objects start, which is brought up to date
 * piecemeal. Every layout run from here goes through KeepingCaret, which holds the places as
 * offsets while rows move. The selection runs from the anchor to the caret, while a separate end
 * remembers how far the highlight was painted. Changes to the caret must therefore be followed by
 * UpdateSelection or UpdateCaret before the screen agrees with them.
 */
#include "editor/text/TextTool.h"

#include <algorithm>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {


}  // namespace

// A strict order: for two equal positions the answer is false both ways round, which
// IsPointInSelection relies on to count the ends as inside.
bool CTextTool::Before(const BodyPos& a, const BodyPos& b) {
  if (a.obj != b.obj) return a.obj < b.obj;
  return TextPos::IsAfter(b.pos, a.pos);
}

bool IsUnset(const BodyPos& pos) { return pos.obj == -1 || !pos.pos.IsSet(); }

// The cast also gives null when the view's text tool is of another class, so callers need only one
// test.
CTextTool* TextToolOf(CEditView* view) {
  return view != nullptr ? dynamic_cast<CTextTool*>(view->GetTextTool()) : nullptr;
}

CTextTool::CTextTool() : CDrawTool(kTextToolId) {}

CTextTool::~CTextTool() = default;

// ---- body objects ----

CTextObj* CTextTool::FindBodyObj(CEditView* view, int index) const {
  const CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  return form != nullptr ? form->FindTextObjByIndex(index) : nullptr;
}

CTextObj* CTextTool::GetCaretTextObj(CEditView* view) const { return FindBodyObj(view, m_caret.obj); }

int CTextTool::PageCount(CEditView* view) const {
  const CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  return form != nullptr ? form->GetPageCount() : 0;
}

// The caller takes `pagesBefore` with PageCount before its change; with the same count the zoom is
// left alone.
void CTextTool::ReapplyZoom(CEditView* view, int pagesBefore) const {
  if (view != nullptr && PageCount(view) != pagesBefore) view->SetZoomMode(view->m_zoomMode, view->m_zoom);
}

// ---- offsets ----

const std::vector<int>* CTextTool::BodyStartOffsets(CEditView* view) const {
  // Brings the table up to date in two steps: first the list of objects, if the form or its
  // indexes changed, then the lengths and the sums from the first changed object on. Objects of
  // lengths 10, 5 and 8 give the starts 0, 10, 15, 23, one entry more than there are objects. The
  // result points into the kept table, so a later call may change it.
  const CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return nullptr;
  BodyStarts& kept = m_bodyStarts;
  const unsigned bodyChanges = form->GetBodyListChangeCount();
  // The serial is compared too, since another form can come to stand at the address of one that
  // was deleted.
  const bool sameForm = kept.form == form && kept.formSerial == form->GetSerial();
  if (!sameForm || kept.bodyChanges != bodyChanges) {
    // The objects themselves, found by their indexes once while the form's list of them does not change. Those
    // the form kept at the same indexes keep their lengths (a change of a length is recorded).
    const bool keepsLengths = sameForm && !kept.allLengths;
    // `same` counts the leading objects whose kept lengths still hold; it is 0 for another form or
    // while every length is still to be measured.
    const size_t same = keepsLengths ? std::min(kept.bodies.size(), form->BodyObjsKeptSince(kept.bodyChanges)) : 0;
    form->CollectBodyObjsFrom(same, kept.bodies);
    kept.starts.resize(kept.bodies.size() + 1, 0);
    kept.lengths.resize(kept.bodies.size(), -1);
    // -1 marks a length not yet measured, so the first real one differs from it and is taken as a
    // change.
    std::fill(kept.lengths.begin() + static_cast<std::ptrdiff_t>(same), kept.lengths.end(), -1);
    kept.form = form;
    kept.formSerial = form->GetSerial();
    kept.bodyChanges = bodyChanges;
    kept.measureFrom = same;
    kept.allLengths = !keepsLengths;
  }
  if (kept.allLengths || kept.measureFrom < kept.bodies.size() ||
      kept.lengthGeneration != CTextObj::LengthGeneration()) {
    // Each object keeps its own length: the sums are made again from the first object whose length changed.
    size_t changed = kept.bodies.size();
    // Notes the lowest index whose length really changed; an edit that leaves the length as it was
    // costs no new sums.
    auto measure = [&kept, &changed](size_t i) {
      const int length = kept.bodies[i]->GetEndOffset();
      if (length != kept.lengths[i]) {
        kept.lengths[i] = length;
        changed = std::min(changed, i);
      }
    };
    const unsigned now = CTextObj::LengthGeneration();
    // Unsigned subtraction gives the number of changes since the last sums even after the counter
    // has wrapped round.
    bool known = !kept.allLengths && now - kept.lengthGeneration <= CTextObj::kLengthChangesKept;
    // The objects whose lengths changed since, as long as the changes are all remembered; else every object.
    // A noted object may be gone since: it is only compared with the kept objects, never used.
    const CBasicObj* previous = nullptr;
    // The loop ends on equality, not on `<`, for the same wrapping counter. A change no longer
    // remembered ends the search and leads to measuring every object.
    for (unsigned g = kept.lengthGeneration + 1; known && g != now + 1; ++g) {
      int noted = -1;
      const CBasicObj* object = CTextObj::LengthChangeOf(g, noted);
      if (object == nullptr) {
        known = false;
      } else if (object != previous) {
        previous = object;
        // Most changes are of the object last found; else a body text object mostly stands at its index.
        size_t at = kept.lastFound;
        if (at >= kept.bodies.size() || kept.bodies[at] != object) at = static_cast<size_t>(noted);
        if (at >= kept.bodies.size() || kept.bodies[at] != object) {
          at = static_cast<size_t>(std::find(kept.bodies.begin(), kept.bodies.end(), object) - kept.bodies.begin());
        }
        if (at < kept.bodies.size()) {
          kept.lastFound = at;
          measure(at);
        }
      }
    }
    // When the changes are known only the new objects are left to measure; otherwise all of them
    // are.
    for (size_t i = known ? kept.measureFrom : 0; i < kept.bodies.size(); ++i) measure(i);
    // Sums past the first new object were never made for it, so they are made from there even if
    // no older length changed.
    changed = std::min(changed, kept.measureFrom);
    kept.measureFrom = kept.bodies.size();
    // Starts before the change stay. If the second of the lengths 10, 5, 8 grows to 7, `changed`
    // is 1 and only the last two starts are made again, as 17 and 25.
    for (size_t i = changed; i < kept.bodies.size(); ++i) kept.starts[i + 1] = kept.starts[i] + kept.lengths[i];
    // Measuring lengths changes no generation, so the sums stay valid until text or indexes change.
    kept.lengthGeneration = now;
    kept.allLengths = false;
  }
  return &kept.starts;
}

// Answers -1 for an unset position or an object that is not there; callers pass that on as "no
// offset".
int CTextTool::PosToOffset(CEditView* view, const BodyPos& pos) const {
  if (IsUnset(pos)) return -1;
  // The head of the body text is offset 0 even without a work form, and needs no table.
  if (pos.obj == 0 && pos.pos == TextPos(0, 0, 0)) return 0;
  const CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  const CTextObj* body = form != nullptr ? form->FindTextObjByIndex(pos.obj) : nullptr;
  if (body == nullptr) return -1;
  int offset = 0;
  const std::vector<int>* starts = BodyStartOffsets(view);
  if (starts != nullptr && pos.obj < static_cast<int>(starts->size())) {
    offset = (*starts)[static_cast<size_t>(pos.obj)];
  } else {
    for (int i = 0; i < pos.obj; ++i) {
      if (const CTextObj* before = form->FindTextObjByIndex(i)) offset += before->GetEndOffset();
    }
  }
  return offset + body->PosToOffset(pos.pos);
}

// A negative offset gives an unset position, one at or past the end gives the end. The result can
// depend on m_caret, which is used as a hint in its own object.
BodyPos CTextTool::OffsetToPos(CEditView* view, int offset) const {
  if (offset < 0) return BodyPos{};
  const BodyPos end = GetBodyEndPos(view);
  if (offset >= PosToOffset(view, end)) return end;
  int rest = offset;
  int first = 0;
  if (const std::vector<int>* starts = BodyStartOffsets(view); starts != nullptr && starts->size() >= 2) {
    // The first object whose end reaches the offset.
    const auto reach = std::lower_bound(starts->begin() + 1, starts->end(), offset);
    // The search runs over the ends, so an offset shared by two objects goes to the end of the
    // earlier one. With starts 0, 10, 15, 23, offset 10 gives object 0 with rest 10, and offset 12
    // gives object 1 with rest 2.
    if (reach != starts->end()) {
      first = static_cast<int>(reach - starts->begin()) - 1;
      rest = offset - (*starts)[static_cast<size_t>(first)];
    }
  }
  for (int i = first;; ++i) {
    const CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr) return end;
    const int length = body->GetEndOffset();
    if (length >= rest) {
      // A caret at the start of a wrapped row stays there when its offset is also the end of the row above.
      TextPos pos = i == m_caret.obj ? m_caret.pos : TextPos(0, 0, 0);
      body->OffsetToPos(rest, pos);
      return BodyPos{i, pos};
    }
    rest -= length;
  }
}

BodyPos CTextTool::GetBodyEndPos(CEditView* view) const {
  const CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return BodyPos{0, TextPos(0, 0, 0)};
  // Objects without rows at the tail are passed over, so the end lies in the last object that has
  // text rows.
  for (int i = form->GetMaxObjIndex(); i >= 0; --i) {
    const CTextObj* body = form->FindTextObjByIndex(i);
    if (body != nullptr && body->GetRowCount() > 0) return BodyPos{i, body->GetEndPos()};
  }
  return BodyPos{0, TextPos(0, 0, 0)};
}

bool CTextTool::IsValidBodyPos(CEditView* view, const BodyPos& pos) const {
  if (IsUnset(pos) || pos.obj > GetBodyEndPos(view).obj) return false;
  const CTextObj* body = FindBodyObj(view, pos.obj);
  return body != nullptr && !TextPos::IsAfter(pos.pos, body->GetEndPos());
}

// While another tool is current the saved offset answers in place of the caret position, provided
// one was saved.
int CTextTool::GetCaretOffset(CEditView* view) const {
  if (view != nullptr && !view->IsTextToolCur() && m_savedCaretOffset >= 0) return m_savedCaretOffset;
  return PosToOffset(view, m_caret);
}

// The offset is saved as given, while the caret position is held to the end of the body text.
void CTextTool::SetCaretOffset(CEditView* view, int offset) {
  m_savedCaretOffset = offset;
  m_caret = OffsetToPos(view, offset);
}

// This is the offset of the anchor, not of the lower end: for a selection made backwards it is
// greater than GetSelEndOffset.
int CTextTool::GetSelStartOffset(CEditView* view) const {
  return HasSelection(view) ? PosToOffset(view, m_anchor) : -1;
}

int CTextTool::GetSelEndOffset(CEditView* view) const {
  return HasSelection(view) ? PosToOffset(view, m_selEnd) : -1;
}

// A boundary between runs has two names, the end of one run and the start of the next. Forward
// picks the later name, backward the earlier: with a first run of 4 characters in row 2, (2, 0, 4)
// becomes (2, 1, 0), and back again. Positions inside a run, invalid ones, the head and the end of
// the body stay as they are.
void CTextTool::NormalizeBodyPos(CEditView* view, BodyPos& pos, bool forward) const {
  const BodyPos end = GetBodyEndPos(view);
  if (pos.obj < 0 || pos.obj > end.obj || pos.pos.row < 0 || pos.pos.sen < 0 || pos.pos.ch < 0) return;
  const CTextObj* body = FindBodyObj(view, pos.obj);
  if (body == nullptr || TextPos::IsAfter(pos.pos, body->GetEndPos())) return;
  if (pos == end || pos == BodyPos{0, TextPos(0, 0, 0)}) return;
  const CTextRow* row = body->GetRow(pos.pos.row);
  const CSentence* run = row != nullptr ? row->GetSentence(pos.pos.sen) : nullptr;
  if (run == nullptr) return;
  if (forward) {
    if (pos.pos.ch != run->GetRunTextLength()) return;
    // The very end of the body has returned above, so this is the end of an earlier object and the
    // place moves on to the next index.
    if (pos.pos == body->GetEndPos()) {
      pos = BodyPos{pos.obj + 1, TextPos(0, 0, 0)};
    } else if (pos.pos.sen == row->GetSentenceCount() - 1) {
      pos.pos = TextPos(pos.pos.row + 1, 0, 0);
    } else {
      pos.pos = TextPos(pos.pos.row, pos.pos.sen + 1, 0);
    }
    return;
  }
  if (pos.pos.ch != 0) return;
  // The start of an object becomes the end of the one before it; without such an object the
  // position is kept.
  if (pos.pos.row == 0 && pos.pos.sen == 0) {
    if (const CTextObj* previous = FindBodyObj(view, pos.obj - 1)) pos = BodyPos{pos.obj - 1, previous->GetEndPos()};
  } else if (pos.pos.sen == 0) {
    const CTextRow* above = body->GetRow(pos.pos.row - 1);
    if (above != nullptr && above->GetLastSentence() != nullptr) {
      pos.pos = TextPos(pos.pos.row - 1, above->GetSentenceCount() - 1, above->GetLastSentence()->GetRunTextLength());
    }
  } else {
    const CSentence* before = row->GetSentence(pos.pos.sen - 1);
    pos.pos = TextPos(pos.pos.row, pos.pos.sen - 1, before->GetRunTextLength());
  }
}

template <typename LayOut>
void CTextTool::KeepingCaret(CEditView* view, LayOut layOut) {
  // The offsets must be taken before `layOut` runs: afterwards the old object and row numbers may
  // name other text. `layOut` may move rows but must not change the text length, or the offsets
  // would fall on other characters.
  const int caret = PosToOffset(view, m_caret);
  const bool selection = HasSelection(view);
  const int anchor = selection ? PosToOffset(view, m_anchor) : -1;
  if (CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr) layOut(*form);
  m_caret = OffsetToPos(view, caret);
  if (selection) {
    m_anchor = OffsetToPos(view, anchor);
    // After a layout the highlight's end is taken to be the caret, so a later UpdateSelection
    // paints only from there.
    m_selEnd = m_caret;
  }
  if (view != nullptr) view->LayoutPages();
}

void CTextTool::RelayoutBodyText(CEditView* view, bool all) {
  KeepingCaret(view, [view, all](CWorkForm& form) { form.LayOutWaitingBodyObjs(view, all); });
}

void CTextTool::EnsureBodyLaidOut(CEditView* view) {
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form == nullptr || !form->IsBodyLayoutDeferred()) return;
  // Taken down before the layout, so that a call made while it runs returns at the test above
  // unless the layout defers again.
  form->SetBodyLayoutDeferred(false);
  RelayoutBodyText(view, false);
}

void CTextTool::EnsureBodyLaidOutThrough(CEditView* view, int last) {
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form == nullptr || !form->IsBodyLayoutDeferred()) return;
  // Objects up to the caret and the anchor are included even when the window ends earlier: with
  // `last` 3 and the caret in object 5, a waiting object 4 is still laid out.
  last = std::max({last, m_caret.obj, HasSelection(view) ? m_anchor.obj : -1});
  // Nothing to do while only objects after them wait: the pages keep their places (and the window its scroll).
  const int waiting = form->FirstWaitingBodyIndex();
  if (waiting < 0) form->SetBodyLayoutDeferred(false);
  if (waiting < 0 || waiting > last) return;
  // As while typing, what these layouts push onto pages outside the window waits there in turn.
  const CTextObj::TypingLayoutScope typing;
  // Only when the form answers true does the deferral end; otherwise the flag stays up and the
  // objects further on are left for a later call.
  KeepingCaret(view, [view, last](CWorkForm& waiting) {
    if (waiting.LayOutWaitingBodyObjsThrough(view, last)) waiting.SetBodyLayoutDeferred(false);
  });
}

// ---- selection ----

bool CTextTool::HasSelection(CEditView* view) const {
  if (view == nullptr || view->GetDocument() == nullptr || view->GetDocument()->GetWorkFormCount() == 0) return false;
  const CTextObj* first = FindBodyObj(view, 0);
  if (first == nullptr || first->GetRowCount() == 0) return false;
  // A set anchor alone makes a selection, even when the caret stands on it and nothing is covered.
  return !IsUnset(m_anchor);
}

void CTextTool::GetSelection(BodyPos& start, BodyPos& end, bool ordered) const {
  start = m_anchor;
  end = m_caret;
  if (!ordered) return;
  // Both ends share the object here, so exchanging the places within it is enough.
  if (start.obj == end.obj && TextPos::IsAfter(start.pos, end.pos)) std::swap(start.pos, end.pos);
  if (m_caret.obj < m_anchor.obj) {
    start = BodyPos{m_selEnd.obj, m_caret.pos};
    end = m_anchor;
  }
}

void CTextTool::SetSelection(const BodyPos& anchor, const BodyPos& end) {
  m_anchor = anchor;
  m_selEnd = end;
}

void CTextTool::PaintRange(CEditView* view, BodyPos a, BodyPos b, CDC* dc) {
  if (a == b) return;
  if (Before(b, a)) std::swap(a, b);
  // A range that no longer fits the text is not painted; the selection is dropped instead.
  if (!IsValidBodyPos(view, a) || !IsValidBodyPos(view, b)) {
    m_anchor = m_selEnd = BodyPos{};
    return;
  }
  auto shown = [view](const CTextObj* body) {
    return view != nullptr && body->GetOwnerPage() != nullptr && view->IsPageShown(body->GetOwnerPage());
  };
  for (int i = a.obj; i <= b.obj; ++i) {
    CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr || !shown(body)) continue;
    // The first object is painted from `a` to its end, the last from its head to `b`, and those
    // between in full: for objects 1 to 4, 2 and 3 are whole.
    if (a.obj == b.obj) {
      body->InvertTextRange(view, a.pos, b.pos, dc);
    } else if (i == a.obj) {
      body->InvertTextRange(view, a.pos, body->GetEndPos(), dc);
    } else if (i == b.obj) {
      body->InvertTextRange(view, TextPos(0, 0, 0), b.pos, dc);
    } else {
      body->InvertAllText(view, dc);
    }
  }
}

void CTextTool::CancelSelection(CEditView* view, bool repaint) {
  if (HasSelection(view)) {
    BodyPos start;
    BodyPos end;
    // These copies keep the range for the loop below even if PaintRange finds it invalid and
    // unsets the anchor. Painting the range a second time inverts the highlight away.
    GetSelection(start, end, true);
    if (repaint) PaintRange(view, start, end, nullptr);
    for (int i = std::max(start.obj, 0); i <= end.obj; ++i) {
      if (CTextObj* body = FindBodyObj(view, i)) body->ClearSelection(view, false);
    }
  }
  m_anchor = m_selEnd = BodyPos{};
}

void CTextTool::UpdateSelection(CEditView* view, CDC* dc) {
  if (!HasSelection(view)) return;
  if (dc != nullptr) {
    PaintRange(view, m_anchor, m_caret, dc);
    return;
  }
  // Only the stretch between the old end and the caret is inverted, which both extends and shrinks
  // the highlight. With the old end at offset 12 and the caret now at 9, the part from 9 to 12 is
  // turned back.
  PaintRange(view, IsUnset(m_selEnd) ? m_anchor : m_selEnd, m_caret, nullptr);
  m_selEnd = m_caret;
}

// ---- caret ----

CTextObj* CTextTool::PrepareCaretObj(CEditView* view) {
  CTextObj* body = GetCaretTextObj(view);
  // A caret whose object or place is gone (another work form shown, text removed under it) goes to the end of
  // the body text: what is typed always lands in the text shown.
  if (body == nullptr || !m_caret.pos.IsSet() || TextPos::IsAfter(m_caret.pos, body->GetEndPos())) {
    m_caret = GetBodyEndPos(view);
    body = GetCaretTextObj(view);
  }
  if (body == nullptr) return nullptr;
  if (!body->IsActive()) body->SetActive(view, true);
  // The object keeps a caret place of its own, which must match the tool's before it is edited.
  body->SetCaretPos(m_caret.pos);
  return body;
}

void CTextTool::UpdateCaret(CEditView* view) {
  if (view == nullptr) return;
  // A caret is not shown beside a real range; an anchor standing on the caret does not hide it.
  if (!IsUnset(m_anchor) && !(m_anchor == m_caret)) {
    view->HideCaret();
    return;
  }
  CTextObj* body = GetCaretTextObj(view);
  if (body == nullptr) return;
  if (!body->IsActive()) body->SetActive(view, true);
  if (body->NeedsLayout()) RelayoutBodyText(view, false);
  // The layout may have carried the caret's row to another object, and m_caret with it, so the
  // object is looked up again.
  body = GetCaretTextObj(view);
  if (body == nullptr) return;
  if (body->GetOwnerPage() != nullptr) view->SetCurPage(body->GetOwnerPage(), 1);
  body->SetCaretPos(m_caret.pos);
  body->ShowCaretAt(view, m_caret.pos);
}

void CTextTool::SaveCaretOffset(CEditView* view) {
  if (view != nullptr) view->DestroyCaret();
  CancelSelection(view, true);
  // The offset outlasts later layouts, which a stored object and row would not; GetCaretOffset
  // answers with it while another tool is current.
  m_savedCaretOffset = PosToOffset(view, m_caret);
}

void CTextTool::ForgetPositions() {
  m_caret = BodyPos{0, TextPos(0, 0, 0)};
  m_anchor = m_selEnd = BodyPos{};
  m_savedCaretOffset = -1;
  m_dragPending = 0;
  m_dragSelectStarted = 0;
  m_wordSelected = 0;
  m_typingAttrib = SenAttrib();
  // The table holds bare pointers to the form and its objects, so it goes too; an empty one has
  // every length measured afresh.
  m_bodyStarts = BodyStarts();
}

// The caret is set even when its object is not found and the answer is false. The anchor is left
// alone, so a selection has to be cancelled separately.
bool CTextTool::MoveCaretTo(CEditView* view, const BodyPos& pos) {
  m_caret = pos;
  CTextObj* body = GetCaretTextObj(view);
  if (body == nullptr) return false;
  if (!body->IsActive()) body->SetActive(view, true);
  body->ClearSelection(view, false);
  return body->SetCaretPos(pos.pos);
}

// Takes the attributes of the run at the caret for the text typed next; without such a run the
// former ones stay.
void CTextTool::SyncTypingAttrib(CEditView* view) {
  const CTextObj* body = GetCaretTextObj(view);
  if (body == nullptr || body->GetRowCount() == 0) return;
  const CTextRow* row = body->GetRow(m_caret.pos.row);
  const CSentence* run = row != nullptr ? row->GetSentence(m_caret.pos.sen) : nullptr;
  if (run == nullptr) return;
  m_typingAttrib = run->Attrib();
  // FollowObj is the run's own and is not handed on to newly typed text.
  m_typingAttrib.FollowObj = nullptr;
}

// `pos` may be partly written even when the answer is false, so it is to be used only after true.
bool CTextTool::HitTestBodyPos(CEditView* view, CTablePage* page, BodyPos& pos, unsigned flags, CPoint point) const {
  if (page == nullptr) return false;
  CTextObj* body = page->BodyObjFromPoint(view, point.x, point.y);
  if (body == nullptr || body->GetRowCount() == 0) return false;
  pos.obj = body->GetObjIndex();
  // The object counts from its own corner: with its left at 100 and top at 200, the page point
  // (130, 250) becomes (30, 50).
  const CPoint local(point.x - body->GetLeft(), point.y - body->GetTop());
  pos.pos = body->HitTestPos(view, flags, local.x, local.y);
  return pos.pos.row >= 0;
}

bool CTextTool::IsPointInSelection(CEditView* view, CTablePage* page, unsigned flags, CPoint point) const {
  BodyPos hit;
  if (!HitTestBodyPos(view, page, hit, flags, point) || !HasSelection(view)) return false;
  BodyPos start;
  BodyPos end;
  GetSelection(start, end, true);
  if (IsUnset(start) || IsUnset(end)) return false;
  // Both ends count as inside, so a hit exactly on the start or the end answers true.
  return !Before(hit, start) && !Before(end, hit);
}

}  // namespace pellon
