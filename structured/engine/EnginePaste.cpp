// The clipboard forms of the selection and pasting: native text, plain text or a picture file is read into a
// scratch section whose lines are then merged into the document at the caret under the editing rules.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ImageField.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

std::string DoubleBackslashes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (platform::IsDBCSLeadByte(text[i]) && i + 1 < text.size()) {
      out += text[++i];
    } else if (text[i] == '\\') {
      out += '\\';
    }
  }
  return out;
}

bool EndsWithBreak(const CLineObj* line) {
  const CFieldElement* last = line->GetLastElement();
  return last != nullptr && last->GetKind() == FET_LINEBREAK;
}

// The source text of a text element as it was pasted: backslashes doubled, as the element keeps them, and its
// superscript and subscript stretches kept; the other control words are left behind.
std::string SourceOf(const CFieldElement* element) {
  const std::string display = element->GetText();
  const auto* text = dynamic_cast<const CTextElement*>(element);
  if (text == nullptr) return DoubleBackslashes(display);
  std::string out;
  int state = 0;
  for (size_t i = 0; i < display.size();) {
    const int script = text->GetRunState(static_cast<int>(i), RUN_SCRIPT);
    if (script != state) {
      out += CTextElement::FormatControlWord(RUN_SCRIPT, script);
      state = script;
    }
    const size_t length = platform::IsDBCSLeadByte(display[i]) && i + 1 < display.size() ? 2 : 1;
    out += DoubleBackslashes(std::string_view(display).substr(i, length));
    i += length;
  }
  if (state != 0) out += CTextElement::FormatControlWord(RUN_SCRIPT, 0);
  return out;
}

bool IsInCell(const CLineObj* line) {
  const CElement* parent = line != nullptr ? line->GetParent() : nullptr;
  return parent != nullptr && parent->GetNodeType() == NODE_CELL;
}

}  // namespace

bool CEditEngine::WriteSelection(CByteBuffer& buffer, int mode) {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || !section->HasSelection()) return false;
  section->WriteSelected(buffer, mode);
  return true;
}

std::string CEditEngine::ScriptedSource(const std::vector<platform::Cp936Piece>& pieces) {
  std::string source;
  for (const platform::Cp936Piece& piece : pieces) {
    if (piece.cp936.empty()) continue;
    const bool scripted = piece.script == 1 || piece.script == 2;
    if (scripted) source += CTextElement::FormatControlWord(RUN_SCRIPT, piece.script);
    source += DoubleBackslashes(piece.cp936);
    if (scripted) source += CTextElement::FormatControlWord(RUN_SCRIPT, 0);
  }
  return source;
}

void CEditEngine::ParsePlainText(std::string_view text, CSectionObj* scratch, bool escaped) {
  CDocBody* body = GetCurrentDocument();
  const int revision = revisionMarking && body != nullptr ? body->FindRevisionId() : 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = text.size();
    std::string_view row = text.substr(start, end - start);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    auto* line = new CLineObj(body);
    scratch->AppendLine(line);
    auto* element = new CTextElement();
    const bool first = scratch->GetLineCount() == 1;
    element->SetTextKind(first ? E_TEXT_TEXT : E_TEXT_NORMAL);
    line->AppendElement(element);
    std::string source = escaped ? std::string(row) : DoubleBackslashes(row);
    if (!first && revision > 0 && !source.empty()) {
      source = "\\revisal+" + std::to_string(revision) + " " + source + "\\revisal0 ";
      element->insertRevision = revision;
    }
    int at = 0;
    if (!source.empty()) element->InsertText(source, at, false, true);
    element->UpdateText(false, true, false, false);
    if (ended) line->AppendElement(new CLineBreakField());
    start = end + 1;
  }
}

void CEditEngine::ParseImageFile(const std::string& path, CSectionObj* scratch) {
  auto image = std::make_unique<CImageField>();
  if (!image->LoadImage(path, true)) return;
  auto* line = new CLineObj(GetCurrentDocument());
  scratch->AppendLine(line);
  line->AppendElement(image.release());
}

