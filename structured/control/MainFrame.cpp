#include "structured/control/MainFrame.h"

#include "structured/control/EditorView.h"
#include "structured/control/EditorWnd.h"
#include "structured/control/SizingBar.h"
#include "structured/control/StructureTree.h"

namespace structured {

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent, Qt::Widget),
      view_(new CEditorView(this)),
      toolBar_(new CFormatToolBar(this)),
      sizingBar_(new CSizingBar(QString::fromUtf8("大纲"), this)),
      outline_(new CStructureTreeDlg) {
  // A main window is always made a window of its own; inside a host it must be an ordinary child that the host
  // places and sizes.
  if (parent != nullptr) setWindowFlags(Qt::Widget);
  setCentralWidget(view_);
  toolBar_->Create(this);
  addToolBar(Qt::TopToolBarArea, toolBar_);
  // The outline panel's own size, which the bar takes as its sizes.
  outline_->resize(200, 300);
  sizingBar_->Create(outline_);
  addDockWidget(Qt::LeftDockWidgetArea, sizingBar_);
  sizingBar_->hide();
  outline_->SetLocator([this](const std::string& text, int depth, int mode, bool outermost, int last) {
    return LocateElement(text, depth, mode, outermost, last);
  });
  setFocusProxy(view_);
}

CEditorWnd* CMainFrame::GetEditorWnd() const { return view_->GetEditorWnd(); }

bool CMainFrame::IsToolBarVisible() const { return !toolBar_->isHidden(); }
bool CMainFrame::IsSizingBarVisible() const { return !sizingBar_->isHidden(); }

void CMainFrame::ShowToolBar(bool show) { toolBar_->setVisible(show); }
void CMainFrame::ShowSizingBar(bool show) { sizingBar_->setVisible(show); }

bool CMainFrame::OnCommand(int command) {
  if (view_->OnFormatCommand(command) || view_->OnEditCommand(command)) return true;
  if (command == kCmdViewToolBar) {
    ShowToolBar(!IsToolBarVisible());
    return true;
  }
  return command == kCmdViewStatusBar;
}

void CMainFrame::FillOutline(const std::string& outline) { outline_->Fill(outline); }

bool CMainFrame::LocateElement(const std::string& text, int depth, int mode, bool outermost, int last) {
  return view_->FindField(text, depth, mode, outermost, last != 0);
}

void CMainFrame::OnIdleUpdate() { toolBar_->OnUpdateCmdUI(); }

void CMainFrame::SetCharFormat(const CharFormatRec* record) { view_->SetCharFormat(record); }
bool CMainFrame::GetCharFormat(CharFormatRec& record) { return view_->GetCharFormat(record); }
void CMainFrame::ReturnFocus() { view_->ReturnFocus(); }
void CMainFrame::RunCommand(int command) { OnCommand(command); }
bool CMainFrame::IsCommandChecked(int command) { return view_->IsFormatChecked(command); }

void CMainFrame::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  view_->ReturnFocus();
}

}  // namespace structured
