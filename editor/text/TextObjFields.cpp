// Text objects as named fields: finding them by name, their values from the host, the profile and menus, the
// typed lists that become menu fields and back, and objects and page breaks carried in the text flow.

#include <algorithm>

#include "editor/model/XmlDoc.h"
#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/ListText.h"
#include "editor/model/PictureFile.h"
#include "editor/model/RecordFile.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/model/ControlOptions.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/EditView.h"
#include "editor/model/UndoManager.h"
#include "editor/text/UndoText.h"
#include "platform/text/ByteString.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

// Answers requests for a field by name and moves field values between the text and the host, the
// profile, the record and menus. A text object that has a field name of its own acts on its whole
// text; one without a name hands the request to the objects carried in its runs, which may hand it
// on in turn. Changes to the text end in a new layout that replaces rows, so code that needs a
// position afterwards keeps it as a byte offset, two bytes to a cell, and turns it back into a
// row, run and character position.
constexpr char kControlIni[] = "control.ini";
constexpr char kFieldSection[] = "FieldDate";

bool SameName(const std::string& a, const std::string& b) { return platform::EqualsNoCase(a, b); }

// A profile line ends at a line break, so a value of several paragraphs is kept with its breaks and backslashes
// written as "\r", "\n" and "\\"; reading turns exactly these back (any other backslash stays as it is). The
// second byte of a double-byte character is never taken for a backslash.
bool IsLeadByte(const std::string& text, size_t i) {
  // A high byte at the very end of the text has no partner and counts as a single byte, so the
  // callers' substr(i, 2) takes two bytes that exist.
  return static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size();
}

std::string EscapeProfileValue(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A pair is copied untouched: in the bytes 0x95 0x5C the second equals a backslash, and
    // doubling it would change the character when it is read back.
    if (IsLeadByte(text, i)) {
      escaped += text.substr(i, 2);
      ++i;
    } else if (c == '\\') escaped += "\\\\";
    else if (c == '\r') escaped += "\\r";
    else if (c == '\n') escaped += "\\n";
    else escaped += c;
  }
  return escaped;
}

std::string UnescapeProfileValue(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // At the last byte the zero stands in for the missing neighbour, so a lone backslash at the
    // end stays a backslash.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (IsLeadByte(text, i)) {
      plain += text.substr(i, 2);
      ++i;
    } else if (text[i] == '\\' && (next == '\\' || next == 'r' || next == 'n')) {
      // Both characters are used up here. For backslash, backslash, n the first two give one
      // backslash and the n stays a letter; without the skip it would turn into a line break.
      plain += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
      ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// The first `limit` bytes of a code page 936 text, never half a double-byte character.
std::string FirstBytes(const std::string& text, size_t limit) {
  size_t bytes = 0;
  while (bytes < text.size()) {
    const size_t width = pellon::IsLeadByte(static_cast<unsigned char>(text[bytes])) && bytes + 1 < text.size() ? 2 : 1;
    // With limit 256 and 255 single bytes followed by a double-byte character, 255 + 2 passes the
    // limit and the result ends at 255 bytes.
    if (bytes + width > limit) break;
    bytes += width;
  }
  return text.substr(0, bytes);
}

bool StartsWithMenu(const std::string& macro) {
  return macro.size() >= 4 && platform::EqualsNoCase(macro.substr(0, 4), "MENU");
}

// The item list of a menu macro: the macro without "MENU", parentheses turned into separators.
std::string MenuList(const std::string& macro) {
  // "MENU(A|B)" becomes "|A|B|": the opening parenthesis leaves an empty item before the first
  // choice. A macro shorter than four bytes gives an empty list.
  std::string list = macro.size() >= 4 ? macro.substr(4) : std::string();
  std::replace(list.begin(), list.end(), '(', '|');
  std::replace(list.begin(), list.end(), ')', '|');
  return list;
}

}  // namespace

// ---- walking the carried objects ----

template <class Visit>
static bool ForEachCarried(const std::vector<CTextRow*>& rows, Visit visit) {
  // Visits rows and runs in text order, skipping runs that carry no object. The visitor returns
  // true to stop the walk, and the result tells whether it was stopped.
  for (const CTextRow* row : rows) {
    for (const CSentence* run : row->Runs()) {
      if (CBasicObj* object = run->GetFollowObj()) {
        if (visit(object)) return true;
      }
    }
  }
  return false;
}

