#include "structured/control/MainFrame.h"

#include <QPainter>
#include <QVBoxLayout>

#include "structured/control/EditorView.h"
#include "structured/control/EditorWnd.h"
#include "structured/control/SizingBar.h"
#include "structured/control/StructureTree.h"

namespace structured {

namespace {

// The frame's background below the tool bar: a strip 2 pixels high in the button face, between the bar and
// the view.
class ToolBarStrip : public QWidget {
 public:
  explicit ToolBarStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ToolBarStrip"));
    setFixedHeight(2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
  }
};

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent, Qt::Widget),
      body_(new QWidget(this)),
      view_(new CEditorView(body_)),
      toolBar_(new CFormatToolBar(this)),
      sizingBar_(new CSizingBar(QString::fromUtf8("大纲"), this)),
      outline_(new CStructureTreeDlg) {
  // A main window is always made a window of its own; inside a host it must be an ordinary child that the host
  // places and sizes.
  if (parent != nullptr) setWindowFlags(Qt::Widget);
  // Bars dock and resize at once, without animation.
  setAnimated(false);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  strip_ = new ToolBarStrip(body_);
  column->addWidget(strip_);
  column->addWidget(view_, 1);
  setCentralWidget(body_);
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

void CMainFrame::ShowToolBar(bool show) {
  toolBar_->setVisible(show);
  strip_->setVisible(show);
}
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