bool CEditEngine::Paste(const CByteBuffer& buffer, int mode) {
  CFieldElement* element = currentElement_;
  CDocBody* body = GetCurrentDocument();
  if (IsReadOnlyMode() || element == nullptr || body == nullptr || element->GetLine() == nullptr) return false;
  CLineObj* line = element->GetLine();
  if (line->readOnly || IsStructureLocked(line)) return false;
  const bool inside = caretPos_ > 0 && caretPos_ < element->GetLength();
  const int kind = element->GetTextKind();
  // Inside a fixed text, title locator or format element nothing is pasted in record editing; elements are
  // refused with the message that says so (the content is read first to tell).
  const bool protectedInside =
      docMode == DOCMODE_EDIT && inside && (kind == E_TEXT_FIX || kind == E_TEXT_BLOCK || kind == E_TEXT_FORMAT);
  if (caretPos_ == 0 && element->KeepsLineHead() && line->IndexOfElement(element) == 0) return false;

  // What a record can hold: a pasted byte takes some fifty bytes of the record's memory once laid out, and
  // the whole paste is taken in one step. A larger paste is refused whole, before anything changes.
  if (buffer.GetLength() > kMaxPasteBytes) {
    if (window_ != nullptr) window_->ShowMessage(platform::Utf8ToCp936("粘贴的内容太大，粘贴不能完成!"));
    return false;
  }
  busy = 1;
  CContentSection scratch(body);
  // Read in place: a copy of a large paste would stay alive through the whole merge.
  std::string_view text = buffer.View();
  if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  bool table = false;
  switch (mode) {
    case 0: table = ParseFragment(text, &scratch); break;
    case 1: ParsePlainText(text, &scratch); break;
    case 3: ParsePlainText(text, &scratch, true); break;
    default: ParseImageFile(std::string(text), &scratch); break;
  }
  bool merged = false;
  if (protectedInside) {
    const CLineObj* first = scratch.GetLineAt(0);
    const bool onePlainRun = scratch.GetLineCount() == 1 && first->GetElementCount() == 1 &&
                             first->GetElementAt(0)->GetTextKind() == E_TEXT_TEXT;
    if (!onePlainRun && scratch.GetLineCount() > 0 && window_ != nullptr) {
      window_->ShowMessage(platform::Utf8ToCp936("不能在格式元素中粘贴其他元素，粘贴不能完成!"));
    }
  } else if (table && IsInCell(line)) {
    if (window_ != nullptr) {
      window_->ShowMessage(platform::Utf8ToCp936("目前处在表格中，且粘贴的内容含有表格，粘贴不能完成!"));
    }
  } else if (scratch.GetLineCount() > 0) {
    merged = MergeScratch(scratch, true);
  }
  scratch.RemoveAllLines();
  busy = 0;
  if (!merged) return false;
  body->Paginate();
  UpdateView(1);
  return true;
}