void CTextObj::CollectOwnedObjects(std::vector<CBasicObj*>& out, bool withText) const {
  CFilledObj::CollectOwnedObjects(out, withText);
  if (!withText) return;
  ForEachCarried(m_rows, [&out](CBasicObj* object) {
    out.push_back(object);
    return false;
  });
}

// The object's own name wins over those of carried objects, and the first hit in text order is
// returned, null if there is none. An unnamed object does not match even an empty name.
CBasicObj* CTextObj::FindObjByName(const std::string& name) {
  if (!m_attrib.FieldName.empty() && SameName(m_attrib.FieldName, name)) return this;
  CBasicObj* found = nullptr;
  ForEachCarried(m_rows, [&](CBasicObj* object) {
    found = object->FindObjByName(name);
    return found != nullptr;
  });
  return found;
}

// "AllTextObj" matches this object whatever its name, in exactly this spelling. A match ends the
// search here, so objects carried inside a matching text are not added.
void CTextObj::CollectObjsByName(const std::string& name, CObArray& objects) {
  if (name == "AllTextObj" || (!m_attrib.FieldName.empty() && SameName(m_attrib.FieldName, name))) {
    objects.push_back(this);
    return;
  }
  ForEachCarried(m_rows, [&](CBasicObj* object) {
    object->CollectObjsByName(name, objects);
    return false;
  });
}

// An empty value from a carried object counts as no answer and the walk goes on. The caller
// therefore cannot tell an empty field from a missing one.
std::string CTextObj::GetFieldValue(const std::string& name) {
  if (!m_attrib.FieldName.empty() && SameName(m_attrib.FieldName, name)) return GetPlainText();
  std::string value;
  ForEachCarried(m_rows, [&](CBasicObj* object) {
    value = object->GetFieldValue(name);
    return !value.empty();
  });
  return value;
}

// Names are compared here with case, and the request is not passed on to carried objects. A value
// other than "1" switches the property off; an unknown property changes nothing.
void CTextObj::SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) {
  if (m_attrib.FieldName != objName) return;
  if (property == "ShowObjName") m_showObjName = value == "1" ? 1 : 0;
  if (property == "LockObjName") m_lockObjName = value == "1" ? 1 : 0;
}

// A named text is exported as one element, and the fields carried inside it get no elements of
// their own. Only an unnamed text lets its carried objects write theirs.
void CTextObj::ExportFieldValues(CXmlDoc* xml) {
  if (xml == nullptr) return;
  if (!m_attrib.FieldName.empty()) {
    xml->AddElement(m_attrib.FieldName, GetPlainText());
    return;
  }
  ForEachCarried(m_rows, [xml](CBasicObj* object) {
    object->ExportFieldValues(xml);
    return false;
  });
}

void CTextObj::SaveFieldToProfile(const std::string& ignored) {
  if (m_attrib.FieldName.empty()) {
    ForEachCarried(m_rows, [&ignored](CBasicObj* object) {
      object->SaveFieldToProfile(ignored);
      return false;
    });
    return;
  }
  // The entry is keyed by the field name alone, so fields sharing a name share one entry and the
  // last one saved stays.
  platform::WritePrivateProfileString(kFieldSection, m_attrib.FieldName, EscapeProfileValue(GetPlainText()), kControlIni);
}

void CTextObj::LoadFieldFromProfile(CEditView* view) {
  if (m_attrib.FieldName.empty()) {
    ForEachCarried(m_rows, [view](CBasicObj* object) {
      object->LoadFieldFromProfile(view);
      return false;
    });
    return;
  }
  const std::string stored = platform::GetPrivateProfileString(kFieldSection, m_attrib.FieldName, "", kControlIni);
  // Unescaping comes first, so the 256 bytes count real text and the cut cannot fall inside an
  // escape pair. A missing entry reads as the empty default, which replaces the field's present
  // text.
  SetWholeText(view, FirstBytes(UnescapeProfileValue(stored), 256));
}

// The value goes from the text to the record: the plain text is written under the field name into
// the form's current record, and the text itself stays as it is. Without a view or a current form
// nothing is written.
void CTextObj::LoadRecordValue(CEditView* view) {
  if (m_attrib.FieldName.empty()) {
    ForEachCarried(m_rows, [view](CBasicObj* object) {
      object->LoadRecordValue(view);
      return false;
    });
    return;
  }
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return;
  WriteRecordField(form->GetFormDatabasePath(view->GetDocument()), form->GetCurRecord(), m_attrib.FieldName,
                   GetPlainText());
}

