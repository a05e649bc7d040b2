#pragma once
// CMainFrame: the frame window the control hosts across its whole client area; it holds the input window.

#include <QWidget>

namespace structured {

class CEditorWnd;

class CMainFrame : public QWidget {
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
  CEditorWnd* GetEditorWnd() const { return editor_; }

 private:
  CEditorWnd* editor_;
};

}  // namespace structured
