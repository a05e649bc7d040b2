#include "structured/control/MainFrame.h"

#include <QVBoxLayout>

#include "structured/control/EditorWnd.h"

namespace structured {

CMainFrame::CMainFrame(QWidget* parent) : QWidget(parent), editor_(new CEditorWnd(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(editor_);
  setFocusProxy(editor_);
}

}  // namespace structured
