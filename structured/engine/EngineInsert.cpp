// Inserting fields, pictures, plug-ins and rule lines at the caret, and switching the edited page area.

#include <algorithm>

#include "platform/text/Cp936.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/ImageField.h"
#include "structured/model/LineObj.h"
#include "structured/model/PluginField.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured {

// Places new elements and lines at the caret and moves editing between the page areas. Fields,
// pictures and plug-ins take one path: CanInsertAtCaret checks the caret, a node is built, and
// InsertNodeAfterCaret links it into the line, records undo and moves the caret behind it.
// InsertRuleLine adds a whole new line below the caret's instead. SwitchEditArea stores the caret
// of the area it leaves, and uses NewEmptyLine to fill an empty area, whose empty text element
// gives the caret a place to stand. currentElement_ ties the methods together and must be valid
// before a node is inserted.
CLineObj* CEditEngine::NewEmptyLine(bool makeCurrent) {
  auto* line = new CLineObj(GetCurrentDocument());
  auto* text = new CTextElement();
  line->AppendElement(text);
  line->AppendElement(new CLineBreakField());
  if (makeCurrent) SetCurrentElement(text, 0);
  return line;
}

bool CEditEngine::CanInsertAtCaret() const {
  if (IsReadOnlyMode() || currentElement_ == nullptr) return false;
  const CLineObj* line = currentElement_->GetLine();
  return line != nullptr && !line->readOnly;
}

// Needs a caret element that stands in a line, since neither pointer is tested here; callers ask
// CanInsertAtCaret first.
bool CEditEngine::InsertNodeAfterCaret(CFieldElement* node) {
  CFieldElement* current = currentElement_;
  CLineObj* line = current->GetLine();
  StartUserAction();
  const int index = line->IndexOfElement(current);
  // The line break must stay last. With the caret on a break at index 3 the node takes index 3 and
  // the break moves to 4; with the caret on a text at index 3 the node goes to 4.
  line->InsertElementAt(current->GetKind() == FET_LINEBREAK ? index : index + 1, node);
  node->Measure(GetMeasureDC());
  node->RecordUndo(false, false);
  // An empty text only held a place for the caret, so it goes once the node stands in the line. It
  // is removed after the insertion because the index above was counted with it.
  if (current != node && current->GetKind() == FET_TEXT && current->GetLength() == 0) {
    line->RemoveElement(current, true, true);
  }
  // Until this call currentElement_ may still point to the text just removed from the line.
  SetCurrentElement(node, node->GetLength());
  AfterLineEdit(line, false);
  return true;
}

bool CEditEngine::InsertFieldOfKind(int kind) {
  if (!CanInsertAtCaret()) return false;
  switch (kind) {
    case FET_IMAGE: {
      std::string path;
      // Without a window, or when no file is chosen, nothing has been changed yet and the answer
      // is false.
      if (window_ == nullptr ||
          !window_->ChooseOpenFile(platform::Utf8ToCp936("打开文件"),
                                   platform::Utf8ToCp936("位图 (*.bmp)|*.bmp|JPEG (*.jpeg;*.jpg)|*.jpeg;*.jpg||"),
                                   path)) {
        return false;
      }
      return InsertImageFile(path, true);
    }
    case FET_PAGECOUNT:
    case FET_PAGENUMBER:
    case FET_DATETIME:
    case FET_FORMULA_MENSES:
    case FET_INNER_PAGENUMBER:
      return InsertNodeAfterCaret(CreateFieldElement(kind, -1));
    case FET_PLUGIN: {
      std::string name;
      if (window_ == nullptr || !window_->ChoosePlugin(name)) return false;
      return InsertPlugin(name, {});
    }
    // A kind not handled above inserts nothing: the caret moves to the end of its element, the
    // view is refreshed and the answer is false.
    default:
      if (currentElement_ != nullptr) SetCurrentElement(currentElement_, currentElement_->GetLength());
      UpdateView(1);
      return false;
  }
}

bool CEditEngine::InsertImageFile(const std::string& path, bool embed) {
  if (!CanInsertAtCaret()) return false;
  auto* image = new CImageField();
  // The picture is loaded before the line is touched, so a failed load only has to delete the
  // element, which no line holds yet.
  if (!image->LoadImage(path, true)) {
    delete image;
    return false;
  }
  image->embedded = embed;
  return InsertNodeAfterCaret(image);
}