void CTextObj::SetFieldValue(CEditView* view, const std::string& name, const std::string& value) {
  // "ClearCellValue" is a command, not a field name: a named text drops its fill picture and its
  // text. An unnamed text falls through to the next branch, which passes the command on to its
  // carried objects.
  if (!m_attrib.FieldName.empty() && name == "ClearCellValue") {
    SetFillPicture(view, nullptr);
    ClearText(view);
    return;
  }
  if (m_attrib.FieldName.empty() || !SameName(m_attrib.FieldName, name)) {
    ForEachCarried(m_rows, [&](CBasicObj* object) {
      object->SetFieldValue(view, name, value);
      return false;
    });
    return;
  }
  // The undo step is taken while the old text and rows still stand, before the lines below change
  // them.
  if (view != nullptr) AddTextObjUndo(view->UndoManager(), 2, this);
  if (!m_rows.empty()) {
    // The looks of the first row and first run are saved before the old rows go, so they are the
    // current defaults when the new text is set. An empty text keeps the defaults it had.
    m_defaultRowAttrib = m_rows.front()->GetRowAttrib();
    if (const CSentence* first = m_rows.front()->GetFirstSentence()) {
      m_typingAttrib = first->Attrib();
      // The copied attributes would otherwise still point to the object carried by the first run,
      // and new text would claim that object too.
      m_typingAttrib.FollowObj = nullptr;
    }
  }
  // Only a value that begins with "Image:", in this spelling, is taken as a picture:
  // "Image:C:\a.bmp" empties the text and fills the object from C:\a.bmp.
  if (value.rfind("Image:", 0) == 0) {
    ClearText(view);
    std::string path = value;
    ReplaceAll(path, "Image:", "");
    SetFillPicture(view, CreateFillPictureFromFile(view, path));
    return;
  }
  SetWholeText(view, value);
}

void CTextObj::UpdateDBValue(CEditView* view) {
  if (m_attrib.FieldName.empty()) {
    ForEachCarried(m_rows, [&](CBasicObj* object) {
      object->UpdateDBValue(view);
      return false;
    });
    return;
  }
  CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  if (control == nullptr) return;
  const std::string current = GetPlainText();
  const std::string answer = control->FireUpdateDBValue(m_attrib.FieldName, current);
  // The host is shown the current text and answers with the one to display. An equal answer leaves
  // the text, its attributes and its layout untouched.
  if (answer == current) return;
  if (!m_rows.empty()) {
    m_defaultRowAttrib = m_rows.front()->GetRowAttrib();
    if (const CSentence* first = m_rows.front()->GetFirstSentence()) {
      m_typingAttrib = first->Attrib();
      m_typingAttrib.FollowObj = nullptr;
    }
  }
  SetWholeText(view, answer);
}

// ---- the selection's macro ----

void CTextObj::SetText(CEditView* view, const std::string& text) {
  // The string becomes the macro of the selected runs; the visible text does not change. Without a
  // selection of some length there is nothing to mark.
  if (!IsActive() || !HasTextSel() || m_selAnchor == m_caret) return;
  TextPos start;
  TextPos end;
  GetSelRange(start, end, true);
  // Setting the attribute and laying out again can change rows and runs, which makes row and run
  // numbers stale. The number of cells stays the same, so byte offsets bring the selection back.
  const int from = PosToOffset(start);
  const int to = PosToOffset(end);
  SetRangeAttrib(view, kCodeSenMacro, {0, text}, start, end);
  Relayout(view, 0, false);
  OffsetToPos(from, m_selAnchor);
  OffsetToPos(to, m_caret);
  SetCaretPos(m_caret);
}

// ---- ranges ----

