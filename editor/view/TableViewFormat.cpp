// The editing view's character, paragraph and placement formats: on the text selection (or the typing
// attributes) while the text tool is current, else on every selected object. Read-only documents take none;
// form-fill documents only while the first selected object is being edited.

#include <fstream>

#include <QColorDialog>

#include "editor/model/BasicObj.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/text/UndoFollowObj.h"
#include "editor/text/UndoText.h"
#include "editor/text/UndoTextAttrib.h"
#include "editor/ui/ModalRun.h"
#include "editor/view/TableView.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Reads and changes formats through one pattern: a getter takes its value from the text tool or
// the first selected object, and a setter asks MayFormat, opens an undo step, records the old
// state and then applies the value. Fill, layer and wrapping act on selected objects only. Two
// mirrored commands move an object from its page into a run of the body text and back, converting
// its rectangle between page and run coordinates. The last methods select everything, bring text
// in from a string, a file or a two-byte character, and write the body text out.
constexpr COLORREF kBlack = 0;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0xAAAAAA;
constexpr COLORREF kShading = 0xC0C0C0;

// The colour black text takes with an embossed or engraved effect (4..7).
COLORREF EffectColour(int effect) { return effect == 4 || effect == 6 ? kWhite : kGrey; }

// Covers only attributes that fit an integer. A font name falls to the default and gives 0, so
// GetSelCharAttrib handles that code before calling here.
int ObjectValue(const CBasicObj* object, int code) {
  switch (code) {
    case kCodeWeight: return object->GetWeight();
    case kCodeItalic: return object->GetItalic() ? 1 : 0;
    case kCodeUnderLine: return object->GetUnderLine();
    case kCodeSenType: return object->GetSenType();
    case kCodeTextEffect: return object->GetTextEffect();
    case kCodeSenGroundColor: return static_cast<int>(object->GetSenGroundColor());
    case kCodeFontColor: return static_cast<int>(object->GetFontColor());
    case kCodeFontNum: return object->GetFontSize();
    default: return 0;
  }
}

// The font name is taken from attrib.text and all other codes from attrib.number; an unknown code
// changes nothing.
void SetObjectValue(CBasicObj* object, CTableView* view, int code, const AttribValue& attrib) {
  const int value = attrib.number;
  switch (code) {
    case kCodeFontName: object->SetFontName(view, attrib.text); break;
    case kCodeFontNum: object->SetFontSize(view, value); break;
    case kCodeWeight: object->SetWeight(view, value); break;
    case kCodeItalic: object->SetItalic(view, value != 0); break;
    case kCodeUnderLine: object->SetUnderLine(view, value); break;
    case kCodeSenType: object->SetSenType(view, value); break;
    case kCodeTextEffect: object->SetTextEffect(view, value); break;
    case kCodeSenGroundColor: object->SetSenGroundColor(view, static_cast<COLORREF>(value)); break;
    case kCodeFontColor: object->SetFontColor(view, static_cast<COLORREF>(value)); break;
    default: break;
  }
}

// The toggled value of a character format.
int Toggled(int code, int current, int on) {
  switch (code) {
    // Only exactly 400 turns bold. Any other weight, 700 or 900 alike, goes back to 400.
    case kCodeWeight: return current == 400 ? 700 : 400;
    case kCodeItalic:
    case kCodeUnderLine: return current != 0 ? 0 : 1;
    // Only the exact shading colour is switched to white; text with some other ground colour is
    // shaded first and needs a second toggle to become white.
    case kCodeSenGroundColor: return current == static_cast<int>(kShading) ? static_cast<int>(kWhite)
                                                                          : static_cast<int>(kShading);
    // With on = 4, a current 4 gives 0, while a current 5 gives 4, so one effect replaces another
    // without passing through 0.
    default: return current == on ? 0 : on;  // sentence type and text effect
  }
}

