/*
 * Keeps a list of the existing tools, which constructors join and destructors leave, and looks
 * tools up in it by id. The input handlers are empty, so a derived tool overrides just those it
 * needs.
 */
#include "editor/drawing/DrawTool.h"

#include <algorithm>
#include <vector>

namespace pellon {

namespace {

std::vector<CDrawTool*>& Registry() {
  // A static local is built on first use, so tools that are static objects can register whatever
  // their order of construction.
  static std::vector<CDrawTool*> tools;
  return tools;
}

int g_currentShape = 0;

}  // namespace

CDrawTool::CDrawTool(int id) : m_id(id) { Registry().push_back(this); }

CDrawTool::~CDrawTool() { std::erase(Registry(), this); }

void CDrawTool::Reset() { m_timerRunning = false; }
void CDrawTool::OnLButtonDown(CTableView*, unsigned, CPoint) {}
void CDrawTool::OnRButtonDown(CTableView*, unsigned, CPoint) {}
void CDrawTool::OnLButtonDblClk(CTableView*, unsigned, CPoint) {}
void CDrawTool::OnLButtonUp(CTableView*, unsigned, CPoint) {}
void CDrawTool::OnMouseMove(CTableView*, unsigned, CPoint) {}
void CDrawTool::OnKeyDown(CTableView*, int, int, int) {}
void CDrawTool::OnChar(CTableView*, const std::string&, int, int) {}

CDrawTool* CDrawTool::FindTool(int id) {
  for (CDrawTool* tool : Registry()) {
    if (tool->GetId() == id) return tool;
  }
  return nullptr;
}

int GetCurrentShape() { return g_currentShape; }
void SetCurrentShape(int shape) { g_currentShape = shape; }

}  // namespace pellon
