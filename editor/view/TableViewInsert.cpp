// The editing view's tool, display and insertion commands: drawing tools by command number, the object-select
// mode, one or two pages, refreshing the layout, page header and footer, revision marking, overwrite, the cell
// keys of an active table, copying a cell's formula, and the zoom and font size typed into the tool bar.

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/model/DrawTool.h"
#include "editor/model/BasicObj.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/DocInfo.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/text/UndoText.h"
#include "editor/text/UndoTextAttrib.h"
#include "editor/view/FindDialogs.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Turns menu, key and tool bar commands into calls on the current work form, the document, the
// text tool or the selection. Each command first looks up what it acts on and does nothing, or
// returns false, when that is missing. Adding or removing a page band and changing a font size
// also register with UndoManager(). The two tool bar parsers check the typed text completely
// before they change the view.
struct ToolCommand {
  int command;
  int tool;
};

// The drawing tools chosen by command number.
constexpr ToolCommand kToolCommands[] = {
    {2861, 0},   {2863, 1},   {33075, 11}, {33114, 12}, {33134, 13}, {33137, 14}, {33161, 15}, {33162, 16},
    {33176, 17}, {33178, 18}, {33180, 19}, {33181, 20}, {33182, 21}, {33185, 22}, {33183, 23}, {33068, 10},
};

// Character size codes that stored sizes treat specially: a typed size equal to one of them is taken one larger.
constexpr int kReservedSizeCodes[] = {185,  221,  247,  281,  315,  370,  388,   425,   493,   555,   637,   740,  842,
                                      966,  1110, 1267, 1693, 2540, 3386, 4515, 5926, 9600, 14300, 18500, 22000, 26400};

}  // namespace

// A command outside the table gives -1. Tool 0 is a real result (command 2861), so callers must
// compare with -1 rather than test for zero.
int CTableView::ToolOfCommand(int command) {
  for (const ToolCommand& entry : kToolCommands) {
    if (entry.command == command) return entry.tool;
  }
  return -1;
}

void CTableView::ToggleObjSelectMode() { SetSelObjState(!m_resetToSelectTool); }

// The form lays out its pages first because Relayout() reads the page count and page size from it
// to build the grid.
void CTableView::RefreshLayout() {
  if (m_curWorkForm == nullptr) return;
  m_curWorkForm->RelayoutPages(this);
  Relayout();
  InvalidateWindowRect(GetClientRectPixels(), false);
}

// Whether the form already has the band decides between removing and adding. Cancelling the
// question returns before anything changes, so the document is not marked modified either.
void CTableView::TogglePageBand(bool header) {
  if (m_curWorkForm == nullptr) return;
  CBasicObj* band = header ? m_curWorkForm->GetPageHead() : m_curWorkForm->GetPageFoot();
  if (band != nullptr) {
    const QString question = header ? QStringLiteral("真的要删除页眉!") : QStringLiteral("真的要删除页脚!");
    if (platform::ShowMessage(question, {}, platform::MB_OKCANCEL) != platform::IDOK) return;
    // The selection is dropped before the band leaves the form, so it cannot go on pointing at a
    // removed band.
    SelectObj(nullptr, false);
    if (header) m_curWorkForm->SetPageHead(nullptr);
    else m_curWorkForm->SetPageFoot(nullptr);
    InvalidateWindowRect(GetClientRectPixels(), false);
    // The pointer fetched before the band was detached is passed on here; nothing in this function
    // deletes the band. The last argument is 0 for a removal and 1 for an addition.
    UndoManager().AddHeadFootUndo(2, band, header ? 1 : 0, 0);
  } else {
    auto* added = new CPageHeadFoot(m_document, CRect(0, 0, 0, 0));
    if (header) m_curWorkForm->SetPageHead(added);
    else m_curWorkForm->SetPageFoot(added);
    added->UpdateRect(this);
    added->Activate(this);
    added->SetCaretPos(0, 0, 2);
    SelectObj(added, false);
    added->UpdateCaret(this);
    InvalidateObj(added, true);
    UndoManager().AddHeadFootUndo(2, added, header ? 1 : 0, 1);
  }
  if (m_document != nullptr) m_document->SetModified(1);
}

void CTableView::ToggleRevisionMarking() {
  if (m_document == nullptr) return;
  CDocInfo* info = m_document->GetDocInfo();
  // Missing document info counts as marking being off, so the toggle then turns it on.
  m_document->SetEmendState(info != nullptr && info->m_emendState != 0 ? 0 : 1);
}

bool CTableView::IsRevisionMarking() const {
  CDocInfo* info = m_document != nullptr ? m_document->GetDocInfo() : nullptr;
  return info != nullptr && info->m_emendState != 0;
}

