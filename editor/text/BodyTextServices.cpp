// The text layer's answers to what pages, work forms and the document ask of text objects
// (model/BodyTextService.h), installed when the program starts.

#include "editor/text/BodyTextServices.h"

#include <memory>

#include "editor/model/BodyTextService.h"
#include "editor/model/EditView.h"
#include "editor/model/Emend.h"
#include "editor/model/InstalledService.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/XmlDoc.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"

namespace pellon {

namespace {

// A run can carry no record list at all or an empty one; both count as unrevised.
bool HasEmendRecords(const CSentence* run) {
  const CEmendInfo* info = run->Attrib().EmendInfo.get();
  return info != nullptr && info->GetCount() > 0;
}

// The body text object at the end of the work form's body text, and the text tool that edits it; both null when
// either is missing.
struct BodyEnd {
  CTextObj* target = nullptr;
  CTextTool* tool = nullptr;
};

// Fills both members or neither, so callers need to test only one of them.
BodyEnd FindBodyEnd(CEditView* view, const CWorkForm& form) {
  // The object holding the end of the text, as the text tool finds it: the last one with rows (a page kept for
  // the objects on it may stand after it with an empty one), else the first.
  CTextObj* target = nullptr;
  for (int i = form.GetMaxObjIndex(); i >= 0 && target == nullptr; --i) {
    CTextObj* body = form.FindTextObjByIndex(i);
    if (body != nullptr && body->GetRowCount() > 0) target = body;
  }
  // No object has rows: index 0 is the fallback, and it can still be null when the form has no
  // body text object.
  if (target == nullptr) target = form.FindTextObjByIndex(0);
  CTextTool* tool = view != nullptr ? TextToolOf(view) : nullptr;
  if (target == nullptr || tool == nullptr) return {};
  return {target, tool};
}

// Has no data members; each call works only on the objects passed in, so a single instance can
// serve every view and document.
class TextLayerBodyText : public BodyTextService {
 public:
  CBasicObj* AsObject(CTextObj* text) override { return text; }
  // Null for an object of another kind, so this also serves as the type test.
  CTextObj* AsTextObj(CBasicObj* object) override { return dynamic_cast<CTextObj*>(object); }
  CTextObj* MakeBodyText(CPellonData* document, const CRect& column, CTablePage* page) override {
    return new CTextObj(document, column.left, column.top, column.right, column.bottom, page);
  }

  int GetObjIndex(const CTextObj& body) override { return body.GetObjIndex(); }
  void SetObjIndex(CTextObj& body, int index) override { body.SetObjIndex(index); }
  bool NeedsLayout(const CTextObj& body) override { return body.NeedsLayout(); }
  void SetNeedsLayout(CTextObj& body, bool needs) override { body.SetNeedsLayout(needs); }
  int GetRowCount(const CTextObj& body) override { return body.GetRowCount(); }
  void RemoveAllRows(CTextObj& body) override { body.RemoveAllRows(); }
  int GetRowLine(const CTextObj& body) override { return body.GetRowLine(); }
  COLORREF GetRowLineColor(const CTextObj& body) override { return body.GetRowLineColor(); }
  void SetRowLine(CTextObj& body, int rowLine, COLORREF color) override { body.SetRowLine(rowLine, color); }
  // A pure move keeps the present layout, because rows are positioned relative to their object.
  // Only a changed width or height asks for a new one, and a request already pending is not
  // cleared here.
  void FitToColumn(CTextObj& body, const CRect& column) override {
    const CRect old = body.GetRect();
    body.SetRectRaw(column.left, column.top, column.right, column.bottom);
    if (old.Width() != column.Width() || old.Height() != column.Height()) body.SetNeedsLayout(true);
  }
  void Relayout(CTextObj& text, CEditView* view) override { text.Relayout(view, 0, false); }
  void TakeRowsAtHead(CTextObj& body, std::vector<CTextRow*>& rows) override { body.TakeRowsAtHead(rows); }
  void TakeAllRows(CTextObj& body, std::vector<CTextRow*>& rows) override { body.TakeAllRows(rows); }
  // Counts runs, not records: a run with three records adds 1.
  long long CountRevisedRuns(const CTextObj& text) override {
    long long count = 0;
    for (const CTextRow* row : text.Rows()) {
      for (const CSentence* run : row->Runs()) count += HasEmendRecords(run) ? 1 : 0;
    }
    return count;
  }
  // The rows of all bodies are joined in the order given before writing, so the writer gets one
  // continuous sequence across the boundaries between objects.
  std::string WriteParagraphsXml(const std::vector<const CTextObj*>& bodies, int indent) override {
    std::vector<const CTextRow*> rows;
    for (const CTextObj* body : bodies) rows.insert(rows.end(), body->Rows().begin(), body->Rows().end());
    return CTextObj::WriteRowsParagraphsXml(rows, indent);
  }

