// The editing view's selection of document objects and its choice of tools.

#include <algorithm>

#include "editor/model/DrawTool.h"
#include "editor/drawing/PolyLine.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/KeyState.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

bool IsObjInSentence(const CBasicObj* object) {
  return object != nullptr && dynamic_cast<const CSentence*>(object->GetParent()) != nullptr;
}

// Rectangles that merely touch do not overlap: a right edge at 10 and a left edge at 10 fail the
// strict comparison.
bool Overlaps(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

bool CTableView::IsSelected(const CBasicObj* object) const {
  return object != nullptr && std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

bool CTableView::IsPageBand(const CBasicObj* object) const {
  return object != nullptr && m_curWorkForm != nullptr &&
         (object == m_curWorkForm->GetPageHead() || object == m_curWorkForm->GetPageFoot());
}

// Without add the old selection is dropped first, so a null object with add false simply clears
// it. Sign lines and objects already selected are not added, which keeps the list free of
// duplicates.
void CTableView::SelectObj(CBasicObj* object, bool add) {
  if (!add) {
    // The list is emptied before the redraws are requested, so the loop needs its own copy.
    const CObArray previous = m_selection;
    m_selection.clear();
    for (CBasicObj* selected : previous) InvalidateObj(selected, true);
  }
  if (object == nullptr || IsSelected(object) || dynamic_cast<CSignLine*>(object) != nullptr) return;
  m_selection.push_back(object);
  InvalidateObj(object, true);
  // An object selection and the text tool do not stay active together: selecting an object
  // switches to the select tool, and SetCurTool stores the caret offset on the way.
  if (IsTextToolCur()) {
    HideCaret();
    SetCurrentShape(CDrawTool::kSelectToolId);
    SetCurTool(CDrawTool::FindTool(CDrawTool::kSelectToolId));
  }
}

void CTableView::Deselect(CBasicObj* object) {
  if (!IsSelected(object)) return;
  InvalidateObj(object, true);
  std::erase(m_selection, object);
}

// Returns the first hit in selection order, not the topmost object. Left and top edges count as
// inside, right and bottom edges do not.
CBasicObj* CTableView::SelObjFromPoint(CPoint point) const {
  for (CBasicObj* object : m_selection) {
    CRect r = object->GetBoundRect();
    // An object inside a sentence has bounds relative to its owners, so the origin of each
    // ancestor is added; for other objects the loop ends at once.
    for (const CBasicObj* owner = object->GetParent(); IsObjInSentence(object) && owner != nullptr;
         owner = owner->GetParent())
      r.OffsetRect(owner->GetRect().left, owner->GetRect().top);
    r.NormalizeRect();
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return object;
  }
  return nullptr;
}

// Touching the area with part of its rectangle is enough for an object to be picked; it need not
// lie inside.
void CTableView::SelectInRect(const CRect& rect, bool add) {
  if (!add) SelectObj(nullptr, false);
  if (m_curPage == nullptr) return;
  CRect area = rect;
  area.NormalizeRect();
  // Objects not above the text are left out by default, so that a drag picks them only while key
  // 18 is down or the AltSel setting is 0.
  const bool textLayerToo =
      platform::ApplicationProfile().GetProfileInt("Settings", "AltSel", 1) == 0 || IsKeyDown(18);
  for (CBasicObj* object : m_curPage->Objects()) {
    CRect r = object->GetRect();
    r.NormalizeRect();
    if (!Overlaps(r, area)) continue;
    if (!object->IsAboveText() && !textLayerToo) continue;
    SelectObj(object, true);
  }
}

void CTableView::DuplicateSelection() {
  if (m_curPage == nullptr) return;
  // SelectObj empties m_selection next, so the originals are copied beforehand. The clones end up
  // as the new selection.
  const CObArray originals = m_selection;
  SelectObj(nullptr, false);
  for (CBasicObj* original : originals) {
    CBasicObj* clone = original->Clone();
    if (clone == nullptr) continue;
    clone->SetLock(-2);
    AddObjToCurPage(clone);
    SelectObj(clone, true);
  }
}

void CTableView::AddObjToCurPage(CBasicObj* object) {
  if (m_curPage == nullptr || object == nullptr) return;
  m_curPage->AddObject(this, object, false);
  // Comes after AddObject, so that the object has no parent whatever that call set.
  object->SetParent(nullptr);
}

// The caret must be saved while the text tool is still current, hence before m_curTool changes.
// Choosing the current tool again does nothing.
void CTableView::SetCurTool(CDrawTool* tool) {
  if (tool == m_curTool) return;
  // The text tool keeps its caret as an offset while another tool is current.
  if (m_curTool != nullptr && m_curTool == m_textTool) {
    if (auto* text = dynamic_cast<CTextTool*>(m_textTool)) text->SaveCaretOffset(this);
    HideCaret();
  }
  m_curTool = tool;
}

// A protected document keeps its tool. The shape is set even when no tool has the id, in which
// case the current tool stays.
void CTableView::ChooseTool(int toolId) {
  if (m_document != nullptr && m_document->GetProtectionType() != 0) return;
  SetCurrentShape(toolId);
  if (CDrawTool* tool = CDrawTool::FindTool(toolId)) SetCurTool(tool);
}

void CTableView::SetPenTool(bool free) { ChooseTool(free ? 25 : 26); }

// Switching off clears the selection before the text tool becomes current, keeping to the rule in
// SelectObj.
void CTableView::SetSelObjState(bool on) {
  m_resetToSelectTool = on;
  if (on) {
    if (CDrawTool* select = CDrawTool::FindTool(CDrawTool::kSelectToolId)) {
      SetCurrentShape(0);
      SetCurTool(select);
    }
  } else {
    SelectObj(nullptr, false);
    SetCurTool(m_textTool);
  }
}

// A selected object takes precedence over text marked with the text tool; with neither, the result
// is empty.
std::string CTableView::GetSelectedText() const {
  if (CBasicObj* first = GetFirstSelObj()) return first->GetText();
  if (IsTextToolCur()) {
    if (auto* text = dynamic_cast<CTextTool*>(m_textTool)) return text->GetSelText(const_cast<CTableView*>(this));
  }
  return {};
}

}  // namespace pellon