bool CTextObj::FindMacroRange(int, const TextPos& pos, TextPos& start, TextPos& end) const {
  const CTextRow* row = GetRow(pos.row);
  const CSentence* run = row != nullptr ? row->GetSentence(pos.sen) : nullptr;
  // This is the only failure: the position names no run. A run with an empty macro is a valid
  // start and yields the stretch of neighbouring runs without a macro.
  if (run == nullptr) return false;
  const std::string macro = run->GetSenMacro();
  // Walk back and forth over the runs of all rows while the macro stays the same.
  struct Place {
    int row;
    int sen;
  };
  auto macroAt = [this](Place p) -> const CSentence* {
    const CTextRow* r = GetRow(p.row);
    return r != nullptr ? r->GetSentence(p.sen) : nullptr;
  };
  auto previous = [this](Place p) -> Place {
    if (p.sen > 0) return {p.row, p.sen - 1};
    // Rows without runs are stepped over, so a range can cross them. Row -1 marks the end of the
    // text and ends the loops below.
    for (int r = p.row - 1; r >= 0; --r) {
      if (GetRow(r)->GetSentenceCount() > 0) return {r, GetRow(r)->GetSentenceCount() - 1};
    }
    return {-1, -1};
  };
  auto next = [this](Place p) -> Place {
    if (p.sen + 1 < GetRow(p.row)->GetSentenceCount()) return {p.row, p.sen + 1};
    for (int r = p.row + 1; r < GetRowCount(); ++r) {
      if (GetRow(r)->GetSentenceCount() > 0) return {r, 0};
    }
    return {-1, -1};
  };
  Place first{pos.row, pos.sen};
  // Runs are joined by equal macro text alone, so two neighbouring fields with the same macro
  // count as one range. With macros "", M, M, "" and a start at the third run, the range covers
  // the second and third.
  for (Place p = previous(first); p.row >= 0 && macroAt(p)->GetSenMacro() == macro; p = previous(p)) first = p;
  Place last{pos.row, pos.sen};
  for (Place p = next(last); p.row >= 0 && macroAt(p)->GetSenMacro() == macro; p = next(p)) last = p;
  start = TextPos(first.row, first.sen, 0);
  end = TextPos(last.row, last.sen, macroAt(last)->GetRunTextLength());
  return true;
}

// Takes the nearest "{" at or before the position and the nearest "}" from one cell before it
// onward, without counting nested braces. In "a{b,c}" with the caret at the end, offset 12, the
// brackets are found at 2 and 10 and the range is 2 to 12.
bool CTextObj::FindBraceRange(const TextPos& pos, TextPos& start, TextPos& end) const {
  const std::string cells = GetAllCells(false);
  const int at = PosToOffset(pos);
  if (at < 0) return false;
  int open = -1;
  // Rounding to an even offset keeps the search on cell starts. For an empty text the start is -2
  // and the loop does not run.
  for (int i = std::min(at, static_cast<int>(cells.size()) - 2) / 2 * 2; i >= 0; i -= 2) {
    if (cells[static_cast<size_t>(i)] == '{' && cells[static_cast<size_t>(i) + 1] == '\0') {
      open = i;
      break;
    }
  }
  int close = -1;
  // Starting one cell back lets a caret just behind the closing brace still find it.
  for (int i = std::max(at - 2, 0) / 2 * 2; i + 1 < static_cast<int>(cells.size()); i += 2) {
    if (cells[static_cast<size_t>(i)] == '}' && cells[static_cast<size_t>(i) + 1] == '\0') {
      close = i;
      break;
    }
  }
  // The second test also covers a missing "}", since close is then -1. In "}{" with the caret
  // between the two, close is 0 and open is 2, so there is no range.
  if (open < 0 || close < open) return false;
  OffsetToPos(open, start);
  OffsetToPos(close + 2, end);
  return true;
}

// ---- menu fields ----

