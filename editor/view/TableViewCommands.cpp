// The editing view's command numbers (menus, tool bars and keys) and their update rules.

#include "editor/model/DrawTool.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/Seal.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableFrame.h"
#include "editor/ui/SmallDialogs.h"
#include "editor/ui/TableDialogs.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"
#include "editor/model/SenAttrib.h"
#include "editor/text/TextTool.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/text/UndoText.h"

namespace pellon {

namespace {
// The main bar's chart-type picker: its choice comes as message 204 with the chart type.
constexpr int kChartTypePicker = 204;
}  // namespace

// Routes each menu, tool bar and key command to the view method that carries it out, and works out
// for the same numbers whether an entry is enabled and checked. Record commands are split off
// first in both directions; drawing tools and the numbered ranges are then recognised by
// arithmetic on the number. The result true means only that the number belongs here: what a
// handler returns is dropped, so a cancelled dialog still counts as handled. The ranges and values
// sent here must stay in step with those compared in GetCommandState, or check marks go wrong. The
// larger handlers at the end test the selection or protection again for themselves.
bool CTableView::OnCommand(int id) {
  if (IsRecordCommand(id)) return OnRecordCommand(id);
  // A negative result means the number is no drawing tool, so tool 0 passes this test as well. A
  // number claimed here never reaches the switch below.
  if (const int tool = ToolOfCommand(id); tool >= 0) {
    // The regular polygon asks for its number of sides first (the dialog always offers 5); the tool is chosen
    // even when that is cancelled, and then keeps its number.
    if (id == kCmdRegularPolygon && !IsDocumentProtected()) {
      CPolygonDlg dialog;
      // The number of sides is set before ChooseTool runs, so the tool is chosen with the new
      // number already in place. In a protected document the question is left out, but ChooseTool
      // is still called.
      if (dialog.DoModal() == CFormDialog::kOk) SetPolygonSides(dialog.m_sides);
    }
    ChooseTool(tool);
    return true;
  }
  switch (id) {
    case kCmdMacroRange: OnMacroRange(); return true;
    case kCmdEditUndo: OnEditUndo(); return true;
    case kCmdEditRedo: OnEditRedo(); return true;
    case kCmdEditCut: OnEditCut(); return true;
    case kCmdEditCopy: OnEditCopy(); return true;
    case kCmdEditPaste: OnEditPaste(); return true;
    case kCmdEditPasteSpecial: OnEditPasteSpecial(); return true;
    case kCmdEditClear: DeleteSelection(); return true;
    // These four pass fixed tool numbers and get here only when ToolOfCommand did not claim the
    // number.
    case kCmdToolRect: ChooseTool(2); return true;
    case kCmdToolRoundRect: ChooseTool(3); return true;
    case kCmdToolEllipse: ChooseTool(4); return true;
    case kCmdToolTextFrame: ChooseTool(8); return true;
    case kCmdAlignLeft: AlignEdges(AlignSide::kLeft); return true;
    case kCmdAlignRight: AlignEdges(AlignSide::kRight); return true;
    case kCmdAlignTop: AlignEdges(AlignSide::kTop); return true;
    case kCmdAlignBottom: AlignEdges(AlignSide::kBottom); return true;
    case kCmdCenterHorz: CenterOnPage(true); return true;
    case kCmdCenterVert: CenterOnPage(false); return true;
    case kCmdSpaceAcross: EqualSpacing(true); return true;
    case kCmdSpaceDown: EqualSpacing(false); return true;
    // The first flag asks for equal widths and the second for equal heights, so setting both gives
    // equal size.
    case kCmdSameWidth: SameSize(true, false); return true;
    case kCmdSameHeight: SameSize(false, true); return true;
    case kCmdSameSize: SameSize(true, true); return true;
    case kCmdToFront: ChangeZOrder(ZOrder::kToFront); return true;
    case kCmdForward: ChangeZOrder(ZOrder::kForward); return true;
    case kCmdToBack: ChangeZOrder(ZOrder::kToBack); return true;
    case kCmdBackward: ChangeZOrder(ZOrder::kBackward); return true;
    case kCmdLock: ToggleLock(); return true;
    case kCmdLockForGood: LockForGood(); return true;
    case kCmdGroup: GroupSelection(); return true;
    case kCmdUngroup: UngroupSelection(); return true;
    case kCmdPageAfter: InsertPage(true); return true;
    case kCmdPageBefore: InsertPage(false); return true;
    case kCmdCopyPage: CopyPagesToClipboard(false); return true;
    case kCmdPastePage: PastePages(); return true;
    case kCmdDeletePage: DeleteCurPage(); return true;
    case kCmdObjSelectMode: ToggleObjSelectMode(); return true;
    // Modes 4 and 5 are handed the present m_zoom unchanged; only the mode differs from what the
    // view has now.
    case kCmdOnePage: SetZoomMode(4, m_zoom); return true;
    case kCmdTwoPages: SetZoomMode(5, m_zoom); return true;
    case kCmdRefresh: RefreshLayout(); return true;
    case kCmdPageHeader: TogglePageBand(true); return true;
    case kCmdPageFooter: TogglePageBand(false); return true;
    case kCmdMarkRevisions: ToggleRevisionMarking(); return true;
    case kCmdOvertype: ToggleOvertype(); return true;
    // The five cell keys share one handler, which is given the command number itself to tell them
    // apart.
    case kCmdPrevCell:
    case kCmdRowStart:
    case kCmdRowEnd:
    case kCmdColumnStart:
    case kCmdColumnEnd: OnCellKey(id); return true;
    case kCmdCopyFormula: CopyCellFormula(); return true;
    case kCmdZoomRatio: platform::ShowMessage(QStringLiteral("此功能还没有完成!")); return true;
    // ToggleCharFormat gets a format code and the value that means "on". GetCommandState reads the
    // same code back, so a new toggle needs its value in both places.
    case kCmdBold: ToggleCharFormat(kCodeWeight, 700); return true;
    case kCmdItalic: ToggleCharFormat(kCodeItalic, 1); return true;
    case kCmdUnderline: ToggleCharFormat(kCodeUnderLine, 1); return true;
    // Superscript and subscript are values 1 and 2 of one format code, so setting one replaces the
    // other; a character cannot have both.
    case kCmdSuperscript: ToggleCharFormat(kCodeSenType, 1); return true;
    case kCmdSubscript: ToggleCharFormat(kCodeSenType, 2); return true;
    // The shading colour is compared for equality in GetCommandState; a different grey here
    // without a change there would leave the entry unchecked.
    case kCmdShading: ToggleCharFormat(kCodeSenGroundColor, 0xC0C0C0); return true;
    // Paragraph alignments are numbered 0 to 4 in the order of these cases. GetCommandState gets
    // the first three by subtracting kCmdAlignParaLeft, so those three command numbers have to
    // stay consecutive.
    case kCmdAlignParaLeft: SetParagraphAlignment(0); return true;
    case kCmdAlignParaCenter: SetParagraphAlignment(1); return true;
    case kCmdAlignParaRight: SetParagraphAlignment(2); return true;
    case kCmdAlignParaJustify: SetParagraphAlignment(3); return true;
    case kCmdAlignParaFull: SetParagraphAlignment(4); return true;
    case kCmdVerAlignTop: SetParagraphVerAlignment(0); return true;
    case kCmdVerAlignCenter: SetParagraphVerAlignment(1); return true;
    case kCmdVerAlignBottom: SetParagraphVerAlignment(2); return true;
    case kCmdFirstIndent: ToggleFirstLineIndent(); return true;
    case kCmdFollowText: FollowSelectedObj(false); return true;
    case kCmdUnfollowText: UnfollowSelectedObj(); return true;
    case kCmdTextColour: OnTextColourDialog(); return true;
    case kCmdFillColour: OnFillColourDialog(); return true;
    case kCmdFontSmaller: StepFontSize(false); return true;
    case kCmdFontLarger: StepFontSize(true); return true;
    case kCmdFloatAbove: SetFloat(true); return true;
    case kCmdFloatBelow: SetFloat(false); return true;
    case kCmdSelectAll: SelectAllContent(); return true;
    case kCmdPageSetup: OnPageSetup(); return true;
    case kCmdPageNumbers: OnPageNumbers(); return true;
    case kCmdWatermark: OnWatermark(); return true;
    case kCmdDateTime: OnDateTime(); return true;
    case kCmdFind: OnFindReplace(false); return true;
    case kCmdReplace: OnFindReplace(true); return true;
    case kCmdInsertPicture: OnInsertPicture(); return true;
    case kCmdFontDialog: OnFontDialog(); return true;
    case kCmdParagraphDialog: OnParagraphDialog(); return true;
    case kCmdPageBackground: OnPageBackground(); return true;
    case kCmdWorkFormPassword: OnWorkFormPassword(); return true;
    case kCmdSealPassword: OnSealPassword(); return true;
    case kCmdReviewRevisions: OpenRevisionReview(); return true;
    case kCmdInsertEmbedded: OnInsertEmbeddedObject(); return true;
    case kCmdFieldName: OnFieldNameDialog(); return true;
    case kCmdRotateChar: OnInsertRotateChar(); return true;
    case kCmdCircleSeal: OnInsertCircleSeal(); return true;
    case kCmdEditSeal: OnEditSeal(); return true;
    case kCmdRectSeal: OnInsertRectSeal(); return true;
    case kCmdObjectSheet: OnObjectProperties(); return true;
    case kCmdTextFrameSheet: OnTextFrameProperties(); return true;
    case kCmdQuickMenuData: OnQuickMenuData(); return true;
    case kCmdAutoCommand: OnAutoCommand(); return true;
    case kCmdTableAppearance: OnTableAppearance(); return true;
    default:
      // The item number counts from zero: kCmdQuickItemFirst + 3 calls ApplyQuickItem(3). Both
      // ends of the range are included.
      if (id >= kCmdQuickItemFirst && id <= kCmdQuickItemLast) {
        ApplyQuickItem(id - kCmdQuickItemFirst);
        return true;
      }
      if (id >= kCmdEffectFirst && id <= kCmdEffectLast) {
        // Text effects count from 1, hence the + 1: the first command sends 1 and the third sends
        // 3. Zero is therefore never sent from this range.
        ToggleCharFormat(kCodeTextEffect, id - kCmdEffectFirst + 1);
        return true;
      }
      if (id >= kCmdWrapFirst && id <= kCmdWrapLast) {
        // Wrap modes count from zero, unlike the effects above, so the first command of the range
        // sends mode 0.
        SetWrapMode(id - kCmdWrapFirst);
        return true;
      }
      // Tells the caller that the number is not one of this view's commands, so that it may be
      // dealt with elsewhere.
      return false;
  }
}

// Answers with a pair: whether the command is enabled, then whether it is checked. It only reads
// the selection, the text tool and the document, and each answer is worked out afresh from their
// present state.
CTableView::CommandState CTableView::GetCommandState(int id) const {
  if (IsRecordCommand(id)) return RecordCommandState(id);
  const size_t selected = m_selection.size();
  // May be null when nothing is selected. The cases below either test it, go through dynamic_cast,
  // which yields null for null, or first require exactly one selected object.
  const CBasicObj* first = GetFirstSelObj();
  switch (id) {
    case kCmdEditUndo: return {UndoManager().CanUndo(), false};
    case kCmdEditRedo: return {UndoManager().CanRedo(), false};
    case kCmdEditCut:
    case kCmdEditCopy:
    case kCmdEditClear: return {CanCutOrCopy(), false};
    case kCmdEditPaste: return {CanPaste(), false};
    // The boxes and the chart-type picker of the tool bars always take input; a chart picked in a protected
    // document, or without a table selected, is refused where it is inserted.
    case kCmdFontNameBox:
    case kCmdFontSizeBox:
    case kCmdZoomBox:
    case kChartTypePicker: return {true, false};
    // The selection tool is tool 0, so it is checked while the current shape is 0.
    case kCmdToolSelect: return {true, GetCurrentShape() == 0};
    // The mark follows m_resetToSelectTool, not the tool in use.
    case kCmdObjSelectMode: return {true, m_resetToSelectTool};
    // Header and footer entries stay enabled and are checked while the current work form has that
    // band. Without a work form they are unchecked.
    case kCmdPageHeader: return {true, m_curWorkForm != nullptr && m_curWorkForm->GetPageHead() != nullptr};
    case kCmdPageFooter: return {true, m_curWorkForm != nullptr && m_curWorkForm->GetPageFoot() != nullptr};
    case kCmdMarkRevisions: return {true, IsRevisionMarking()};
    case kCmdOnePage:
    case kCmdTwoPages:
    case kCmdRefresh:
    case kCmdOvertype:
    case kCmdCopyFormula:
    case kCmdZoomRatio:
    case kCmdSelectAll:
    case kCmdPageNumbers:
    case kCmdWatermark:
    case kCmdFind:
    case kCmdReplace:
    case kCmdFontDialog:
    case kCmdParagraphDialog:
    case kCmdPageBackground:
    case kCmdSealPassword:
    case kCmdInsertEmbedded:
    case kCmdCircleSeal:
    case kCmdRectSeal:
    case kCmdFieldName:
    case kCmdTextColour:
    case kCmdQuickMenuData:
    case kCmdReviewRevisions: return {true, false};
    case kCmdObjectSheet:
    case kCmdTextFrameSheet: return {selected > 0, false};
    // Only the first selected object decides, even when several are selected.
    case kCmdFillColour: return {first != nullptr && first->CanFill(), false};
    // Exactly one object, and it must be a table. OnTableAppearance makes the same test, so a
    // command that comes by another way than the menu does nothing without a table.
    case kCmdTableAppearance: return {selected == 1 && dynamic_cast<const CTableFrame*>(first) != nullptr, false};
    case kCmdAutoCommand: return {!IsDocumentProtected() && (IsTextToolCur() || selected > 0), false};
    case kCmdWorkFormPassword:
      // The work form with index 0 cannot be given a password. OnWorkFormPassword refuses it by
      // the same rule, so the two tests must change together.
      return {m_curWorkForm != nullptr && m_document != nullptr && m_document->GetWorkFormIndex(m_curWorkForm) != 0,
              false};
    // Both refuse a protected document when chosen, and stay enabled.
    case kCmdPageSetup:
    case kCmdDateTime: return {true, false};
    // With an empty selection the cast of null gives null, so the entry is disabled without a test
    // of its own.
    case kCmdEditSeal: return {dynamic_cast<const CSeal*>(first) != nullptr, false};
    case kCmdRotateChar:
    case kCmdInsertPicture: return {!IsDocumentProtected(), false};
    // Any weight other than 400 counts as bold here: 700 checks the entry, and so would 600.
    case kCmdBold: return {true, GetCharFormat(kCodeWeight) != 400};
    case kCmdItalic: return {true, GetCharFormat(kCodeItalic) != 0};
    case kCmdUnderline: return {true, GetCharFormat(kCodeUnderLine) != 0};
    case kCmdShading: return {true, GetCharFormat(kCodeSenGroundColor) == 0xC0C0C0};
    case kCmdAlignParaLeft:
    case kCmdAlignParaCenter:
    // Works by the distance from kCmdAlignParaLeft: for the right alignment entry it is 2, the
    // value OnCommand sends. Justified and full alignment are compared with their own numbers and
    // need not follow on.
    case kCmdAlignParaRight: return {true, GetParagraphAlignment() == id - kCmdAlignParaLeft};
    case kCmdAlignParaJustify: return {true, GetParagraphAlignment() == 3};
    case kCmdAlignParaFull: return {true, GetParagraphAlignment() == 4};
    case kCmdVerAlignTop: return {true, GetParagraphVerAlignment() == 0};
    case kCmdVerAlignCenter: return {true, GetParagraphVerAlignment() == 1};
    case kCmdVerAlignBottom: return {true, GetParagraphVerAlignment() == 2};
    case kCmdFontSmaller:
    case kCmdFontLarger: return {!IsDocumentProtected(), false};
    case kCmdFirstIndent: {
      int indent = 0;
      // In text mode the indent comes from the paragraphs at the text tool's selection, otherwise
      // from the first selected object. The const_cast is there because the text tool takes a
      // non-const view while this method is const; the call is meant for reading only.
      if (const auto* text = dynamic_cast<const CTextTool*>(GetTextTool()); text != nullptr && IsTextToolCur())
        indent = text->GetSelParagraphValue(const_cast<CTableView*>(this), &RowAttrib::FirstLineIndent);
      else if (first != nullptr)
        indent = first->GetFirstLineIndent();
      // An indent of any size checks the entry. Outside text mode just one object may be selected,
      // since several could have different indents.
      return {IsTextToolCur() || selected == 1, indent != 0};
    }
    // Only an object without a parent can start to follow the text; one that already has a parent
    // belongs to something else. The test for one selected object comes first and so guards the
    // use of first.
    case kCmdFollowText: return {selected == 1 && first->GetParent() == nullptr, false};
    case kCmdUnfollowText: return {BodyRunOf(first) != nullptr && !IsDocumentProtected(), false};
    case kCmdFloatAbove:
    case kCmdFloatBelow: {
      const bool one = selected == 1 && !IsDocumentProtected();
      const bool above = first != nullptr && first->IsAboveText();
      // The two entries work as a pair: for one selected object in an unprotected document exactly
      // one of them is checked. When they are disabled, neither is.
      return {one, one && (id == kCmdFloatAbove ? above : !above)};
    }
    case kCmdToolRect:
    case kCmdToolRoundRect:
    case kCmdToolEllipse:
    case kCmdToolTextFrame: return {!IsDocumentProtected(), false};
    case kCmdAlignLeft:
    case kCmdAlignRight:
    case kCmdAlignTop:
    case kCmdAlignBottom:
    case kCmdSameWidth:
    case kCmdSameHeight:
    // Edges and sizes are matched between objects, so at least two are needed.
    case kCmdSameSize: return {selected > 1, false};
    case kCmdCenterHorz:
    case kCmdCenterVert:
    case kCmdGroup: return {selected > 0, false};
    case kCmdSpaceAcross:
    // Equal spacing needs three objects: two have only one gap between them, and there is nothing
    // to make it equal to.
    case kCmdSpaceDown: return {selected > 2, false};
    case kCmdToFront: return {CanChangeZOrder(ZOrder::kToFront), false};
    case kCmdForward: return {CanChangeZOrder(ZOrder::kForward), false};
    case kCmdToBack: return {CanChangeZOrder(ZOrder::kToBack), false};
    case kCmdBackward: return {CanChangeZOrder(ZOrder::kBackward), false};
    // The lock has more than two states: value 1 checks this entry, while kLockedForGood checks
    // only the next one. With several objects selected, the first gives the mark.
    case kCmdLock: return {selected > 0, first != nullptr && first->GetLock() == 1};
    case kCmdLockForGood: return {selected > 0, first != nullptr && first->GetLock() == CBasicObj::kLockedForGood};
    case kCmdUngroup:
      // A group riding in the text stays whole: its members would have no place in the text.
      return {selected == 1 && dynamic_cast<const CGroupObj*>(first) != nullptr &&
                  dynamic_cast<const CSentence*>(first->GetParent()) == nullptr,
              false};
    case kCmdPageAfter:
    case kCmdPageBefore: return {true, false};
    case kCmdCopyPage: return {!IsDocumentProtected(), false};
    case kCmdPastePage: return {CanPastePage(), false};
    case kCmdDeletePage:
      // The page count must be above 1, so that the work form keeps at least one page.
      return {!IsDocumentProtected() && m_curWorkForm != nullptr && m_curWorkForm->GetPageCount() > 1, false};
    case kCmdSuperscript:
    case kCmdSubscript: {
      const auto* text = dynamic_cast<const CTextTool*>(GetTextTool());
      // In text mode there must be a selection in the text tool. Otherwise the first selected
      // object must be active and have text selected in it; merely selecting the object is not
      // enough.
      const bool enabled = IsTextToolCur() ? text != nullptr && text->HasSelection(const_cast<CTableView*>(this))
                                           : first != nullptr && first->IsActive() && first->HasTextSel();
      return {enabled, GetCharFormat(kCodeSenType) == (id == kCmdSuperscript ? 1 : 2)};
    }
    default:
      // The same sum as in OnCommand, which must stay the same on both sides: the second effect
      // gives 2 and is checked when the format reads 2.
      if (id >= kCmdEffectFirst && id <= kCmdEffectLast)
        return {true, GetCharFormat(kCodeTextEffect) == id - kCmdEffectFirst + 1};
      if (id >= kCmdQuickItemFirst && id <= kCmdQuickItemLast) return {true, false};
      if (id >= kCmdWrapFirst && id <= kCmdWrapLast)
        return {first != nullptr, first != nullptr && first->GetWrapType() == id - kCmdWrapFirst};
      // Here the tool number must be above 0, because the selection tool has its own case and is
      // also allowed in a protected document. Numbers that are neither a tool nor listed above end
      // up disabled.
      return {ToolOfCommand(id) > 0 && !IsDocumentProtected(), false};
  }
}

// Returns true only when a style was applied. With no table, several objects or a cancelled dialog
// it returns false and leaves everything as it was.
bool CTableView::OnTableAppearance() {
  auto* table = m_selection.size() == 1 ? dynamic_cast<CTableFrame*>(m_selection.front()) : nullptr;
  if (table == nullptr) return false;
  // The dialog opens on style 1 at the lowest: a table whose index is 0 or negative is shown as 1,
  // while index 4 is shown as 4.
  CTableStyleDlg dialog(nullptr, std::max(table->m_styleIndex, 1));
  if (dialog.DoModal() != CFormDialog::kOk) return false;
  table->SetOutLookStyle(this, dialog.m_style);
  InvalidateObj(table, false);
  return true;
}

// Applies item k to the single selected object or, failing that, to the text object at the caret.
// There are two ways on from there: a free-standing object takes care of its own undo, while for
// body text the undo record is built here from a copy of the text made beforehand.
void CTableView::ApplyQuickItem(int k) {
  CBasicObj* target = nullptr;
  if (m_selection.size() == 1) {
    target = m_selection.front();
  } else if (IsTextToolCur()) {
    // Reached with no object or with several selected; only text mode then gives a target. Several
    // objects selected outside text mode leave it null, and nothing happens.
    if (auto* text = dynamic_cast<CTextTool*>(m_textTool)) target = text->GetCaretTextObj(this);
  }
  if (target == nullptr) return;
  auto* body = dynamic_cast<CTextObj*>(target);
  auto* text = dynamic_cast<CTextTool*>(m_textTool);
  // The body text way needs all three: a text object, one that belongs to the body text, and the
  // text tool to copy and measure its text.
  if (body == nullptr || !body->IsBodyText() || text == nullptr) {
    // A free-standing object records its own state before it applies the item.
    const int records = UndoManager().GetUndoCount();
    target->ShowFieldMenu(this, k);
    if (m_document != nullptr && UndoManager().GetUndoCount() != records) m_document->SetModified(1);
    InvalidateObj(target, false);
    return;
  }
  // In the body text the item replaces text of that text object: its whole text before is kept, so that Undo
  // puts exactly that back (the text after it, which a new layout may move, is counted from the end).
  const int index = body->GetObjIndex();
  // From position zero of this text object to its end, so the copy covers the whole object and
  // nothing of its neighbours.
  const BodyPos first{index, TextPos(0, 0, 0)};
  const BodyPos last{index, body->GetEndPos()};
  const int start = text->PosToOffset(this, first);
  const int end = text->PosToOffset(this, last);
  // What lies behind the object is not touched by the item, so this length stays the same and
  // gives the new end afterwards. With a body of 100 and an object from 20 to 50, after is 50.
  const int after = text->PosToOffset(this, text->GetBodyEndPos(this)) - end;
  // Kept for the comparison after the item has run; equal text means there is nothing to undo.
  const std::string before = text->GetBodyText(this);
  TextRowArray rows;
  // The copy has to be made before ShowFieldMenu, which may replace these sentences. The rows
  // belong to this method until they are handed to the undo record or deleted.
  text->CopySentences(this, first, last, rows);
  target->ShowFieldMenu(this, k);
  // The text is unchanged, so the copied rows are freed and neither an undo record nor the
  // modified mark is made.
  if (text->GetBodyText(this) == before) {
    DeleteRowArray(rows);
    return;
  }
  CObArray owned(rows.begin(), rows.end());
  // To go on with the numbers above: if the item makes the text 5 longer, the body ends at 105,
  // and 105 - 50 gives 55 as the object's new end.
  const int newEnd = text->PosToOffset(this, text->GetBodyEndPos(this)) - after;
  // Records that the range from start to newEnd now stands where the copied rows stood. Both
  // offsets are needed, since the new text may be longer or shorter than the old.
  AddTextEditUndo(UndoManager(), 2, start, newEnd, start, owned);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) delete *it;  // a discarded record leaves them here
  if (m_document != nullptr) m_document->SetModified(1);
  InvalidateObj(target, false);
}

// Runs the macro of the object the person is working in: the caret's text object in text mode,
// else the first selected object. Without a target, or in a protected document, it returns before
// the document is marked as modified.
void CTableView::OnMacroRange() {
  if (IsDocumentProtected()) return;
  CBasicObj* target = nullptr;
  if (IsTextToolCur()) {
    if (auto* text = dynamic_cast<CTextTool*>(m_textTool)) target = text->GetCaretTextObj(this);
  } else {
    target = GetFirstSelObj();
  }
  if (target == nullptr) return;
  target->RunMacroAtCaret(this);
  m_document->SetModified(1);
  InvalidateObj(target, false);
}

}  // namespace pellon
