/*
 * Places, draws, edits and stores the header or footer band of a work form. A band without
 * children takes input as a text frame; once it has children, mouse input goes to the child tool,
 * and typed text goes to the first selected child while that child is active. m_hasChildren picks
 * between the two, so code that changes the child list must keep the flag in step. The rectangle
 * is derived from the form's margins and the last text row, and Draw works it out again before
 * painting.
 */
#include "editor/text/PageHeadFoot.h"

#include <QMenu>
#include <algorithm>

#include "editor/model/ClipboardHelpers.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/DrawTool.h"
#include "editor/model/EditView.h"
#include "editor/model/ListText.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextRow.h"
#include "editor/text/UndoInsertObj.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace vk = platform::vk;

PLATFORM_IMPLEMENT_SERIAL(CPageHeadFoot, CTextFrame, 2000)

namespace {

// Header and footer defaults that differ from a plain text frame.
void SetBandDefaults(TextObjAttrib& attrib) {
  attrib.LeftInMargin = 5;
  attrib.TopInMargin = 0;
  attrib.RightInMargin = 0;
}

// Children are placed relative to the band's corner, so the tool needs points in the same terms:
// (120, 40) in a band at (100, 30) becomes (20, 10).
CPoint Local(const CBasicObj* object, int x, int y) { return CPoint(x - object->GetLeft(), y - object->GetTop()); }

}  // namespace

CPageHeadFoot::CPageHeadFoot() {
  SetBandDefaults(m_attrib);
  SetSides(false, true, false, false);
  m_lineStyle = 0;
}

CPageHeadFoot::CPageHeadFoot(CPellonData* document, const CRect& rect, const std::string& text)
    : CTextFrame(document, rect, text) {
  SetBandDefaults(m_attrib);
  SetSides(false, true, false, false);
  m_lineStyle = 0;
}

// Defined here because deleting the tool needs the full CDrawTool type, which the header only
// forward-declares.
CPageHeadFoot::~CPageHeadFoot() { m_childTool.reset(); }

void CPageHeadFoot::SetChildTool(std::unique_ptr<CDrawTool> tool) { m_childTool = std::move(tool); }

namespace {
// One maker serves all bands. Replacing it affects later activations only; a tool already made
// stays with its band.
CPageHeadFoot::ChildToolMaker g_childToolMaker = nullptr;
}  // namespace

void CPageHeadFoot::SetChildToolMaker(ChildToolMaker maker) { g_childToolMaker = maker; }

// ---- storage ----

void CPageHeadFoot::Serialize(platform::Archive& ar) {
  SerializeFrame(ar, 2000);
  if (ar.IsStoring()) {
    ar.WriteObjectArray(Children());
    ar << static_cast<std::int32_t>(m_kind);
    return;
  }
  // Loading replaces the band's content, so the old children are freed first. Null entries are
  // dropped because later loops dereference the children without a check. The flag is not stored
  // and is rebuilt from the list, and the parent links are set again.
  DeleteAllChildren();
  ar.ReadOwnedObjectArray(ChildList());
  std::erase(ChildList(), nullptr);
  std::int32_t kind = 0;
  ar >> kind;
  m_kind = kind;
  m_hasChildren = Children().empty() ? 0 : 1;
  for (CBasicObj* child : Children()) child->SetParent(this);
}

// CopyFrom leaves children out, so they are cloned here one by one and given the copy as parent.
// They go straight into the list, not through AddChild, which is why the flag is set by hand. If a
// child cannot be cloned the loop ends, and the copy keeps the children made before it.
CBasicObj* CPageHeadFoot::Clone() const {
  auto* copy = new (std::nothrow) CPageHeadFoot(nullptr, m_rect);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  for (const CBasicObj* child : Children()) {
    CBasicObj* made = child->Clone();
    if (made == nullptr) break;
    made->SetParent(copy);
    copy->ChildList().push_back(made);
  }
  copy->m_hasChildren = copy->Children().empty() ? 0 : 1;
  return copy;
}

// The band's own fields and text; the objects placed on it stay.
void CPageHeadFoot::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CTextFrame::CopyFrom(source);
  const auto* band = dynamic_cast<const CPageHeadFoot*>(source);
  // A source of another class has no kind to give, so this band keeps its own.
  if (band == nullptr) return;
  m_kind = band->m_kind;
}

// ---- placement and drawing ----

void CPageHeadFoot::UpdateRect(CEditView* view) {
  if (view != nullptr) UpdateRectFor(view->GetCurWorkForm());
}

// The header grows upward from the head margin and the footer downward from the foot margin. With
// a head margin of 250 and a last row ending at 80, the header spans 170 to 260; without rows it
// spans 190 to 260. With a page height of 2970 and a foot margin of 200, the footer starts at 2770
// and ends at 2850, or at 2830 without rows. Any kind other than kHeader is placed as a footer.
void CPageHeadFoot::UpdateRectFor(const CWorkForm* form) {
  if (form == nullptr) return;
  const CRect printable = form->GetPrintableRect();
  const int h = form->m_headMargin;
  const bool hasRows = !m_rows.empty();
  const int r = hasRows ? m_rows.back()->GetBottom() : 0;
  int top = 0;
  int bottom = 0;
  if (m_kind == kHeader) {
    top = hasRows ? h - r : h - 60;
    bottom = h + 10;
  } else {
    top = form->m_pageHeight - form->m_footMargin;
    bottom = top + (hasRows ? r : 60);
  }
  m_rect = CRect(printable.left, top, printable.right, bottom);
}