  // The hit area is a box 30 wide and 29 high in the left margin, not the row itself. A row at
  // left 0, top 100, height 20 has its middle at 110; in a body at (80, 50) the box covers x 20 to
  // 50 and y 153 to 182, right and bottom edges excluded. Where boxes of close rows overlap, the
  // earlier row wins.
  CTextRow* RowAtMargin(const CTextObj& body, int x, int y) override {
    for (CTextRow* row : body.Rows()) {
      const int middle = row->GetTop() + row->GetRect().Height() / 2;
      CRect band(row->GetLeft() - 60, middle - 7, row->GetLeft() - 30, middle + 22);
      band.OffsetRect(body.GetLeft(), body.GetTop());
      if (band.PtInRect(CPoint(x, y))) return row;
    }
    return nullptr;
  }
  void DeleteRow(CEditView* view, CTextRow* row) override {
    CTextTool* tool = TextToolOf(view);
    // Nothing happens unless the view's delete type is 1. A row without runs is refused too,
    // because the end position below is taken from its last run.
    if (row == nullptr || tool == nullptr || view->GetHisDeleteType() != 1 || row->GetSentenceCount() == 0) return;
    const CTextObj* body = row->GetOwnerTextObj();
    if (body == nullptr) return;
    view->SetCurTool(view->GetTextTool());
    const int index = body->FindRow(row);
    // The selection spans from the first run's start to the last run's end, and DeleteForward then
    // acts on it with the caret at that end.
    const BodyPos start{body->GetObjIndex(), TextPos(index, 0, 0)};
    const BodyPos end{body->GetObjIndex(),
                      TextPos(index, row->GetSentenceCount() - 1, row->GetLastSentence()->GetRunTextLength())};
    tool->SetSelection(start, end);
    tool->SetCaret(end);
    tool->DeleteForward(view);
  }

  // The caret is kept as text offsets, not as row and run positions. RestoreCaretOffsets takes the
  // result back and ignores it when the caret is negative.
  BodyCaretOffsets TakeCaretOffsets(CEditView* view) override {
    CTextTool* tool = TextToolOf(view);
    if (tool == nullptr) return {};
    BodyCaretOffsets offsets;
    offsets.caret = tool->GetCaretOffset(view);
    offsets.selection = tool->HasSelection(view);
    offsets.selectionStart = offsets.selection ? tool->GetSelStartOffset(view) : -1;
    return offsets;
  }
  void RestoreCaretOffsets(CEditView* view, const BodyCaretOffsets& offsets) override {
    CTextTool* tool = TextToolOf(view);
    if (tool == nullptr || offsets.caret < 0) return;
    tool->SetCaretOffset(view, offsets.caret);
    if (!offsets.selection) return;
    // The saved caret doubles as the selection's end: start 5 and caret 12 select from 5 to 12.
    tool->OffsetToSelStart(view, offsets.selectionStart);
    tool->OffsetToSelEnd(view, offsets.caret);
  }
  void ResetCaret(CEditView* view) override {
    CTextTool* tool = TextToolOf(view);
    if (tool == nullptr) return;
    tool->CancelSelection(view, false);
    tool->SetCaret(BodyPos{0, TextPos(0, 0, 0)});
  }
  // Positions name a row, a run and a place in it, and a new layout can divide the rows
  // differently. Caret and anchor are therefore turned into text offsets before the layout and
  // back into positions after it.
  void RelayoutKeepingCaret(CEditView* view, CTextObj& body) override {
    CTextTool* tool = TextToolOf(view);
    const bool selection = tool != nullptr && tool->HasSelection(view);
    const int caret = tool != nullptr ? tool->PosToOffset(view, tool->Caret()) : -1;
    const int anchor = selection ? tool->PosToOffset(view, tool->Anchor()) : -1;
    body.Relayout(view, 0, false);
    if (tool != nullptr && caret >= 0) tool->SetCaret(tool->OffsetToPos(view, caret));
    // Has to follow SetCaret, since the restored caret is read back as the moving end of the
    // selection.
    if (selection) tool->SetSelection(tool->OffsetToPos(view, anchor), tool->Caret());
  }
  // Applies the same test that both append methods start with, so a caller can ask before changing
  // anything.
  bool CanAppendParagraph(CEditView* view, const CWorkForm& form) override {
    return FindBodyEnd(view, form).tool != nullptr;
  }
  // Puts the break before the paragraph, except for the first one, which goes into the body as it
  // stands. Answers false only when there is no body or no text tool.
  bool AppendParagraphXml(CEditView* view, CWorkForm& form, CXmlDoc& xml, bool first) override {
    const BodyEnd end = FindBodyEnd(view, form);
    if (end.tool == nullptr) return false;
    CTextTool* tool = end.tool;
    view->SetCurTool(tool);
    if (!first) {
      tool->MoveCaretToEnd(view);
      tool->InsertParagraphBreak(view);
      tool->MoveCaretToEnd(view);
    }
    // Still counts as appended: for a later paragraph the break above is already in the text, and
    // nothing more is read.
    if (!xml.EnterElement()) return true;
    // The break may have carried the end of the body on to the next page: the paragraph goes where the end is now.
    CTextObj* target = first ? end.target : FindBodyEnd(view, form).target;
    // Falls back to the object found before the break if the second search finds none.
    if (target == nullptr) target = end.target;
    target->ReadParagraphXml(view, &xml);
    xml.LeaveElement();
    tool->MoveCaretToEnd(view);
    tool->RelayoutBodyText(view, true);
    // The layout can move the last rows, so the caret is placed at the end again, ready for the
    // next paragraph.
    tool->MoveCaretToEnd(view);
    return true;
  }
  // The counterpart with the break after the paragraph, so the text ends ready for another one. It
  // neither enters nor leaves an element: the reader must already stand inside the paragraph. No
  // break precedes the reading, so the target found at the start is still the end of the text.
  bool AppendParagraphAndBreakXml(CEditView* view, CWorkForm& form, CXmlDoc& xml) override {
    const BodyEnd end = FindBodyEnd(view, form);
    if (end.tool == nullptr) return false;
    CTextTool* tool = end.tool;
    end.target->ReadParagraphXml(view, &xml);
    view->SetCurTool(tool);
    tool->MoveCaretToEnd(view);
    tool->RelayoutBodyText(view, true);
    tool->MoveCaretToEnd(view);
    tool->InsertParagraphBreak(view);
    return true;
  }

