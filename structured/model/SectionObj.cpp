#include "structured/model/SectionObj.h"

#include <algorithm>

#include "structured/engine/DocWriter.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

CSectionObj::CSectionObj(int nodeType, CDocBody* body) : CElement(nodeType) { document_ = body; }

CSectionObj::~CSectionObj() {
  RemoveAllLines();
  delete undoBuffer_;
}

bool CSectionObj::InsertLineAt(int index, CLineObj* line) {
  if (line == nullptr) return false;
  if (index < 0) index = 0;
  if (index > lines_.GetCount()) index = lines_.GetCount();
  if (!lines_.InsertAt(index, line)) return false;
  line->SetParent(this);
  line->SetDocument(document_);
  CLineObj* prev = lines_.GetAt(index - 1);
  CLineObj* next = lines_.GetAt(index + 1);
  line->SetPrev(prev);
  line->SetNext(next);
  if (prev != nullptr) prev->SetNext(line);
  if (next != nullptr) next->SetPrev(line);
  return true;
}

bool CSectionObj::AppendLine(CLineObj* line) { return InsertLineAt(lines_.GetCount(), line); }
bool CSectionObj::InsertLineAtHead(CLineObj* line) { return InsertLineAt(0, line); }

bool CSectionObj::InsertLineAfter(CLineObj* line, CLineObj* other) {
  const int index = other != nullptr ? lines_.IndexOf(other) : -1;
  return InsertLineAt(index < 0 ? lines_.GetCount() : index + 1, line);
}

bool CSectionObj::InsertLineBefore(CLineObj* line, CLineObj* other) {
  const int index = other != nullptr ? lines_.IndexOf(other) : -1;
  return InsertLineAt(index < 0 ? 0 : index, line);
}

bool CSectionObj::DetachLine(CLineObj* line) {
  const int index = lines_.IndexOf(line);
  if (index < 0) return false;
  CElement* prev = line->GetPrev();
  CElement* next = line->GetNext();
  if (prev != nullptr) prev->SetNext(next);
  if (next != nullptr) next->SetPrev(prev);
  line->SetPrev(nullptr);
  line->SetNext(nullptr);
  lines_.RemoveAt(index);
  return true;
}

bool CSectionObj::RemoveLine(CLineObj* line) {
  if (!DetachLine(line)) return false;
  delete line;
  return true;
}

void CSectionObj::RemoveAllLines() {
  while (lines_.GetCount() > 0) delete lines_.RemoveAt(lines_.GetCount() - 1);
}

int CSectionObj::GetTotalHeight() const {
  int total = 0;
  for (CLineObj* line : lines_) total += line->GetHeight() > 0 ? line->GetHeight() : 0;
  return total;
}

void CSectionObj::SetUndoBuffer(CUndoBuffer* buffer) {
  if (buffer == undoBuffer_) return;
  delete undoBuffer_;
  undoBuffer_ = buffer;
}

int CSectionObj::TakeUndoStepStart(bool clear) {
  const int flag = newUndoStep_;
  if (clear) newUndoStep_ = 0;
  return flag;
}

bool CSectionObj::IsSelectionInOneElement() const {
  return HasSelection() && selStart_.baseline == selEnd_.baseline && selStart_.cellindex == selEnd_.cellindex &&
         selStart_.line == selEnd_.line && selStart_.elem == selEnd_.elem;
}

void CSectionObj::OrderedSelection(CCursorPos& a, CCursorPos& b) const {
  a = selStart_;
  b = selEnd_;
  if (a.IsAfter(b)) std::swap(a, b);
}

void CSectionObj::SetCaretPos(const CCursorPos& pos, bool keepSelection) {
  caret_ = pos;
  if (keepSelection) return;
  ClearSelectionMarks();
  selStart_ = pos;
  selEnd_ = pos;
}

void CSectionObj::SetCaretPosValue(const CCursorPos& pos) {
  caret_ = pos;
  selStart_ = pos;
  selEnd_ = pos;
}

void CSectionObj::ClearSelectionMarks() {
  if (!HasSelection()) return;
  CCursorPos a, b;
  OrderedSelection(a, b);
  for (int i = a.baseline; i <= b.baseline; ++i) {
    if (CLineObj* line = lines_.GetAt(i)) line->ClearSelection();
  }
}

void CSectionObj::SetSelection(const CCursorPos& start, const CCursorPos& end) {
  if (start.IsEqual(selStart_) && end.IsEqual(selEnd_)) return;
  ClearSelectionMarks();
  selStart_ = start;
  selEnd_ = end;
  if (start.IsEqual(end)) return;
  CCursorPos a, b;
  OrderedSelection(a, b);
  CFieldElement* ea = GetElementAtPos(a);
  CFieldElement* eb = GetElementAtPos(b);
  if (ea == nullptr || eb == nullptr) return;
  if (ea == eb) {
    ea->SetSelRange(a.charpos, b.charpos);
    return;
  }
  for (int i = a.baseline; i <= b.baseline; ++i) {
    CLineObj* line = lines_.GetAt(i);
    if (line == nullptr) continue;
    const int first = i == a.baseline ? a.elem : 0;
    const int last = i == b.baseline ? b.elem : line->GetElementCount() - 1;
    for (int k = first; k <= last; ++k) {
      CFieldElement* element = line->GetElementAt(k);
      if (element == nullptr) continue;
      const int from = element == ea ? a.charpos : 0;
      const int to = element == eb ? b.charpos : element->GetLength();
      element->SetSelRange(from, to);
    }
  }
}

