#pragma once
// Tables in a small record for the tests: building a table line, giving cells text, describing a table's grid
// and cells in one text, and reading a written table tag back the way the native reader does.

#include <string>

#include "RecordFixture.h"
#include "structured/model/CellObj.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/TableObj.h"

namespace structured::test {

// A record whose engine and body have an editor window (96 DPI; a fixed line height when asked).
class WindowRecord {
 public:
  explicit WindowRecord(int fixedLineHeight = 0) : engine(&window) {
    window.SetFixedLineHeight(fixedLineHeight);
    body = new CDocBody(&engine, &window, CPageSetting("A4"));
    content = body->CreateContentSection();
    engine.AddDocument(body);
  }

  CUndoBuffer& Undo() { return *body->GetActiveUndoBuffer(); }
  CDC* Dc() { return engine.GetMeasureDC(); }

  CEditWndBase window;
  CEditEngine engine;
  CDocBody* body;
  CContentSection* content;
};

// Appends a line holding a new table (rows x columns of `width`) and its line break to a section.
inline CTableObj* AddTable(CDocBody* body, CSectionObj* section, int rows, int columns, int width) {
  auto* line = new CLineObj(body);
  section->AppendLine(line);
  auto* table = new CTableObj(body);
  line->SetTable(table);
  table->CreateGrid(rows, columns, width);
  line->AppendElement(new CLineBreakField());
  return table;
}

// The text element of a cell's first line.
inline CTextElement* CellText(CCellObj* cell, int line = 0) {
  return dynamic_cast<CTextElement*>(cell->GetLineAt(line)->GetElementAt(0));
}

inline void SetCellText(CCellObj* cell, const std::string& text) {
  int at = 0;
  CellText(cell)->InsertText(text, at, false, true);
}

// Adds a line holding a text to a cell (before its last line's end).
inline CLineObj* AddCellLine(CCellObj* cell, const std::string& text) {
  CLineObj* line = cell->AddEmptyLine(false);
  int at = 0;
  if (!text.empty()) CellText(cell, cell->GetLineCount() - 1)->InsertText(text, at, false, true);
  return line;
}

// "w=100/100 h=21/21 | 0,1,0,1:text 1,2,0,1: ..." (the text of each cell's lines joined by "/").
inline std::string Describe(const CTableObj& table) {
  std::string text = "w=";
  for (int i = 0; i < table.GetColumnCount(); ++i) text += (i ? "/" : "") + std::to_string(table.GetColumnWidth(i));
  text += " rows=" + std::to_string(table.GetRowCount()) + " |";
  for (int i = 0; i < table.GetCellCount(); ++i) {
    const CCellObj* cell = table.GetCellAt(i);
    text += " " + std::to_string(cell->leftAttach) + "," + std::to_string(cell->rightAttach) + "," +
            std::to_string(cell->topAttach) + "," + std::to_string(cell->botAttach) + ":";
    for (int k = 0; k < cell->GetLineCount(); ++k) {
      const CLineObj* line = cell->GetLineAt(k);
      if (k > 0) text += "/";
      for (int e = 0; e + 1 < line->GetElementCount(); ++e) text += line->GetElementAt(e)->GetText();
    }
  }
  return text;
}

// Splits a tag's head into its maps (the text between the tag name and ">").
inline void SplitHead(const std::string& tag, StringMap& props, StringMap& attrs) {
  const size_t blank = tag.find(' ');
  SplitTagHead(tag.substr(blank == std::string::npos ? tag.size() : blank), props, attrs);
}

// Reads a written table (the text from "<table" to "</table>\n") into a new line of the section, as the native
// reader does: the table head, each cell added before its props are read, the cell's lines and their text and
// field elements, and the line break at the end. Returns the table, or null for a text without a table.
inline CTableObj* ReadTable(CDocBody* body, CSectionObj* section, const std::string& text) {
  if (text.rfind("<table", 0) != 0) return nullptr;
  auto* line = new CLineObj(body);
  section->AppendLine(line);
  auto* table = new CTableObj(body);
  line->SetTable(table);
  size_t at = 0;
  CCellObj* cell = nullptr;
  CLineObj* cellLine = nullptr;
  while (at < text.size()) {
    const size_t open = text.find('<', at);
    if (open == std::string::npos) break;
    const size_t close = text.find('>', open);
    if (close == std::string::npos) break;
    const std::string tag = text.substr(open, close + 1 - open);
    StringMap props, attrs;
    if (tag.rfind("<table", 0) == 0) {
      SplitHead(tag, props, attrs);
      table->ReadProps(props);
      table->ReadAttrs(attrs);
    } else if (tag.rfind("<cell", 0) == 0) {
      cell = new CCellObj(body);
      table->AppendCell(cell);
      SplitHead(tag, props, attrs);
      cell->ReadProps(props);
      cell->ReadAttrs(attrs);
    } else if (tag.rfind("<p", 0) == 0 && cell != nullptr) {
      cellLine = new CLineObj(body);
      cell->AppendLine(cellLine);
      SplitHead(tag, props, attrs);
      cellLine->ReadProps(props);
      cellLine->ReadAttrs(attrs);
      cellLine->AppendElement(new CLineBreakField());
    } else if ((tag.rfind("<c ", 0) == 0 || tag.rfind("<field", 0) == 0) && cellLine != nullptr) {
      const size_t end = tag.rfind("<c ", 0) == 0 ? text.find("</c>", close) + 4 : close + 1;
      ReadBack(*cellLine, text.substr(open, end - open));
      at = end;
      continue;
    }
    at = close + 1;
  }
  line->AppendElement(new CLineBreakField());
  return table;
}

}  // namespace structured::test