// The paragraphs at the caret, or those the selection touches, recorded for undo.
void RecordParagraphs(CTableView* view, CTextTool* text) {
  const int caret = text->GetCaretOffset(view);
  const int start = text->GetSelStartOffset(view);
  // A start of -1 means there is no selection, so the caret serves as both ends: caret 12 without
  // a selection records 12 to 12, with a selection start of 5 it records 5 to 12.
  AddTextToolUndo(view->UndoManager(), 2, start == -1 ? caret : start, caret);
}

// The characters of the selection recorded for undo (nothing without a selection: the typing attributes
// change then, not the text).
void RecordCharacters(CTableView* view, CTextTool* text) {
  // The caret comes first here and the selection start second, the reverse of AddTextToolUndo
  // above, and a start of -1 is passed on as it is.
  AddSenAttribUndo(view->UndoManager(), 2, text->GetCaretOffset(view), text->GetSelStartOffset(view));
}

}  // namespace

// A view without a document counts as unprotected. In a form-fill document an empty selection
// refuses the change, even when the text tool is current.
bool CTableView::MayFormat() const {
  const int protection = m_document != nullptr ? m_document->GetProtectionType() : 0;
  if (protection == 1) return false;
  if (protection == 2) {
    const CBasicObj* first = GetFirstSelObj();
    return first != nullptr && first->IsActive();
  }
  return true;
}

// Null tells callers to work on the selected objects instead. It is also null when a text tool
// exists but is not current, which is why commands that need the tool regardless cast m_textTool
// themselves.
CTextTool* CTableView::FormattingTextTool() const {
  return IsTextToolCur() ? dynamic_cast<CTextTool*>(m_textTool) : nullptr;
}

// The 0 returned when nothing is selected cannot be told from a real 0 such as black or not
// italic; GetSelCharAttrib takes a fallback for callers that need the difference.
int CTableView::GetCharFormat(int code) const {
  if (CTextTool* text = FormattingTextTool()) return text->GetSelAttrib(const_cast<CTableView*>(this), code).number;
  const CBasicObj* first = GetFirstSelObj();
  return first != nullptr ? ObjectValue(first, code) : 0;
}

// For objects, one target value is worked out from the front of the selection and given to all of
// them, so a mixed selection ends up alike: weights 400 and 700 with the 400 in front both become
// 700.
void CTableView::ToggleCharFormat(int code, int on) {
  if (!MayFormat()) return;
  CUndoStepScope step(UndoManager());
  if (CTextTool* text = FormattingTextTool()) {
    // The record has to come before SetSelAttrib, while the characters still carry their old
    // attributes.
    RecordCharacters(this, text);
    const int value = Toggled(code, text->GetSelAttrib(this, code).number, on);
    text->SetSelAttrib(this, code, {value, {}});
    // Effects from 4 up replace black only: effect 4 turns black text white, effect 5 turns it
    // grey, and text already red keeps its colour. The colour is read after the effect has been
    // set.
    if (code == kCodeTextEffect && value >= 4 && text->GetSelAttrib(this, kCodeFontColor).number == 0)
      text->SetSelAttrib(this, kCodeFontColor, {static_cast<int>(EffectColour(value)), {}});
    return;
  }
  if (m_selection.empty()) return;
  const int value = Toggled(code, ObjectValue(m_selection.front(), code), on);
  for (CBasicObj* object : m_selection) {
    if (dynamic_cast<CTextObj*>(object) != nullptr) AddTextObjUndo(UndoManager(), 2, object);
    SetObjectValue(object, this, code, {value, {}});
    if (code == kCodeTextEffect && value >= 4 && object->GetFontColor() == kBlack)
      object->SetFontColor(this, EffectColour(value));
  }
}

// Returns -1 when the text tool is not current and nothing is selected, so callers can tell that
// from alignment 0.
int CTableView::GetParagraphAlignment() const {
  if (CTextTool* text = FormattingTextTool())
    return text->GetSelParagraphValue(const_cast<CTableView*>(this), &RowAttrib::Alignment);
  const CBasicObj* first = GetFirstSelObj();
  return first != nullptr ? first->GetAlignment() : -1;
}