bool CEditEngine::MergeScratch(CSectionObj& scratch, bool showMessages) {
  CFieldElement* element = currentElement_;
  CLineObj* line = element->GetLine();
  CDocBody* body = GetCurrentDocument();
  CDC* dc = GetMeasureDC();
  const int revision = revisionMarking && body->FindRevisionId() > 0 ? body->FindRevisionId() : 0;
  StartUserAction();
  // A caret on the line's break (where an undo may leave it) pastes before the break: at the end of the element
  // before it, or into a new empty text at the head of an empty line.
  if (element->GetKind() == FET_LINEBREAK) {
    const int at = line->IndexOfElement(element);
    if (at > 0) {
      element = line->GetElementAt(at - 1);
    } else {
      auto* head = new CTextElement();
      line->InsertElementAtHead(head);
      head->Measure(dc);
      head->RecordUndo(false, false);
      element = head;
    }
    SetCurrentElement(element, element->GetLength());
  }
  const int index = line->IndexOfElement(element);
  const bool atLineStart = caretPos_ == 0 && index == 0;
  const bool inside = (caretPos_ > 0 && caretPos_ < element->GetLength()) || atLineStart;

  // A single plain text run goes into the caret element itself.
  CLineObj* firstScratch = scratch.GetLineAt(0);
  if (inside && scratch.GetLineCount() == 1 && firstScratch->GetElementCount() == 1 &&
      firstScratch->GetElementAt(0)->GetTextKind() == E_TEXT_TEXT) {
    // A keyword or micro field shows its name or value, never text of its own: nothing is pasted inside it, and
    // a run pasted at the line's start before it goes into a new text element of its own.
    const int kind = element->GetTextKind();
    if (kind == E_TEXT_HYPERLINK || kind == E_TEXT_MICRO_FIELD) {
      if (!atLineStart || caretPos_ != 0) return false;
      auto* head = new CTextElement();
      line->InsertElementAtHead(head);
      head->Measure(dc);
      head->RecordUndo(false, false);
      element = head;
      SetCurrentElement(head, 0);
    }
    int pos = caretPos_;
    const int before = pos;
    if (element->InsertText(SourceOf(firstScratch->GetElementAt(0)), pos, true, true) == 0) return false;
    if (revisionMarking && revision > 0) element->MarkRevision(before, pos, true);
    element->Measure(dc);
    SetCurrentElement(element, pos);
    AfterLineEdit(line);
    return true;
  }
  if (inside && element->GetTextKind() != E_TEXT_NORMAL && element->GetLength() > 0) {
    if (showMessages && window_ != nullptr) {
      window_->ShowMessage(platform::Utf8ToCp936("不能在格式元素中粘贴其他元素，粘贴不能完成!"));
    }
    return false;
  }
  // The anchor: the caret stands at the end of an element after which pasted elements go.
  if (atLineStart && element->GetLength() > 0) {
    auto* head = new CTextElement();
    line->InsertElementAtHead(head);
    head->RecordUndo(false, false);
    element = head;
  } else if (inside && caretPos_ > 0) {
    int scriptState = 0, colorState = 0;
    if (CFieldElement* tail = element->SplitAt(caretPos_, scriptState, colorState)) {
      line->InsertElementAfter(tail, element);
      tail->ParseTagHead(element->GetPropsText());
      tail->Measure(dc);
      tail->RecordUndo(false, false);
      element->Measure(dc);
    }
  }
  SetCurrentElement(element, element->GetLength());
  CFieldElement* original = element;

  const int count = scratch.GetLineCount();
  const bool followed = !line->IsLastContentElement(element) && element->GetKind() != FET_LINEBREAK;
  CLineObj* splitOff = nullptr;
  if (count > 1 && followed) {
    splitOff = new CLineObj(body);
    splitOff->ParseTagHead(line->GetPropsText());
    line->GetContainer()->InsertLineAfter(splitOff, line);
    splitOff->RecordUndo(false, true);
    line->SplitLine(splitOff, element, element->GetLength());
  }
  const bool lineWasEmpty = line->IsEmpty();
  CLineObj* lastFilled = line;
  CFieldElement* caretAfter = nullptr;
  // The scratch lines are taken over at once (one by one from its front cost a move of all the rest each).
  std::vector<CLineObj*> pasted = scratch.ReleaseAllLines();
  std::vector<std::unique_ptr<CLineObj>> holders;
  holders.reserve(pasted.size());
  for (CLineObj* each : pasted) holders.emplace_back(each);
  for (int i = 0; i < count; ++i) {
    CLineObj* source = pasted[static_cast<size_t>(i)];
    std::unique_ptr<CLineObj> holder = std::move(holders[static_cast<size_t>(i)]);
    const bool last = i == count - 1;
    if (source->GetTable() != nullptr) {
      CLineObj* tableLine = holder.release();
      lastFilled->GetContainer()->InsertLineAfter(tableLine, lastFilled);
      tableLine->SetDocument(body);
      if (!EndsWithBreak(tableLine)) tableLine->AppendElement(new CLineBreakField());
      tableLine->CalcLayout(dc);
      tableLine->RecordUndo(false, false);
      lastFilled = tableLine;
      if (last && splitOff == nullptr) {
        auto* after = new CLineObj(body);
        after->ParseTagHead(tableLine->GetPropsText());
        after->AppendElement(new CTextElement());
        after->AppendElement(new CLineBreakField());
        tableLine->GetContainer()->InsertLineAfter(after, tableLine);
        after->CalcLayout(dc);
        after->RecordUndo(false, false);
        lastFilled = after;
      }
      CLineObj* next = tableLine->GetNextLine();
      caretAfter = next != nullptr ? next->GetElementAt(0) : nullptr;
      continue;
    }
    if (i == 0) {
      if (lineWasEmpty) TakeParagraphFormat(line, *source);
      MoveElementsAfterCaret(*source, line, revision);
      continue;
    }
    if (last && splitOff != nullptr) {
      // The last pasted paragraph precedes what followed the caret.
      int at = 0;
      while (source->GetElementCount() > 0) {
        CFieldElement* moved = source->GetElementAt(0);
        source->RemoveElement(moved, false, false);
        if (moved->GetKind() == FET_LINEBREAK) {
          delete moved;
          continue;
        }
        if (moved->GetTextKind() == E_TEXT_TEXT) static_cast<CTextElement*>(moved)->SetTextKind(E_TEXT_NORMAL);
        if (revision > 0) moved->insertRevision = revision;
        splitOff->InsertElementAt(at++, moved);
        moved->Measure(dc);
        moved->RecordUndo(false, false);
        caretAfter = moved;
      }
      splitOff->CalcLayout(dc);
      continue;
    }
    CLineObj* moved = holder.release();
    lastFilled->GetContainer()->InsertLineAfter(moved, lastFilled);
    moved->SetDocument(body);
    for (int e = 0; e < moved->GetElementCount(); ++e) {
      CFieldElement* each = moved->GetElementAt(e);
      if (each->GetTextKind() == E_TEXT_TEXT) static_cast<CTextElement*>(each)->SetTextKind(E_TEXT_NORMAL);
      if (revision > 0 && each->GetKind() != FET_LINEBREAK) each->insertRevision = revision;
    }
    if (!EndsWithBreak(moved)) moved->AppendElement(new CLineBreakField());
    moved->CalcLayout(dc);
    moved->RecordUndo(false, false);
    lastFilled = moved;
    caretAfter = moved->GetLastElement();
  }
  if (caretAfter != nullptr) SetCurrentElement(caretAfter, caretAfter->GetLength());
  line->CalcLayout(dc);
  if (original != currentElement_ && original->GetLength() == 0 && original->GetLine() != nullptr &&
      original->GetLine()->GetElementCount() > 2) {
    original->GetLine()->RemoveElement(original, true, true);
  }
  NormalizeCaret();
  if (currentElement_ != nullptr) SetCurrentElement(currentElement_, currentElement_->GetLength());
  if (IsInCell(line)) {
    if (CTableObj* table = static_cast<CCellObj*>(line->GetParent())->GetTable()) RelayoutTable(table);
  }
  return true;
}