bool CEditEngine::InsertPlugin(const std::string& name, const std::string& parameter) {
  if (!CanInsertAtCaret()) return false;
  auto* plugin = new CPluginField();
  if (!plugin->LoadPlugin(name, parameter)) {
    delete plugin;
    return false;
  }
  return InsertNodeAfterCaret(plugin);
}

bool CEditEngine::LoadPluginData(const std::string& path) {
  // The cast gives null both for a missing caret element and for one of another kind, so both
  // answer false.
  auto* plugin = dynamic_cast<CPluginField*>(currentElement_);
  if (plugin == nullptr || !plugin->LoadDataFile(path)) return false;
  UpdateView(1);
  return true;
}

bool CEditEngine::InsertRuleLine(int kind) {
  if (!CanInsertAtCaret() || fixStyle != 0 || (kind != FET_LINE && kind != FET_PAGEBREAK)) return false;
  CLineObj* caretLine = currentElement_->GetLine();
  // In a table cell the caret's line differs from its base line, so this keeps rule lines and page
  // breaks out of tables.
  if (currentElement_->GetBaseLine() != caretLine || caretLine->GetTable() != nullptr) return false;
  CSectionObj* container = caretLine->GetContainer();
  if (container == nullptr) return false;
  StartUserAction();
  auto* line = new CLineObj(GetCurrentDocument());
  container->InsertLineAfter(line, caretLine);
  CFieldElement* field = CreateFieldElement(kind, -1);
  line->AppendElement(field);
  line->AppendElement(new CLineBreakField());
  line->CalcLayout(GetMeasureDC());
  // Undo is recorded once the line has its field, its break and its layout.
  line->RecordUndo(false, false);
  SetCurrentElement(field, 0);
  Refresh();
  return true;
}

bool CEditEngine::SwitchEditArea(int area) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return false;
  // The host's number is an index into this table: 0 header, 1 content, 2 footer, 3 fixed header.
  static const int kAreas[] = {NODE_HEADER, NODE_CONTENT, NODE_FOOTER, NODE_FIXHEADER};
  if (area < 0 || area > 3) return false;
  const int target = kAreas[area];
  if (target != NODE_CONTENT && (docMode != DOCMODE_DESIGN || !body->HasFixHeader())) return false;
  CDC* dc = GetMeasureDC();
  if (body->GetEditArea() != target) {
    CSectionObj* section = target == NODE_HEADER   ? static_cast<CSectionObj*>(body->GetHeader())
                           : target == NODE_FOOTER ? static_cast<CSectionObj*>(body->GetFooter())
                           : target == NODE_FIXHEADER ? static_cast<CSectionObj*>(body->GetFixHeader())
                                                      : static_cast<CSectionObj*>(body->GetContent());
    if (section == nullptr) return false;
    if (section->GetLineCount() == 0) {
      // The new line is not made current, because the caret of the area being left is still to be
      // read below.
      CLineObj* line = NewEmptyLine(false);
      section->AppendLine(line);
      line->CalcLayout(dc);
    }
    // The area left keeps its caret: back in the content the caret returns to where it was.
    if (CSectionObj* left = body->GetActiveSection(); left != nullptr && currentElement_ != nullptr &&
                                                     currentElement_->GetLine() != nullptr) {
      CCursorPos caret;
      GetCaretPos(caret);
      left->SetCaretPos(caret, false);
    }
    body->SetEditArea(target);
    CFieldElement* back = nullptr;
    int backPos = 0;
    if (target == NODE_CONTENT) {
      const CCursorPos old = section->GetCaretPos();
      back = old.IsSet() ? section->GetElementAtPos(old) : nullptr;
      // The text may have become shorter since the caret was stored: position 12 in an element now
      // 8 long becomes 8.
      if (back != nullptr) backPos = std::clamp(old.charpos, 0, back->GetLength());
    }
    CCursorPos start = section->LineStartPos(0);
    if (back != nullptr) {
      SetCurrentElement(back, backPos);
    } else if (CFieldElement* first = section->GetElementAtPos(start)) {
      SetCurrentElement(first, 0);
    }
    for (int i = 0; i < section->GetLineCount(); ++i) section->GetLineAt(i)->CalcLayout(dc);
  }
  UpdateView(1);
  return true;
}

}  // namespace structured