void CPageHeadFoot::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  // The margins and the rows may have changed since the last paint, so the rectangle is brought up
  // to date before anything uses it.
  UpdateRect(view);
  if ((view->m_printPreview != 0 || dc->IsPrinting()) && IsNoPrint()) return;
  CTextFrame::Draw(view, dc);
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  // Moving the origin to the band's corner lets children draw with their relative rectangles; the
  // opposite offset after the loop restores it for later drawing. The list is walked from the
  // back, so the first child ends up on top.
  dc->OffsetViewportOrg(pixels.left, pixels.top);
  for (auto it = Children().rbegin(); it != Children().rend(); ++it) {
    (*it)->Draw(view, dc);
    if (IsChildSelected(*it)) (*it)->DrawTracker(view, dc, 1, false);
  }
  dc->OffsetViewportOrg(-pixels.left, -pixels.top);
}

void CPageHeadFoot::DrawTracker(CEditView* view, CDC* dc, int state, bool) {
  const bool runState = view != nullptr && view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetRunState();
  // The dotted frame marks a band being edited, so it needs an active band, state 1 or 2, and a
  // control that is not in run state.
  if (runState || (state != 1 && state != 2) || !IsActive() || dc == nullptr || view == nullptr) return;
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_DOT, 1, 0));
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  dc->Rectangle(pixels);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// ---- activation ----

void CPageHeadFoot::SetActive(CEditView* view, bool active) {
  CTextFrame::SetActive(view, active);
  if (!active) {
    m_childTool.reset();
  } else if (m_childTool == nullptr && g_childToolMaker != nullptr) {
    m_childTool = g_childToolMaker(this);
  }
}

void CPageHeadFoot::UpdateSelection(CEditView* view) {
  CTextFrame::UpdateSelection(view);
  ClearSubSelectionList();
  // From here on, mouse input over children has no effect until SetActive or SetChildTool supplies
  // a tool again.
  m_childTool.reset();
  if (view != nullptr) view->InvalidateObj(this, false);
}

// ---- mouse ----

void CPageHeadFoot::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  if (!HasChildren()) {
    CTextFrame::OnLButtonDown(view, flags, x, y);
  } else if (m_childTool != nullptr) {
    m_childTool->OnLButtonDown(view, flags, Local(this, x, y));
  }
}

void CPageHeadFoot::OnLButtonUp(CEditView* view, unsigned flags, int x, int y) {
  if (!HasChildren()) {
    CTextObj::OnLButtonUp(view, flags, x, y);
  } else if (m_childTool != nullptr) {
    m_childTool->OnLButtonUp(view, flags, Local(this, x, y));
  }
}

void CPageHeadFoot::OnMouseMove(CEditView* view, unsigned flags, int x, int y) {
  if (!HasChildren()) {
    CTextObj::OnMouseMove(view, flags, x, y);
  } else if (m_childTool != nullptr) {
    m_childTool->OnMouseMove(view, flags, Local(this, x, y));
  }
}

void CPageHeadFoot::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  if (!HasChildren()) {
    CTextFrame::OnLButtonDblClk(view, flags, x, y);
    return;
  }
  if (view != nullptr) view->InvalidateObj(this, false);
  // Activation comes before forwarding because it is what creates the tool; the same double click
  // can then reach a child.
  if (!IsActive()) Activate(view);
  if (m_childTool != nullptr) m_childTool->OnLButtonDblClk(view, flags, Local(this, x, y));
}

CBasicObj* CPageHeadFoot::GetRowAtPoint(CEditView* view, CPoint point) {
  if (!HasChildren()) return CTextObj::GetRowAtPoint(view, point);
  // The test takes a rectangle, so the point becomes one of 1 by 1. The first hit wins, which is
  // the child Draw paints last and so the topmost.
  const CRect probe(point.x, point.y, point.x + 1, point.y + 1);
  for (CBasicObj* child : Children()) {
    if (child->IntersectsRect(view, &probe)) return child;
  }
  return nullptr;
}

// ---- text and keys ----

void CPageHeadFoot::InsertText(CEditView* view, const std::string& text, int repeat, int flags) {
  if (!HasChildren()) {
    CTextFrame::InsertText(view, text, repeat, flags);
    return;
  }
  CBasicObj* child = GetFirstSelChild();
  if (child != nullptr && child->IsActive()) child->InsertText(view, text, repeat, flags);
}