namespace {

// Gives null when the view has no text tool or one of another type, which makes the revision
// commands below do nothing.
CTextTool* ReviewTool(CTableView* view) { return dynamic_cast<CTextTool*>(view->GetTextTool()); }

}  // namespace

void CTableView::PrevFindEmend() {
  if (CTextTool* text = ReviewTool(this)) text->FindRevision(this);
}
void CTableView::NextFindEmend() {
  if (CTextTool* text = ReviewTool(this)) text->FindNextRevision(this);
}
void CTableView::AcceptEmend() {
  if (CTextTool* text = ReviewTool(this)) text->AcceptEmend(this);
}
void CTableView::AcceptAllEmend() {
  if (CTextTool* text = ReviewTool(this)) text->AcceptAllEmend(this);
}
void CTableView::RefuseEmend() {
  if (CTextTool* text = ReviewTool(this)) text->RefuseEmend(this);
}
void CTableView::RefuseAllEmend() {
  if (CTextTool* text = ReviewTool(this)) text->RefuseAllEmend(this);
}

// The dialog is built on first use and reused afterwards. The view owns it, so the returned
// pointer is valid only until CloseRevisionReview().
CEmendDlg* CTableView::OpenRevisionReview() {
  if (!m_revisionReview) m_revisionReview = std::make_unique<CEmendDlg>(this);
  m_revisionReview->Show();
  return m_revisionReview.get();
}

void CTableView::CloseRevisionReview() { m_revisionReview.reset(); }

// The overwrite state is static in CTextObj, so the switch affects all text objects and not just
// this view.
void CTableView::ToggleOvertype() { CTextObj::SetOvertype(!CTextObj::IsOvertype()); }

void CTableView::OnCellKey(int command) {
  CBasicObj* first = GetFirstSelObj();
  if (first == nullptr || !first->IsActive()) return;
  switch (command) {
    case kCmdPrevCell: first->MoveToPrevCell(this); break;
    case kCmdRowStart: first->MoveToRowStart(this); break;
    case kCmdRowEnd: first->MoveToRowEnd(this); break;
    case kCmdColumnStart: first->MoveToColumnStart(this); break;
    case kCmdColumnEnd: first->MoveToColumnEnd(this); break;
    default: break;
  }
}

bool CTableView::CopyCellFormula() {
  auto* table = dynamic_cast<CTableFrame*>(GetFirstSelObj());
  CTableCell* cell = table != nullptr ? table->GetCurCell() : nullptr;
  if (cell == nullptr) return false;
  // Emptied only once a cell is found, so a failed lookup leaves the clipboard's contents alone.
  EmptyClipboard();
  return SetClipboardText(cell->GetFormula());
}

// On success the text is rewritten: "500" passes 500 to SetZoomMode and comes back as "400%". On
// failure it stays as typed.
bool CTableView::ApplyZoomText(std::string& text) {
  std::string number = text.substr(0, text.find('%'));
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end == number.c_str() || !std::isfinite(value) || value < 10) return false;
  // Capped before the cast, because converting a double beyond the range of int is undefined.
  const int zoom = static_cast<int>(std::min(value, 100000.0));
  SetZoomMode(1, zoom);
  // The box shows the zoom the view took (it stops at 400 %), not a number beyond it.
  text = std::to_string(std::clamp(zoom, 10, 400)) + "%";
  return true;
}

bool CTableView::ApplyFontSizeText(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(value) || value <= 0 || value > 1e6) return false;
  // The fraction is cut off: 10.5 becomes 10, and 0.5 becomes 0, which the next line rejects.
  int size = static_cast<int>(value);
  if (size < 1) return false;  // 0 is the code of a named size, not "less than a point"
  for (int reserved : kReservedSizeCodes) {
    if (size >= 185 && size == reserved) {
      // A typed 185 becomes 186.
      ++size;
      break;
    }
  }
  if (IsTextToolCur()) {
    auto* text = dynamic_cast<CTextTool*>(m_textTool);
    if (text == nullptr) return false;
    // The undo entry is made before the size changes and covers the text from the selection start
    // to the caret.
    AddSenAttribUndo(UndoManager(), 2, text->GetSelStartOffset(this), text->GetCaretOffset(this));
    text->SetSelFontNum(this, size);
    return true;
  }
  // With nothing selected the loop does not run, and the result is still true.
  for (CBasicObj* object : m_selection) {
    if (dynamic_cast<CTextObj*>(object) != nullptr) AddTextObjUndo(UndoManager(), 2, object);
    object->SetFontSize(this, size);
  }
  return true;
}

}  // namespace pellon
