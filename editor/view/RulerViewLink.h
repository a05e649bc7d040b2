#pragma once
// What the frame's rulers read from the editing view at idle time, and what they ask of the selected table.
//   ruler.Refresh(ReadRulerSnapshot(view));
//   ruler.SetTableActions(RulerActionsFor(view));

#include "editor/ui/RulerWnd.h"

namespace pellon {

class CTableView;

// The selected object's extent (its bounding rectangle moved by the positions of the objects that hold it),
// the work form's printable rectangle, and for a selected table with selected cells its columns and rows in
// page coordinates, the texts of its first row, and the selected range.
RulerSnapshot ReadRulerSnapshot(CTableView& view);
// Acts on the view's first selected object while it is a table.
RulerTableActions RulerActionsFor(CTableView& view);

}  // namespace pellon