void CPageHeadFoot::OnKeyDown(CEditView* view, int key, int repeat, int flags) {
  CBasicObj* child = GetFirstSelChild();
  if (child == nullptr) {
    CTextObj::OnKeyDown(view, key, repeat, flags);
    // Return can add a row, which moves the last row's bottom and with it the band's edge, so the
    // band is placed again and repainted.
    if (key == vk::kReturn) {
      UpdateRect(view);
      if (view != nullptr) view->InvalidateObj(this, false);
    }
    return;
  }
  if (child->IsActive()) {
    child->OnKeyDown(view, key, repeat, flags);
  } else if (key == vk::kDelete) {
    RemoveSelectedChildrenWithUndo(view);
  }
}

bool CPageHeadFoot::CopySelectedChildren() {
  // Checked before EmptyClipboard, so an empty selection leaves the clipboard's content alone.
  // CutText relies on the result to remove only what was copied.
  if (SubSelection().empty()) return false;
  EmptyClipboard();
  AddClipboardData(PellonObjectFormat(), WriteObjectsForClipboard(SubSelection()));
  return true;
}

void CPageHeadFoot::RemoveSelectedChildrenWithUndo(CEditView* view) {
  if (SubSelection().empty()) return;
  // The undo record must take the selection before RemoveSelChildren works on it. The final 0 goes
  // with removal, where PasteText passes 1 for insertion. Without a view the children go with no
  // undo record.
  if (view != nullptr) AddInsertObjUndo(view->UndoManager(), 2, SubSelection(), 0);
  RemoveSelChildren(view);
  m_hasChildren = Children().empty() ? 0 : 1;
}

void CPageHeadFoot::CopyText(CEditView* view) {
  if (!HasChildren()) {
    CTextObj::CopyText(view);
    return;
  }
  CBasicObj* child = GetFirstSelChild();
  if (child == nullptr) return;
  if (child->IsActive()) {
    child->CopyText(view);
  } else {
    CopySelectedChildren();
  }
}

void CPageHeadFoot::CutText(CEditView* view) {
  if (!HasChildren()) {
    CTextObj::CutText(view);
    return;
  }
  CBasicObj* child = GetFirstSelChild();
  if (child == nullptr) return;
  if (child->IsActive()) {
    child->CutText(view);
  } else if (CopySelectedChildren()) {
    RemoveSelectedChildrenWithUndo(view);
  }
}

void CPageHeadFoot::PasteText(CEditView* view, int mode) {
  CBasicObj* selected = GetFirstSelChild();
  // With no child selected, clipboard objects become children. AddChild then sets the flag, so the
  // text paste at the end is skipped. If the clipboard holds no objects, that last step pastes
  // text, but only into a band without children. A child that is selected but not active takes
  // nothing.
  if (selected == nullptr) {
    std::vector<CBasicObj*> objects;
    if (ReadObjectsFromClipboard(&objects) && !objects.empty()) {
      for (CBasicObj* object : objects) AddChild(object);
      if (view != nullptr) {
        AddInsertObjUndo(view->UndoManager(), 2, objects, 1);
        view->InvalidateObj(this, false);
      }
      MarkModified(view);
    }
  } else if (selected->IsActive()) {
    selected->PasteText(view, mode);
  }
  if (!HasChildren()) CTextFrame::PasteText(view, mode);
}

void CPageHeadFoot::DeleteSelection(CEditView* view) {
  CBasicObj* child = GetFirstSelChild();
  if (child == nullptr) return;
  if (child->IsActive()) {
    child->OnKeyDown(view, vk::kDelete, 1, 339);
  } else {
    RemoveSelectedChildrenWithUndo(view);
  }
}

// ---- children ----

bool CPageHeadFoot::AddChild(CBasicObj* child, int unused) {
  if (child == nullptr) return false;
  m_hasChildren = 1;
  return CTextFrame::AddChild(child, unused);
}

int CPageHeadFoot::RemoveChild(CEditView* view, CBasicObj* child, bool deleteIt) {
  // A child of another container gives -1 and changes nothing; otherwise the result is the number
  // left, for example 2 after removing one of three.
  if (IndexOfChild(child) < 0) return -1;
  if (view != nullptr) view->InvalidateObj(this, false);
  CTextFrame::RemoveChild(view, child, deleteIt);
  if (Children().empty()) m_hasChildren = 0;
  return GetChildCount();
}

void CPageHeadFoot::DeleteAllChildren() {
  // The selection points into the child list, so it is emptied before the objects are deleted.
  ClearSubSelectionList();
  for (auto it = Children().rbegin(); it != Children().rend(); ++it) delete *it;
  ClearChildList();
  m_hasChildren = 0;
}

// ---- menus and XML ----

void CPageHeadFoot::AppendContextMenu(CEditView* view, QMenu* menu) {
  CTextObj::AppendContextMenu(view, menu);
  if (menu == nullptr) return;
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("文字框属性(&O)..."))->setData(33063);
}

void CPageHeadFoot::WriteXml(std::string& out, int indent) {
  const char* element = m_kind == kHeader ? "PageHead" : "PageFoot";
  out += MakeTabs(indent) + "<" + element + ">\r\n";
  CTextFrame::WriteXml(out, indent + 1);
  out += MakeTabs(indent) + "</" + element + ">\r\n";
}

}  // namespace pellon