  // Returns a band even when the element has no content. The band starts with an empty rectangle
  // and gets its size later from FitPageHeadFoot; the caller receives the new object.
  CBasicObj* ReadPageHeadFoot(CPellonData* document, CEditView* view, CXmlDoc& xml) override {
    auto* band = new CPageHeadFoot(document, CRect());
    if (xml.EnterElement()) {
      while (xml.FindChildElement("TextFrame")) {
        // A frame that cannot be entered is skipped without LeaveElement, which keeps enters and
        // leaves paired.
        if (!xml.EnterElement()) continue;
        band->ReadTextFrameXml(view, &xml);
        xml.LeaveElement();
      }
      xml.LeaveElement();
    }
    return band;
  }
  void FitPageHeadFoot(CBasicObj& object, const CWorkForm& form, CEditView* view, bool header) override {
    auto* band = dynamic_cast<CPageHeadFoot*>(&object);
    if (band == nullptr) return;
    // Clears all four sides, including the one MarkPageHeader sets, so marking has to come after
    // fitting if that side is to stay.
    if (header) band->SetSides(false, false, false, false);
    // Its text was read before it had its width: the width first, the text laid out at it, then the height
    // its rows take.
    band->UpdateRectFor(&form);
    band->Relayout(view, 0, false);
    band->UpdateRectFor(&form);
  }
  void MarkPageHeader(CBasicObj& object) override {
    auto* band = dynamic_cast<CPageHeadFoot*>(&object);
    if (band == nullptr) return;
    band->SetKind(CPageHeadFoot::kHeader);
    band->SetSides(false, false, false, true);
  }
  // The frame is made without a document and handed to the caller by release; until then the
  // unique_ptr frees it if a step throws.
  CBasicObj* MakePageNumberFrame(CEditView* view, CTablePage* page, const PageNumberLabel& label) override {
    // No border, no fill, the label's alignment.
    auto frame = std::make_unique<CTextFrame>(nullptr, label.rect);
    frame->SetOwnerPage(page);
    // Set before the text, so it is in place as the default when SetWholeText runs; the loop below
    // then sets the alignment on each existing row as well.
    frame->m_defaultRowAttrib.Alignment = label.alignment;
    frame->SetWholeText(view, label.text);
    for (CTextRow* row : frame->Rows()) row->SetRowAlignment(label.alignment);
    frame->Relayout(view, 0, false);
    return frame.release();
  }
};

}  // namespace

void InstallBodyTextService() {
  // A function-local static is built on the first call and lasts until the program ends, so the
  // installed pointer stays valid and a repeated call installs the same object.
  static TextLayerBodyText service;
  InstalledService<BodyTextService>::Install(&service);
}

}  // namespace pellon