CLineObj* CSectionObj::GetLineAtPos(const CCursorPos& pos) const {
  if (pos.cellindex >= 0) return nullptr;  // the cells of tables hold their own lines
  return lines_.GetAt(pos.line >= 0 ? pos.line : pos.baseline);
}

CFieldElement* CSectionObj::GetElementAtPos(const CCursorPos& pos) const {
  CLineObj* line = GetLineAtPos(pos);
  return line != nullptr ? line->GetElementAt(pos.elem) : nullptr;
}

int CSectionObj::Draw(CDC*, int, int) { return 0; }

void CSectionObj::WriteLines(CDocWriter& writer) {
  for (CLineObj* line : lines_) line->Write(writer);
}

void CSectionObj::WriteOpening(CDocWriter&) {}
void CSectionObj::WriteClosing(CDocWriter&) {}

void CSectionObj::Write(CDocWriter& writer) {
  WriteOpening(writer);
  WriteLines(writer);
  WriteClosing(writer);
}

void CSectionObj::WriteSelected(CByteBuffer& buffer, int mode) {
  if (!HasSelection()) return;
  CCursorPos a, b;
  OrderedSelection(a, b);
  for (int i = a.baseline; i <= b.baseline; ++i) {
    if (CLineObj* line = lines_.GetAt(i)) line->WriteSelected(buffer, mode);
  }
}

void CSectionObj::WriteOutlineOpen(CByteBuffer& buffer) {
  for (CLineObj* line : lines_) line->WriteOutlineOpen(buffer);
}

void CSectionObj::ClearMarks(CDC* dc) {
  for (CLineObj* line : lines_) {
    line->ClearMarks(dc);
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  }
}

void CContentSection::WriteOpening(CDocWriter& writer) {
  if (writer.GetType() == OUTPUT_NATIVE || writer.GetType() == OUTPUT_TEMPLET) writer.WriteText("<content>\n");
}

void CContentSection::WriteClosing(CDocWriter& writer) {
  if (writer.GetType() == OUTPUT_NATIVE || writer.GetType() == OUTPUT_TEMPLET) writer.WriteText("</content>\n");
}

void CHeaderSection::ReadAttrs(const StringMap& attrs) {
  if (MapHas(attrs, "header-line")) headerLineShown = 0;
  if (MapHas(attrs, "line-width")) lineWidth = std::clamp(ParseInt(MapValue(attrs, "line-width")), 1, 100);
}

std::string CHeaderSection::GetAttributesText() const {
  std::string text;
  if (!headerLineShown) text += " header-line=\"false\"";
  if (lineWidth > 1) text += " line-width=\"" + std::to_string(lineWidth) + "\"";
  return text;
}

void CHeaderSection::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE || type == OUTPUT_TEMPLET || type == OUTPUT_HEADER_TEMPLET) {
    writer.WriteText("<header" + GetAttributesText() + ">\n");
    WriteLines(writer);
    writer.WriteText("</header>\n");
  } else if (type == OUTPUT_HTML) {
    WriteLines(writer);
    if (headerLineShown) writer.WriteText("<hr></hr>\r\n");
  }
}

void CFooterSection::ReadAttrs(const StringMap& attrs) {
  if (MapHas(attrs, "footer-line")) footerLineShown = 0;
  if (MapHas(attrs, "footer-show")) footerShown = 0;
}

std::string CFooterSection::GetAttributesText() const {
  std::string text;
  if (!footerLineShown) text += " footer-line=\"false\"";
  if (!footerShown) text += " footer-show=\"false\"";
  return text;
}

void CFooterSection::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE || type == OUTPUT_TEMPLET || type == OUTPUT_FOOTER_TEMPLET) {
    writer.WriteText("<footer" + GetAttributesText() + ">\n");
    WriteLines(writer);
    writer.WriteText("</footer>\n");
  } else if (type == OUTPUT_HTML) {
    if (footerLineShown) writer.WriteText("<hr></hr>\r\n");
    WriteLines(writer);
  }
}

void CFixHeaderSection::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE || type == OUTPUT_TEMPLET) {
    writer.WriteText("<fixheader>\n");
    WriteLines(writer);
    writer.WriteText("</fixheader>\n");
  } else if (type == OUTPUT_HTML) {
    WriteLines(writer);
  }
}

}  // namespace structured
