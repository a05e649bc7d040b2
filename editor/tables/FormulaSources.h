#pragma once
// What formulas ask of the document around them. The table frame, the work form and the document implement
// these; formulas only read through them.

#include <string>
#include <string_view>

#include "editor/model/CellReference.h"

namespace pellon {

class FormulaWorkForm;
struct FormulaValue;

// A table as formulas see it. Positions are band indices: a cell is found only at the row and column of its
// top-left corner.
class FormulaTable {
 public:
  virtual ~FormulaTable() = default;
  // The value text of the cell at that position (its stored number-format value, else its plain text);
  // false when no cell starts there.
  virtual bool GetCellValueText(CellPosition position, std::string& text) const = 0;
  // The numeric value of the cell at that position; false when no cell starts there.
  virtual bool GetCellNumber(CellPosition position, double& value) const = 0;
  // The cell's value as a formula reads it (ReadValueText of its value text); false when no cell starts there.
  virtual bool GetCellValue(CellPosition position, FormulaValue& value) const;
  // The extent of the table in row and column bands; no cell starts outside 0..count-1.
  virtual int GetRowCount() const = 0;
  virtual int GetColumnCount() const = 0;
  // The work form whose page holds the table, and the page's index in it; null when the table lies on no page.
  virtual FormulaWorkForm* GetOwnerWorkForm(int* pageIndex) const = 0;
};

// A work form: its tables by name and its page numbering.
class FormulaWorkForm {
 public:
  virtual ~FormulaWorkForm() = default;
  // The table frame of that name (names compare without regard to case); null when there is none.
  virtual FormulaTable* FindTableFrame(std::string_view name) const = 0;
  virtual int GetPageCount() const = 0;
  // The number of the first numbered page.
  virtual int GetStartPageNumber() const = 0;
  // The first page carries no number.
  virtual bool IsFirstPageUnnumbered() const = 0;
};

// The document: its work forms by name.
class FormulaDocument {
 public:
  virtual ~FormulaDocument() = default;
  // The work form of that name (without regard to case, not trimmed); null when there is none.
  virtual FormulaWorkForm* FindWorkForm(std::string_view name) const = 0;
};

}  // namespace pellon
