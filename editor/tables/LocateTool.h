#pragma once
// The table-placing tool (ids 6, 7 and 9): a press places a table of the pending size (GetPendingTableSize) with
// its top-left corner at the press point, its first cell active, and hands back to the select tool.

#include "editor/model/DrawTool.h"

namespace pellon {

// Places a table of the pending size at the press point.
class CLocateTool : public CDrawTool {
 public:
  explicit CLocateTool(int id) : CDrawTool(id) {}
  void OnLButtonDown(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonUp(CEditView*, unsigned, CPoint) override {}
  void OnMouseMove(CEditView*, unsigned, CPoint) override {}
};

// Creates the static table-placing tools unless they exist; the tables library adds it to the tool makers
// (AddStaticToolMaker) when the program starts.
void RegisterTableTools();

}  // namespace pellon