// Sets a given value instead of toggling, and unlike ToggleCharFormat leaves the font colour alone
// when a text effect is set.
void CTableView::SetSelCharAttrib(int code, const AttribValue& value) {
  if (!MayFormat()) return;
  CUndoStepScope step(UndoManager());
  if (CTextTool* text = FormattingTextTool()) {
    RecordCharacters(this, text);
    text->SetSelAttrib(this, code, value);
    return;
  }
  for (CBasicObj* object : m_selection) {
    if (dynamic_cast<CTextObj*>(object) != nullptr) AddTextObjUndo(UndoManager(), 2, object);
    SetObjectValue(object, this, code, value);
  }
}

// The fallback is returned only when the text tool is not current and no object is selected.
AttribValue CTableView::GetSelCharAttrib(int code, const AttribValue& fallback) const {
  if (CTextTool* text = FormattingTextTool()) return text->GetSelAttrib(const_cast<CTableView*>(this), code);
  const CBasicObj* first = GetFirstSelObj();
  if (first == nullptr) return fallback;
  if (code == kCodeFontName) return {0, first->GetFontName()};
  return {ObjectValue(first, code), {}};
}

// For callers that change paragraphs themselves. It neither checks protection nor opens an undo
// step, and it records nothing unless the text tool is current.
void CTableView::RecordParagraphsForUndo() {
  if (CTextTool* text = FormattingTextTool()) RecordParagraphs(this, text);
}

void CTableView::SetParagraphAlignment(int alignment) {
  if (!MayFormat()) return;
  CUndoStepScope step(UndoManager());
  if (CTextTool* text = FormattingTextTool()) {
    RecordParagraphs(this, text);
    text->SetSelParagraphValue(this, &RowAttrib::Alignment, alignment);
    return;
  }
  for (CBasicObj* object : m_selection) {
    if (dynamic_cast<CTextObj*>(object) != nullptr) AddTextObjUndo(UndoManager(), 2, object);
    object->SetAlignment(this, alignment);
  }
}

// Text objects are recorded before the change so that Undo gives their paragraphs back; a table records the
// change of its cells itself.
void CTableView::SetParagraphVerAlignment(int alignment) {
  if (!MayFormat()) return;
  CUndoStepScope step(UndoManager());
  if (CTextTool* text = FormattingTextTool()) {
    RecordParagraphs(this, text);
    text->SetSelParagraphValue(this, &RowAttrib::VerAlignment, alignment);
    return;
  }
  for (CBasicObj* object : m_selection) {
    if (dynamic_cast<CTextObj*>(object) != nullptr) AddTextObjUndo(UndoManager(), 2, object);
    object->SetVerAlignment(this, alignment);
  }
}

int CTableView::GetParagraphVerAlignment() const {
  if (CTextTool* text = FormattingTextTool())
    return text->GetSelParagraphValue(const_cast<CTableView*>(this), &RowAttrib::VerAlignment);
  const CBasicObj* first = GetFirstSelObj();
  return first != nullptr ? first->GetVerAlignment() : -1;
}

void CTableView::SetFirstLineIndent(int indent) {
  if (!MayFormat()) return;
  CUndoStepScope step(UndoManager());
  if (CTextTool* text = FormattingTextTool()) {
    RecordParagraphs(this, text);
    text->SetSelParagraphValue(this, &RowAttrib::FirstLineIndent, indent);
  }
  if (CBasicObj* first = GetFirstSelObj()) {
    if (dynamic_cast<CTextObj*>(first) != nullptr) AddTextObjUndo(UndoManager(), 2, first);
    first->SetFirstLineIndent(this, indent);
  }
}

