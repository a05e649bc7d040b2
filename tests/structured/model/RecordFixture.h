#pragma once
// A small record in memory for the model's tests: an engine, one document body with its content section, and
// helpers to add lines, text elements, revisions and to write nodes in an output type.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TagText.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoBuffer.h"
#include "tests/structured/model/SinkWriter.h"

namespace structured::test {

class Record {
 public:
  Record() : engine(nullptr) {
    body = new CDocBody(&engine, nullptr, CPageSetting("A4"));
    content = body->CreateContentSection();
    engine.AddDocument(body);
  }

  // A line holding the elements and a line break, appended to the content section.
  CLineObj* AddLine(std::initializer_list<CFieldElement*> elements) {
    auto* line = new CLineObj(body);
    content->AppendLine(line);
    for (CFieldElement* element : elements) line->AppendElement(element);
    line->AppendElement(new CLineBreakField());
    return line;
  }

  // A text element of a kind holding a source text (no undo record), alone on a new line.
  CTextElement* AddText(const std::string& source, int kind = E_TEXT_NORMAL) {
    auto* text = new CTextElement();
    text->SetTextKind(kind);
    AddLine({text});
    int at = 0;
    text->InsertText(source, at, false, true);
    return text;
  }

  // A revision record; `current` puts it in the editing turn in progress.
  void AddRevision(int id, int level, bool current) {
    body->AddRevision(id, level, "Doctor", "D01", "2024-05-06 07:08:09", "ward-pc", current ? -1 : 99);
  }

  CUndoBuffer& Undo() { return *body->GetActiveUndoBuffer(); }

  // The undo kinds recorded so far.
  std::vector<int> UndoKinds() {
    std::vector<int> kinds;
    for (int i = 0; i < Undo().GetCount(); ++i) kinds.push_back(Undo().GetAt(i)->GetKind());
    return kinds;
  }

  std::string Write(CElement& node, int type) {
    SinkWriter writer(type);
    node.Write(writer);
    return writer.Text();
  }

  CEditEngine engine;
  CDocBody* body;
  CContentSection* content;
};

// The element that a native `c` or `field` tag describes, read back as the native reader does.
inline CFieldElement* ReadBack(CLineObj& line, const std::string& tag) {
  const size_t headStart = tag.find(' ');
  const size_t headEnd = tag.find('>');
  if (headStart == std::string::npos || headEnd == std::string::npos) return nullptr;
  StringMap props, attrs;
  SplitTagHead(tag.substr(headStart, headEnd + 1 - headStart), props, attrs);
  CFieldElement* element = nullptr;
  if (tag.rfind("<c", 0) == 0) {
    element = CreateFieldElement(FET_TEXT, TextKindOfTextType(MapValue(props, "text-type")));
  } else {
    element = CreateFieldElement(FieldKindOfFieldType(MapValue(props, "field-type")), -1);
  }
  if (element == nullptr) return nullptr;
  line.InsertElementAt(line.GetElementCount() - 1, element);
  element->ReadProps(props);
  element->ReadAttrs(attrs);
  if (auto* text = dynamic_cast<CTextElement*>(element)) {
    const size_t close = tag.find('<', headEnd);
    int at = 0;
    text->InsertText(UnescapeText(tag.substr(headEnd + 1, close - headEnd - 1)), at, false, false);
    text->UpdateText(false, true, false, false);
  }
  return element;
}

}  // namespace structured::test
