// The control's methods on the page colour of the current work form, the row lines drawn under the lines of its
// first body text, and the revisions of the body text: walking them, the revised runs of the whole document and
// the author of the newest revision at the caret.

#include <string>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/model/Emend.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;

// ---- page colour and row lines ----

// The first body text object of the current work form; null without one.
CTextObj* FirstBodyText(C& c) {
  const CWorkForm* form = c.WorkForm();
  return form != nullptr ? form->FindTextObjByIndex(0) : nullptr;
}

// The background colour replaces the background picture; the new colour shows at the next repaint.
void SetPageColor(C& c, int color) {
  CWorkForm* form = c.WorkForm();
  if (form == nullptr) return;
  form->m_groundColor = static_cast<COLORREF>(color);
  form->SetBackgroundObj(nullptr);
}

// Deals the body text out again with the row lines changed, keeps the zoom and repaints the whole view.
void ChangeRowLines(C& c, bool show, bool setShow, COLORREF color, bool setColor) {
  COFrame* frame = c.Frame();
  CWorkForm* form = c.WorkForm();
  if (frame == nullptr || form == nullptr) return;
  if (CTextObj* text = FirstBodyText(c)) {
    text->SetRowLine(setShow ? (show ? 1 : 0) : text->m_attrib.RowLine,
                     setColor ? color : text->m_attrib.RowLineColor);
  }
  CTableView& view = frame->View();
  form->RelayoutPages(&view);
  view.SetZoomMode(view.m_zoomMode, view.GetZoom());
  frame->RefreshLayout();
}

// ---- revisions ----

// The runs of every work form's body text that carry a revision record, kept in 16 bits.
short GetAllEmendCount(C& c) {
  const CPellonData* document = c.Document();
  if (document == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < document->GetWorkFormCount(); ++i) {
    if (const CWorkForm* form = document->GetWorkForm(i)) count += form->GetEmendCount();
  }
  return static_cast<short>(count);
}

// With the text tool current: the author of the newest revision of the run at the caret (with a selection, of
// the first selected run); "" without one.
std::string GetSelSenEmender(C& c) {
  CTableView* view = c.View();
  CTextTool* tool = c.BodyTextTool();
  if (view == nullptr || tool == nullptr || !view->IsTextToolCur()) return {};
  const CTextObj* text = tool->GetCaretTextObj(view);
  if (text == nullptr) return {};
  TextPos start = text->GetCaret();
  if (text->HasTextSel()) {
    TextPos end;
    text->GetSelRange(start, end, true);
  }
  const CTextRow* row = text->GetRow(start.row);
  const CSentence* run = row != nullptr ? row->GetSentence(start.sen) : nullptr;
  const CEmendInfo* info = run != nullptr ? run->Attrib().EmendInfo.get() : nullptr;
  const CEmend* last = info != nullptr ? info->GetLastEmend() : nullptr;
  return last != nullptr ? platform::Cp936ToUtf8(last->m_emender) : std::string();
}

// The text tool selects the previous (or next) revision of the body text, going round at its end.
void FindEmend(C& c, bool next) {
  if (c.BodyTextTool() == nullptr) return;  // the view's text tool, made current
  next ? c.View()->NextFindEmend() : c.View()->PrevFindEmend();
  if (COFrame* frame = c.Frame()) frame->viewport()->update();
}

}  // namespace

OcxDispatchEntries PageColourMethods() {
  return {
      Method("SetPageColor", 317, &SetPageColor),
      Method("ShowPageRowLine", 373, +[](C& c, bool show) { ChangeRowLines(c, show, true, 0, false); }),
      Method("IsShowPageRowLine", 374,
             +[](C& c) {
               const CTextObj* text = FirstBodyText(c);
               return text != nullptr && text->m_attrib.RowLine != 0;
             }),
      Method("SetPageRowLineColor", 375,
             +[](C& c, int color) { ChangeRowLines(c, false, false, static_cast<COLORREF>(color), true); }),
      Method("GetPageRowLineColor", 376,
             +[](C& c) {
               const CTextObj* text = FirstBodyText(c);
               return static_cast<int>(text != nullptr ? text->m_attrib.RowLineColor : 0);
             }),
      Method("PrevFindEmend", 307, +[](C& c) { FindEmend(c, false); }),
      Method("NextFindEmend", 308, +[](C& c) { FindEmend(c, true); }),
      Method("GetAllEmendCount", 445, &GetAllEmendCount),
      Method("GetSelSenEmender", 547, &GetSelSenEmender),
  };
}

}  // namespace pellon
