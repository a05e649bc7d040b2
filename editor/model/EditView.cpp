#include "editor/model/EditView.h"

#include "editor/model/DrawTool.h"
#include "platform/win/Folders.h"

namespace pellon {

CPoint CEditView::LastClickPoint() { return ToolState().downPoint; }
void CEditView::SetLastClickPoint(CPoint point) { ToolState().downPoint = point; }

const std::string& CEditView::WorkingFolder() {
  static const std::string folder = [] {
    std::string path = platform::MakeTempSubfolder("pellon");
    if (path.empty()) path = platform::TempFolder();
    return path + "/";
  }();
  return folder;
}

}  // namespace pellon