void CTableView::ToggleFirstLineIndent() {
  if (!MayFormat()) return;
  CUndoStepScope step(UndoManager());
  if (CTextTool* text = FormattingTextTool()) {
    const int indent = text->GetSelParagraphValue(this, &RowAttrib::FirstLineIndent);
    RecordParagraphs(this, text);
    // The indent is a plain switch between 0 and 2: any value other than 0, say 3, is cleared
    // first and becomes 2 on the next call.
    text->SetSelParagraphValue(this, &RowAttrib::FirstLineIndent, indent == 0 ? 2 : 0);
  }
  if (CBasicObj* first = GetFirstSelObj()) {
    if (dynamic_cast<CTextObj*>(first) != nullptr) AddTextObjUndo(UndoManager(), 2, first);
    first->SetFirstLineIndent(this, first->GetFirstLineIndent() == 0 ? 2 : 0);
  }
}

void CTableView::StepFontSize(bool larger) {
  if (!MayFormat()) return;
  CUndoStepScope step(UndoManager());
  if (CTextTool* text = FormattingTextTool()) {
    RecordCharacters(this, text);
    // Only the direction is passed on, so the new size is worked out by the text tool and not
    // here.
    text->ChangeSelFontSize(this, larger);
  }
  if (CBasicObj* first = GetFirstSelObj()) {
    if (dynamic_cast<CTextObj*>(first) != nullptr) AddTextObjUndo(UndoManager(), 2, first);
    first->ChangeFontSize(this, larger);
  }
}

void CTableView::SetTextColour(COLORREF colour) {
  if (!MayFormat()) return;
  CUndoStepScope step(UndoManager());
  if (CTextTool* text = FormattingTextTool()) {
    RecordCharacters(this, text);
    text->SetSelAttrib(this, kCodeFontColor, {static_cast<int>(colour), {}});
    return;
  }
  for (CBasicObj* object : m_selection) {
    if (dynamic_cast<CTextObj*>(object) != nullptr) AddTextObjUndo(UndoManager(), 2, object);
    object->SetFontColor(this, colour);
  }
}

