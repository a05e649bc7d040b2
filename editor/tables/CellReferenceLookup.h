#pragma once
// Finding the tables and cells that qualified cell references name: table@cell, workForm@table@cell, and ranges
// of two such references joined by '|'. Used by formulas, chart bindings and table cells bound to other cells.

#include <string_view>

#include "editor/model/CellReference.h"

namespace pellon {

class FormulaDocument;
class FormulaTable;
class FormulaWorkForm;

// Resolves a cross-table range start|end. Both ends must name the same prefix, work form and table (else
// message 41463 and null). A named work form is looked up in the document (missing: message 41464 and null); a
// table named without a work form is looked up in objectWorkForm, the work form whose page holds the asking
// object (none: null); without a table part the default table serves. first and last receive the corners in
// order. The table, or null.
FormulaTable* GetRangeTable(const FormulaDocument* document, FormulaTable* defaultTable,
                            FormulaWorkForm* objectWorkForm, std::string_view range, CellPosition& first,
                            CellPosition& last);

// The numeric value of the cell a reference names (upper-cased first). 0 without '@'. The work form is the part
// before the first '@' only when there are exactly two '@'; otherwise its name is empty. A missing work form
// shows message 41464 with the name; a missing table or cell gives 0 silently.
double GetRefCellValue(const FormulaDocument* document, std::string_view reference);

// The cell a reference (table@cell or workForm@table@cell) names: its table and position. The work form is the
// named one, else objectWorkForm. False when the document is null, the reference has no '@', the work form or
// table is missing, or no cell starts at the position.
bool GetRefCell(const FormulaDocument* document, FormulaWorkForm* objectWorkForm, std::string_view reference,
                FormulaTable*& table, CellPosition& position);

}  // namespace pellon