void CTextObj::ShowFieldMenu(CEditView* view, int choice) {
  // Two kinds of menu are served: a run at the caret whose macro starts with MENU has its range
  // replaced by the item, otherwise the object's own PopMenu list is used.
  CTextRow* caretRow = GetCaretRow();
  CSentence* caretRun = caretRow != nullptr ? caretRow->GetSentence(m_caret.sen) : nullptr;
  if (caretRun != nullptr && StartsWithMenu(caretRun->GetSenMacro())) {
    const std::string list = MenuList(caretRun->GetSenMacro());
    const std::string item = list.empty() ? std::string() : GetPipeItem(list, choice + 1);
    if (item.empty()) return;
    m_defaultRowAttrib = caretRow->GetRowAttrib();
    // The macro stays in these attributes, so the inserted item is a menu field again and another
    // choice can be made from it later.
    m_typingAttrib = caretRun->Attrib();
    m_typingAttrib.FollowObj = nullptr;
    TextPos start;
    TextPos end;
    if (!FindMacroRange(kCodeSenMacro, m_caret, start, end)) return;
    // The choice is one undo step: undo gives back the text the field showed before.
    if (view != nullptr) AddTextObjUndo(view->UndoManager(), 2, this);
    std::string cells = item;
    ToCharCellText(cells, false);
    const CSentence* startRun = GetRow(start.row)->GetSentence(start.sen);
    // The range may begin with the paragraph mark, which the replacement would remove, joining
    // this paragraph to the one before; a new mark is put in front to keep the break.
    if (start.ch == 0 && startRun->StartsWithParaMark()) cells.insert(0, std::string("\r\0", 2));
    const SenAttrib attrib = m_typingAttrib;
    const RowAttrib paragraph = m_defaultRowAttrib;
    ReplaceRange(view, cells, start, end, &paragraph, &attrib);
    m_caret = start;
    const int offset = PosToOffset(start);
    Relayout(view, start.row, false);
    // The caret goes one cell behind the start, so it belongs to the new text and not to the run
    // before it.
    OffsetToPos(offset + 2, m_caret);
    SetCaretPos(m_caret);
    if (CTextTool* tool = TextToolOf(view); tool != nullptr && view->IsTextToolCur() && IsBodyText()) {
      tool->SetCaret(BodyPos{m_objIndex, m_caret});
    }
    PlaceCaret(view);
    return;
  }
  if (CountPipeItems(m_attrib.PopMenu) < 2) return;
  const std::string item = GetPipeItem(m_attrib.PopMenu, choice + 1);
  if (item.empty()) return;
  if (view != nullptr) AddTextObjUndo(view->UndoManager(), 2, this);
  // A non-zero style lets the item replace the whole text; with zero the items are added one after
  // another at its end.
  if (m_attrib.MenuFieldNameStyle != 0) {
    SetWholeText(view, item);
  } else {
    InsertTextAtTail(view, item);
    Relayout(view, 0, false);
  }
  PlaceCaret(view);
}

// Switches a menu field between its two forms. A run with a macro turns into an editable list in
// braces; a list in braces around the caret turns into a menu macro, and its first item is then
// shown.
void CTextObj::RunMacroAtCaret(CEditView* view) {
  CTextRow* caretRow = GetCaretRow();
  CSentence* caretRun = caretRow != nullptr ? caretRow->GetSentence(m_caret.sen) : nullptr;
  if (caretRun == nullptr) return;
  const std::string macro = caretRun->GetSenMacro();
  if (!macro.empty()) {
    m_defaultRowAttrib = caretRow->GetRowAttrib();
    m_typingAttrib = caretRun->Attrib();
    m_typingAttrib.FollowObj = nullptr;
    // The list is shown as ordinary text: without this it would still be a menu field, and the
    // next call would take this branch again instead of reading the braces.
    m_typingAttrib.SenMacro.clear();
    m_typingAttrib.FontColor = 0;
    TextPos start;
    TextPos end;
    if (!FindMacroRange(kCodeSenMacro, m_caret, start, end)) return;
    SetRangeAttrib(view, kCodeSenMacro, {0, {}}, start, end);
    // The first four characters are dropped whatever they are: "MENU(A|B)" becomes "{A,B}", and a
    // shorter macro gives an empty list.
    std::string list = macro.size() >= 4 ? macro.substr(4) : std::string();
    std::replace(list.begin(), list.end(), '(', '{');
    std::replace(list.begin(), list.end(), ')', '}');
    std::replace(list.begin(), list.end(), '|', ',');
    ToCharCellText(list, false);
    const CSentence* startRun = GetRow(start.row)->GetSentence(start.sen);
    if (start.ch == 0 && startRun->StartsWithParaMark()) list.insert(0, std::string("\r\0", 2));
    const int offset = PosToOffset(start);
    const SenAttrib attrib = m_typingAttrib;
    const RowAttrib paragraph = m_defaultRowAttrib;
    ReplaceRange(view, list, start, end, &paragraph, &attrib);
    // One cell in from the start, the caret is just behind "{", or just before it if a paragraph
    // mark leads. FindBraceRange accepts both, so the next call can turn the list back.
    OffsetToPos(offset + 2, m_caret);
    Relayout(view, 0, false);
    SetCaretPos(m_caret);
    PlaceCaret(view);
    return;
  }
  TextPos start;
  TextPos end;
  if (!FindBraceRange(m_caret, start, end) || !start.IsSet() || !end.IsSet() || end == TextPos(0, 0, 0) ||
      start == end) {
    return;
  }
  std::string text = GetRangeText(start, end);
  std::replace(text.begin(), text.end(), '{', '(');
  std::replace(text.begin(), text.end(), '}', ')');
  std::replace(text.begin(), text.end(), ',', '|');
  // A full-width comma separates items as well, so lists typed with either comma give the same
  // menu: "{A,B}" ends as "MENU(A|B)".
  ReplaceAll(text, Ansi("，"), "|");
  const std::string menu = "MENU" + text;
  const int offset = PosToOffset(start);
  if (SetRangeAttrib(view, kCodeSenMacro, {0, menu}, start, end) == 0) return;
  OffsetToPos(offset + 2, m_caret);
  Relayout(view, 0, false);
  SetCaretPos(m_caret);
  PlaceCaret(view);
  // The braces are still visible at this point; choice 0 puts the first item in their place. It
  // works from m_caret, so the caret must already lie in the range that has just received the
  // macro.
  CTextObj::ShowFieldMenu(view, 0);
}