void CTableView::OnTextColourDialog() {
  if (!MayFormat()) return;
  const int current = GetCharFormat(kCodeFontColor);
  // A negative value is no colour. Without this, -1 would give 255 for each of the three
  // components and open the dialog on white instead of black.
  const int start = current < 0 ? 0 : current;
  // A COLORREF keeps red in its lowest byte, then green, then blue, so the components are taken
  // apart in that order.
  QColorDialog dialog(QColor(start & 0xFF, (start >> 8) & 0xFF, (start >> 16) & 0xFF));
  const int answer = RunModal(dialog, [] { return true; });
  if (answer != platform::IDOK) return;
  const QColor chosen = dialog.currentColor();
  // Packs the components back with red lowest: red 255, green 128, blue 0 gives 0x0080FF.
  // SetTextColour checks the protection again and makes the undo record.
  SetTextColour(static_cast<COLORREF>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
}

// Returns true only when a colour was applied; a refused or cancelled call returns false and
// leaves no undo record.
bool CTableView::OnFillColourDialog() {
  const int protection = ProtectionOfDocument();
  CBasicObj* first = GetFirstSelObj();
  if (protection == 1 || first == nullptr || (protection == 2 && !first->IsActive())) return false;
  QColorDialog dialog(QColor(0, 0, 0));
  if (RunModal(dialog, [] { return true; }) != platform::IDOK) return false;
  const QColor chosen = dialog.currentColor();
  const auto colour = static_cast<COLORREF>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
  // One record holds the whole selection, so it is made once before the loop changes the first
  // object.
  UndoManager().AddObjPropUndo(2, m_selection);
  for (CBasicObj* object : m_selection) {
    InvalidateObj(object, true);
    object->SetFillColor(this, colour);
    object->SetNoFill(this, false);  // the colour is chosen to be seen
    InvalidateObj(object, true);
  }
  if (m_document != nullptr) m_document->SetModified(1);
  return true;
}

void CTableView::SetFloat(bool above) {
  if (m_selection.size() != 1 || IsDocumentProtected()) return;
  CBasicObj* object = m_selection.front();
  // An object already in the wanted layer ends the call here, before an undo record that would
  // undo nothing.
  if (object->IsAboveText() == above) return;
  UndoManager().AddWrapModeUndo(2, object);  // (the record keeps the layer with the wrapping)
  if (above) object->FloatAboveText();
  else object->FloatBelowText();
  InvalidateObj(object, true);
  if (m_curPage != nullptr) m_curPage->InvalidateAll(this);
}

void CTableView::SetWrapMode(int mode) {
  CBasicObj* first = GetFirstSelObj();
  // Modes run from 0 to 5; others are refused before anything is recorded. Only the first selected
  // object is changed.
  if (first == nullptr || mode < 0 || mode > 5 || !MayFormat()) return;
  UndoManager().AddWrapModeUndo(2, first);
  first->SetWrapType(mode);
  if (m_curPage != nullptr) m_curPage->InvalidateAll(this);
  if (m_document != nullptr) m_document->SetModified(1);
}

// Moves a page object into the body text, at the caret or, when atCaret is false, at the text
// beside the object. Returns true only when the text has taken it.
bool CTableView::FollowSelectedObj(bool atCaret) {
  if (IsDocumentProtected() || m_selection.empty() || m_curWorkForm == nullptr) return false;
  CBasicObj* object = m_selection.front();
  // An object with a parent already sits inside something else. Its page is left null here, and
  // the test below then refuses it.
  CTablePage* page = object->GetParent() == nullptr ? object->GetOwnerPage() : nullptr;
  auto* text = dynamic_cast<CTextTool*>(m_textTool);
  if (page == nullptr || !page->ContainsObj(object) || text == nullptr) return false;
  SelectObj(nullptr, false);
  SetCurTool(m_textTool);
  // Taken before the object moves: it gives the click point below and the page rectangle that the
  // undo record needs at the end.
  const CRect place = object->GetBoundRect();
  if (!atCaret) {
    // As a click two units left of the object's top-left corner.
    BodyPos pos;
    // When the hit test finds no text there, the caret stays where it was and the object goes in
    // at that place.
    if (text->HitTestBodyPos(this, page, pos, 0, CPoint(place.left - 2, place.top))) text->MoveCaretTo(this, pos);
  }
  CTextObj* body = text->GetCaretTextObj(this);
  const BodyPos caret = text->Caret();
  if (body == nullptr || !caret.pos.IsSet()) return false;
  if (!body->IsActive()) body->SetActive(this, true);
  // Read before the insertion, since this is the offset the object's two characters will start at;
  // the new caret and the undo record both depend on it.
  const int offset = text->GetCaretOffset(this);
  InvalidateObj(object, true);
  // The object leaves the page before a run takes it, so that it is not held in both places. A
  // result of 0 from InsertFollowObj puts it back on the page.
  page->RemoveObject(this, object, false);
  if (body->InsertFollowObj(this, object, caret.pos.row, caret.pos.sen, caret.pos.ch) == 0) {
    page->AddObject(this, object, false);  // the text would not take it: it stays where it was
    InvalidateObj(object, true);
    return false;
  }
  object->SetLock(CBasicObj::kClearLock);
  const CRect bound = object->GetBoundRect();
  // Brings the top-left corner to 0,0 and keeps the size: a rectangle 30,40,80,60 becomes
  // 0,0,50,20.
  object->OffsetRect(-bound.left, -bound.top);  // from now on placed by its run
  body->Relayout(this, 0, false);
  text->SetCaretOffset(this, offset + 2);  // an object in the text counts two characters
  text->CancelSelection(this, false);
  // Recorded only once the text has taken the object, with its former page rectangle. The 1 marks
  // a move into the text; UnfollowSelectedObj passes 0 for the way out.
  AddFollowObjUndo(UndoManager(), 2, object, offset, place.left, place.top, place.right, place.bottom, 1,
                   m_curWorkForm->GetPageIndex(page));
  if (m_document != nullptr) m_document->SetModified(1);
  text->UpdateCaret(this);
  if (m_curPage != nullptr) m_curPage->InvalidateAll(this);
  return true;
}

// Gives the run that carries the object, or null unless the parent is a run, that run lies in body
// text, and the run names this very object as the one it carries.
CSentence* CTableView::BodyRunOf(const CBasicObj* object) {
  auto* run = object != nullptr ? dynamic_cast<CSentence*>(object->GetParent()) : nullptr;
  const CTextObj* owner = run != nullptr ? run->GetOwnerTextObj() : nullptr;
  if (owner == nullptr || !owner->IsBodyText() || run->GetFollowObj() != object) return nullptr;
  return run;
}

// Takes an object out of the body text and puts it on the page at the spot where it was shown.
// Position and offset must be worked out first, while the run is still in its row.
bool CTableView::UnfollowSelectedObj() {
  if (IsDocumentProtected() || m_curWorkForm == nullptr) return false;
  CBasicObj* object = GetFirstSelObj();
  CSentence* run = BodyRunOf(object);
  auto* text = dynamic_cast<CTextTool*>(m_textTool);
  if (run == nullptr || text == nullptr) return false;
  CTextRow* row = run->GetRow();
  CTextObj* body = run->GetOwnerTextObj();
  CTablePage* page = body->GetOwnerPage();
  if (row == nullptr || page == nullptr) return false;
  // Where it is shown: its own offset in the run, the run's place in its row, the row's in the text object.
  const CRect bound = object->GetBoundRect();
  CPoint at(bound.left, bound.top);
  // Adds up the offsets through the body object itself. With the object at 0,5 in its run, the run
  // at 40,0, the row at 10,100 and the body at 20,30, the page point is 70,135.
  for (const CBasicObj* ancestor = run; ancestor != nullptr; ancestor = ancestor->GetParent()) {
    at.Offset(ancestor->GetLeft(), ancestor->GetTop());
    if (ancestor == body) break;
  }
  const int offset =
      text->PosToOffset(this, BodyPos{body->GetObjIndex(), TextPos(body->FindRow(row), row->FindSentence(run), 0)});
  // A negative offset means the position was not found. Nothing has been changed yet, so returning
  // needs no repair.
  if (offset < 0) return false;
  InvalidateObj(body, false);
  SelectObj(nullptr, false);
  TextRowArray removed;
  // The two offsets are the characters the object counts as. The rows cut out are handed over in
  // removed, and this method must delete them on either way out.
  text->DeleteOffsetRange(this, offset, offset + 2, &removed);
  CSentence* first = !removed.empty() ? removed.front()->GetSentence(0) : nullptr;
  // Exactly one row is expected, with a first run that carries this object. Anything else means
  // other text was cut.
  if (removed.size() != 1 || first == nullptr || first->GetFollowObj() != object) {
    // Not the run that carries it: what was taken out goes back as it was.
    const BodyPos back = text->OffsetToPos(this, offset);
    if (CTextObj* owner = text->FindBodyObj(this, back.obj)) {
      owner->InsertSentences(this, back.pos, removed);
      owner->Relayout(this, 0, false);
    }
    DeleteRowArray(removed);
    return false;
  }
  // The run must let go of the object before the rows are deleted, because the object is still
  // used below and goes back to the page.
  first->ReleaseFollowObj();
  DeleteRowArray(removed);
  object->SetLock(CBasicObj::kClearLock);
  // Shifts by the difference between the two points, since the rectangle is still relative to the
  // run: from 0,5 to 70,135 is a shift of 70,130.
  object->OffsetRect(at.x - bound.left, at.y - bound.top);
  page->AddObject(this, object, false);
  const BodyPos caret = text->OffsetToPos(this, offset);
  // The position is looked up again because the deletion may have changed the rows. Layout is
  // redone from that row on, and a negative row counts as 0.
  if (CTextObj* owner = text->FindBodyObj(this, caret.obj)) owner->Relayout(this, std::max(caret.pos.row, 0), false);
  text->SetCaretOffset(this, offset);
  text->CancelSelection(this, false);
  // Read after the shift, so the undo record holds the object's rectangle on the page and not the
  // one in its run.
  const CRect placed = object->GetBoundRect();
  AddFollowObjUndo(UndoManager(), 2, object, offset, placed.left, placed.top, placed.right, placed.bottom, 0,
                   m_curWorkForm->GetPageIndex(page));
  SelectObj(object, false);
  HideCaret();
  if (m_document != nullptr) m_document->SetModified(1);
  InvalidateObj(object, true);
  page->InvalidateAll(this);
  return true;
}

// The first case that applies wins: the body text under the text tool, then the text of an object
// being edited, then the objects of the current page.
void CTableView::SelectAllContent() {
  if (CTextTool* text = FormattingTextTool()) {
    text->SelectAll(this);
    return;
  }
  CBasicObj* first = GetFirstSelObj();
  if (first != nullptr && first->IsActive()) {
    first->SelectAllText(this);
    return;
  }
  if (m_curPage == nullptr) return;
  // Passing true adds each object to those selected before it.
  for (CBasicObj* object : m_curPage->Objects()) SelectObj(object, true);
}

// Expects cell text, two bytes for each character with a zero byte after an ASCII one. It fails
// without a caret in a text object, and makes the text tool current if it was not.
bool CTableView::InsertTextAtCaret(const std::string& cells) {
  auto* text = dynamic_cast<CTextTool*>(m_textTool);
  if (text == nullptr || text->GetCaretTextObj(this) == nullptr) return false;
  if (!IsTextToolCur()) SetCurTool(m_textTool);
  text->OnChar(this, cells, 1, 0);
  SetZoomMode(m_zoomMode, m_zoom);
  return true;
}

bool CTableView::InsertTextFile(const std::string& path) {
  constexpr std::size_t kMaxTextFile = std::size_t{16} * 1024 * 1024;
  std::string bytes;
  // The limit of 16 MB is passed to the read because the whole file is held in memory. On failure
  // a message is shown and the text stays unchanged.
  if (!platform::ReadFileBytes(path, &bytes, nullptr, kMaxTextFile)) {
    platform::ShowMessage(QStringLiteral("打不开文件!"));
    return false;
  }
  // Line ends become paragraph marks; other control bytes but the tab are dropped.
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Compared as unsigned, bytes from 0x80 up pass the test below and double-byte characters
    // survive; as signed values they would be negative and dropped.
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' || c == '\n') {
      text += '\r';
      // Skips the second half of a CR LF pair, so it makes one paragraph mark: CR LF LF gives two
      // marks, not three.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c >= 0x20 || c == '\t') {
      text += static_cast<char>(c);
    }
  }
  // Must follow the filtering, because the cell form holds zero bytes that the loop above would
  // drop as control characters.
  ToCharCellText(text, false);
  return InsertTextAtCaret(text);
}

bool CTableView::SaveBodyText(const std::string& path) {
  auto* text = dynamic_cast<CTextTool*>(m_textTool);
  // Without a text tool the body is empty, and the file is still created or emptied.
  std::string body = text != nullptr ? text->GetBodyText(this) : std::string();
  // Binary mode keeps the line ends as written below; in text mode Windows would turn each CR LF
  // into CR CR LF.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    platform::ShowMessage(QStringLiteral("打不开文件!"));
    return false;
  }
  // Each paragraph ends in a line end.
  std::string lines;
  // The extra twentieth leaves room for the added line feeds. Text with very short paragraphs may
  // outgrow it, which costs only another allocation.
  lines.reserve(body.size() + body.size() / 20);
  for (char c : body) {
    if (c == '\r') lines += "\r\n";
    else if (c != '\n') lines += c;
  }
  out << lines;
  return static_cast<bool>(out);
}

void CTableView::InsertSpecialChar(unsigned char lead, unsigned char trail) {
  // Only read-only documents are refused here; InsertString applies the form-fill rule itself.
  if (m_document != nullptr && m_document->GetProtectionType() == 1) return;
  InsertString(std::string{static_cast<char>(lead), static_cast<char>(trail)});
}

}  // namespace pellon