void CEditEngine::TakeParagraphFormat(CLineObj* line, const CLineObj& source) {
  // Recorded like a paragraph-format change, so that undo gives the line its own format back.
  CDocBody* body = line->GetDocument();
  const std::string before = line->GetSnapshotText(false);
  line->ParseTagHead(source.GetPropsText());
  const std::string after = line->GetSnapshotText(false);
  if (body == nullptr || after == before) return;
  auto* action = new CUndoChangeProps();
  action->containerType = CONTAINER_LINE;
  action->SetStepStart(body->TakeUndoStepStart(true));
  CCursorPos pos = line->GetElementCount() > 0 ? line->GetElementPos(line->GetElementAt(0)) : line->GetLinePos();
  action->SetPrevPos(pos);
  action->SetCurPos(pos);
  action->SetOldProps(before);
  action->SetNewProps(after);
  body->AddUndoAction(action);
}

void CEditEngine::MoveElementsAfterCaret(CLineObj& source, CLineObj* line, int revision) {
  CDC* dc = GetMeasureDC();
  while (source.GetElementCount() > 0) {
    CFieldElement* moved = source.GetElementAt(0);
    source.RemoveElement(moved, false, false);
    if (moved->GetKind() == FET_LINEBREAK) {
      delete moved;
      continue;
    }
    if (moved->GetTextKind() == E_TEXT_TEXT) {
      // Plain text is typed at the caret.
      const std::string text = SourceOf(moved);
      delete moved;
      if (!text.empty()) InsertText(text);
      continue;
    }
    if (revision > 0) moved->insertRevision = revision;
    if (currentElement_->GetKind() == FET_LINEBREAK && currentElement_->GetLine() == line) {
      line->InsertElementBefore(moved, currentElement_);
    } else {
      line->InsertElementAfter(moved, currentElement_);
    }
    moved->Measure(dc);
    moved->RecordUndo(false, false);
    SetCurrentElement(moved, moved->GetLength());
  }
  line->CalcLayout(dc);
}

}  // namespace structured
