#pragma once
// Whole records for the storage tests: a record with page areas, every element kind, a table, revisions,
// micro fields and document information, built through the model; and writing the current document of an
// engine into a native text.

#include <fstream>
#include <iterator>
#include <string>

#include "structured/engine/DocWriters.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured::test {

// A file's bytes as they stand on disk ("" when it cannot be read).
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The current document of an engine in an output type, as a writer puts it into a buffer (without the
// buffer's terminating zero).
inline std::string WriteNativeText(CEditEngine& engine, int type = OUTPUT_NATIVE) {
  auto writer = CreateDocWriter(&engine, type);
  CByteBuffer buffer;
  writer->WriteToBuffer(buffer);
  std::string text = buffer.ToString();
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

class StoredRecord {
 public:
  StoredRecord() : engine(&window) {
    body = new CDocBody(&engine, &window, CPageSetting("A4"));
    engine.AddDocument(body);
    engine.SetDocName("\xB2\xA1\xB3\xCC\xBC\xC7\xC2\xBC");  // 病程记录
    engine.SetDocCode("BC01");
    engine.SetDocId("42");
  }

  CLineObj* AddLine(CSectionObj* section, std::initializer_list<CFieldElement*> elements) {
    auto* line = new CLineObj(body);
    section->AppendLine(line);
    for (CFieldElement* element : elements) line->AppendElement(element);
    line->AppendElement(new CLineBreakField());
    return line;
  }

  CFieldElement* Text(int kind, const std::string& source) {
    CFieldElement* element = CreateFieldElement(FET_TEXT, kind);
    pendingTexts.emplace_back(element, source);
    return element;
  }

  // Puts the texts into the elements once they stand in lines.
  void FillTexts() {
    for (auto& [element, source] : pendingTexts) {
      int at = 0;
      if (!source.empty()) element->InsertText(source, at, false, true);
      if (auto* text = dynamic_cast<CTextElement*>(element)) text->UpdateText(false, true, false, false);
    }
    pendingTexts.clear();
  }

  // A record with a fixed header, a header, a footer, paragraphs of every text kind and field kind, a table
  // with a merged cell, two revisions, section items, micro fields and every document-information block.
  void BuildFull() {
    AddLine(body->GetFixHeader(), {Text(E_TEXT_NORMAL, "\xB9\xCC\xB6\xA8")});
    AddLine(body->GetHeader(), {Text(E_TEXT_NORMAL, "\xD2\xBD\xD4\xBA"), CreateFieldElement(FET_PAGENUMBER, -1)});
    AddLine(body->GetFooter(), {CreateFieldElement(FET_PAGECOUNT, -1)});
    CContentSection* content = body->CreateContentSection();
    CFieldElement* bold = Text(E_TEXT_NORMAL, "\xD6\xF7\xCB\xDF: a&b <c> \"q\"");
    bold->bold = true;
    bold->SetName("chief");
    bold->SetCode("C1");
    AddLine(content, {bold, Text(E_TEXT_NORMAL, "plain")});
    for (int kind = E_TEXT_SINGLE; kind <= 10; ++kind) {
      AddLine(content, {Text(kind, kind == E_TEXT_HYPERLINK ? "link" : "k" + std::to_string(kind))});
    }
    AddLine(content, {CreateFieldElement(FET_LINE, -1), CreateFieldElement(FET_DATETIME, -1),
                      CreateFieldElement(FET_FORMULA_MENSES, -1), CreateFieldElement(FET_INNER_PAGENUMBER, -1),
                      CreateFieldElement(FET_PAGEBREAK, -1)});
    auto* tableLine = new CLineObj(body);
    content->AppendLine(tableLine);
    auto* table = new CTableObj(body);
    tableLine->SetTable(table);
    table->CreateGrid(2, 3, 120);
    tableLine->AppendElement(new CLineBreakField());
    int at = 0;
    dynamic_cast<CTextElement*>(table->GetCellAt(0)->GetLineAt(0)->GetElementAt(0))->InsertText("A1", at, false, true);
    AddLine(content, {Text(E_TEXT_NORMAL, "end")});
    FillTexts();
    body->AddRevision(1, 1, "Doctor", "D01", "2024-05-06 07:08:09", "ward-pc", 0);
    body->AddRevision(2, 2, "Chief", "D02", "2024-05-07 10:00:00", "chief-pc", 1);
    body->AddSectionItem(0, {{"subclassname", "v"}, {"itemname", "1"}});
    body->AddSectionItem(1, {{"subclassname", "a"}, {"itemname", "doctor"}});
    body->AddMicroField("bed", "12");
    engine.customerInfo["patient"] = "\xD5\xC5\xC8\xFD";
    engine.documentInfo["title"] = "t";
    engine.institution["hospital"] = "h";
    engine.docAuthor["author"] = "a";
    CDC* dc = engine.GetMeasureDC();
    for (CSectionObj* section : {static_cast<CSectionObj*>(body->GetFixHeader()),
                                 static_cast<CSectionObj*>(body->GetHeader()),
                                 static_cast<CSectionObj*>(body->GetFooter()), static_cast<CSectionObj*>(content)}) {
      for (int i = 0; i < section->GetLineCount(); ++i) section->GetLineAt(i)->CalcLayout(dc);
    }
  }

  CEditWndBase window;
  CEditEngine engine;
  CDocBody* body;
  std::vector<std::pair<CFieldElement*, std::string>> pendingTexts;
};

}  // namespace structured::test
