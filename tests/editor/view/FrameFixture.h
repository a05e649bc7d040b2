#pragma once
// A document-editor frame shown offscreen, with helpers to click and type into its window.

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "editor/control/ControlFrame.h"
#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextTool.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon::test {

class FrameFixture {
 public:
  FrameFixture() : frame(nullptr, nullptr) {
    frame.resize(900, 700);
    frame.show();
    QApplication::processEvents();
    frame.RefreshLayout();
  }
  CTableView& view() { return frame.View(); }
  CPellonData& doc() { return frame.Document(); }
  CWorkForm* form() { return frame.GetCurWorkForm(); }
  QWidget* port() { return frame.viewport(); }
  // The window point of a point in 0.1 mm on a page.
  QPoint WindowPoint(CTablePage* page, CPoint mm) {
    view().MMToPixelPt(mm);
    view().PageToViewPt(mm, page);
    view().OriginToViewPt(mm);
    return QPoint(mm.x, mm.y);
  }
  std::string BodyText() {
    auto* tool = dynamic_cast<CTextTool*>(view().GetTextTool());
    return tool != nullptr ? platform::Cp936ToUtf8(tool->GetBodyText(&view())) : std::string();
  }
  // A plain object on the current page.
  CBasicObj* AddObject(CRect rect) {
    auto* object = new CBasicObj(rect, nullptr);
    view().GetCurPage()->AddObject(&view(), object, false);
    return object;
  }

  COFrame frame;
};

}  // namespace pellon::test
