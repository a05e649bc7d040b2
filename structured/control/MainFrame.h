#pragma once
// CMainFrame: the frame window the control hosts across its whole client area. It holds the editing view (with
// the input window), the format tool bar at the top, and the sizing bar with the outline panel at the left
// (hidden until a host shows it). Every method of the control reaches the input window through it; the
// control's idle tick refreshes the tool bar through it.

#include <QMainWindow>
#include <string>

#include "structured/control/FormatToolBar.h"

namespace structured {

class CEditorWnd;
class CEditorView;
class CSizingBar;
class CStructureTreeDlg;

class CMainFrame : public QMainWindow, public IFormatBarOwner {
 public:
  // The commands that show or hide the tool bar and the status bar.
  static constexpr int kCmdViewToolBar = 0xE800;
  static constexpr int kCmdViewStatusBar = 0xE801;

  explicit CMainFrame(QWidget* parent = nullptr);

  CEditorWnd* GetEditorWnd() const;
  CEditorView* GetView() const { return view_; }
  CFormatToolBar* ToolBar() const { return toolBar_; }
  CSizingBar* SizingBar() const { return sizingBar_; }
  CStructureTreeDlg* OutlinePanel() const { return outline_; }

  bool IsToolBarVisible() const;
  bool IsSizingBarVisible() const;
  void ShowToolBar(bool show);
  void ShowSizingBar(bool show);
  // The frame's standard commands: 0xE800 toggles the tool bar; 0xE801 (no status bar) does nothing. Other
  // commands go to the view first. False when nobody handles the command.
  bool OnCommand(int command);
  // Rebuilds the outline panel's tree from outline lines.
  void FillOutline(const std::string& outline);
  // The outline panel's element search: the view's.
  bool LocateElement(const std::string& text, int depth, int mode, bool outermost, int last);
  // The idle update of the tool bar (run by the control's 200 ms tick).
  void OnIdleUpdate();

  // IFormatBarOwner
  void SetCharFormat(const CharFormatRec* record) override;
  bool GetCharFormat(CharFormatRec& record) override;
  void ReturnFocus() override;
  void RunCommand(int command) override;
  bool IsCommandChecked(int command) override;

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  // The frame's client: the strip under the tool bar and the view (first in the focus chain).
  QWidget* body_;
  CEditorView* view_;
  CFormatToolBar* toolBar_;
  CSizingBar* sizingBar_;
  CStructureTreeDlg* outline_;
  // The strip under the tool bar (shown with it).
  QWidget* strip_ = nullptr;
};

}  // namespace structured
