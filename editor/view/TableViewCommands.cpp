// The editing view's command numbers (menus, tool bars and keys) and their update rules.

#include "editor/drawing/DrawTool.h"
#include "editor/drawing/GroupObj.h"
#include "editor/model/BasicObj.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"

namespace pellon {

bool CTableView::OnCommand(int id) {
  switch (id) {
    case kCmdEditUndo: OnEditUndo(); return true;
    case kCmdEditRedo: OnEditRedo(); return true;
    case kCmdEditCut: OnEditCut(); return true;
    case kCmdEditCopy: OnEditCopy(); return true;
    case kCmdEditPaste: OnEditPaste(); return true;
    case kCmdEditClear: DeleteSelection(); return true;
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
    default: return false;
  }
}

CTableView::CommandState CTableView::GetCommandState(int id) const {
  const size_t selected = m_selection.size();
  const CBasicObj* first = GetFirstSelObj();
  switch (id) {
    case kCmdEditUndo: return {m_undoManager.CanUndo(), false};
    case kCmdEditRedo: return {m_undoManager.CanRedo(), false};
    case kCmdEditCut:
    case kCmdEditCopy:
    case kCmdEditClear: return {CanCutOrCopy(), false};
    case kCmdEditPaste: return {CanPaste(), false};
    case kCmdToolSelect: return {true, GetCurrentShape() == 0};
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
    case kCmdSameSize: return {selected > 1, false};
    case kCmdCenterHorz:
    case kCmdCenterVert:
    case kCmdGroup: return {selected > 0, false};
    case kCmdSpaceAcross:
    case kCmdSpaceDown: return {selected > 2, false};
    case kCmdToFront: return {CanChangeZOrder(ZOrder::kToFront), false};
    case kCmdForward: return {CanChangeZOrder(ZOrder::kForward), false};
    case kCmdToBack: return {CanChangeZOrder(ZOrder::kToBack), false};
    case kCmdBackward: return {CanChangeZOrder(ZOrder::kBackward), false};
    case kCmdLock: return {selected > 0, first != nullptr && first->GetLock() == 1};
    case kCmdLockForGood: return {selected > 0, first != nullptr && first->GetLock() == CBasicObj::kLockedForGood};
    case kCmdUngroup: return {selected == 1 && dynamic_cast<const CGroupObj*>(first) != nullptr, false};
    case kCmdPageAfter:
    case kCmdPageBefore: return {true, false};
    case kCmdCopyPage: return {!IsDocumentProtected(), false};
    case kCmdPastePage: return {CanPastePage(), false};
    case kCmdDeletePage:
      return {!IsDocumentProtected() && m_curWorkForm != nullptr && m_curWorkForm->GetPageCount() > 1, false};
    default: return {false, false};
  }
}

}  // namespace pellon