// ---- objects and page breaks in the text flow ----

int CTextObj::InsertFollowObj(CEditView* view, CBasicObj* object, int row, int sen, int ch) {
  if (object == nullptr) return 0;
  // An object as high as the room below the top margin is refused too: with a height of 500 and a
  // margin of 20, one of 480 does not go in.
  if (object->GetBoundRect().Height() >= m_rect.Height() - m_attrib.TopInMargin) {
    platform::ShowMessageCp936(Ansi("对象高度过高，随文失败！"));
    return 0;
  }
  // A single cell with code 0x16 stands for the object in the text, so it is counted and moved
  // like a character.
  auto* run = new CSentence(nullptr, CRect(), std::string("\x16\0", 2), m_typingAttrib);
  run->SetFollowObj(object);
  if (!InsertRunInFlow(view, run, row, sen, ch)) {
    // The object is detached before the run is deleted, so on a result of 0 the caller still has
    // it.
    run->ReleaseFollowObj();
    delete run;
    return 0;
  }
  return 1;
}

int CTextObj::InsertPageBreak(CEditView* view, int row, int sen, int ch) {
  auto* run = new CSentence(nullptr, CRect(), std::string("\x0C\0", 2), m_typingAttrib);
  if (!InsertRunInFlow(view, run, row, sen, ch)) {
    delete run;
    return 0;
  }
  return 1;
}

// Puts the run before, behind or inside the run at the position. On true the run belongs to the
// row; on false it was not taken and the caller must delete it.
bool CTextObj::InsertRunInFlow(CEditView* view, CSentence* run, int row, int sen, int ch) {
  if (m_rows.empty()) {
    AppendRow(new CTextRow(this, CRect()));
    row = sen = ch = 0;
  }
  CTextRow* target = GetRow(row);
  if (target == nullptr) return false;
  CSentence* at = target->GetSentence(sen);
  // A missing run is accepted only as the first place of a row that has no runs.
  if (at == nullptr && !(target->GetSentenceCount() == 0 && sen == 0)) return false;
  if (at == nullptr || ch == 0) {
    target->InsertSentenceAt(sen, run);
  } else if (ch >= at->GetRunTextLength()) {
    target->InsertSentenceAt(sen + 1, run);
  } else {
    // ch counts bytes and must be even to keep cells whole. A run of 6 bytes split at 2 leaves 2
    // bytes in front and 4 in the tail, both with the same attributes; the tail is copied before
    // the front is cut.
    auto* tail = new CSentence(target, CRect(), at->Text().substr(static_cast<size_t>(ch)), at->Attrib());
    at->SetRunText(at->Text().substr(0, static_cast<size_t>(ch)));
    target->InsertSentenceAt(sen + 1, run);
    target->InsertSentenceAt(sen + 2, tail);
  }
  target->SetCurRun(run);
  // This comes last because the layout pours the text into new rows; target and at must not be
  // used after it.
  Relayout(view, row, false);
  return true;
}

void CTextObj::GrowToLastRow(CEditView* view) {
  if (m_rows.empty()) return;
  const int bottom = m_rows.back()->GetBottom();
  // Row positions count from the object's top edge, so a last row ending at 130 in an object 100
  // high moves the bottom to top + 130. The object is never made smaller here.
  if (m_rect.Height() < bottom) m_rect.bottom = m_rect.top + bottom;
  if (view != nullptr) view->InvalidateObj(this, false);
}

}  // namespace pellon
