#pragma once
// CEditorBars: the bands above the editing view in one widget: the menu bar, then the main bar and the format
// bar. The control window puts it above its frame and connects three things:
//   commands - every menu item and button command and the boxes' notifications (kMsgCommand), for the frame's
//              command routing (which sends them on to the view like menu commands);
//   view     - what the pickers report to the view: table size 0x07E9, symbol 0x07EA, chart type 204, and the
//              insert-table dialog command 33070 from the grid's "定制";
//   states   - the view's command-update handlers (enabled, checked), asked before a popup shows and at
//              OnIdleUpdate.
// The commands 2953 (insert-table grid) and 2954 (symbols) are handled here as the frame does: the picker opens
// under its main-bar button.
// A key typed into a box of the bars belongs to that box: what the box leaves (Enter after its value was taken,
// Escape) stops at the bars and never reaches the window below them.

#include <QWidget>

#include "editor/ui/MenuBar.h"
#include "editor/ui/ToolBars.h"
#include "editor/ui/UiMessages.h"

namespace pellon {

class CEditorBars : public QWidget {
 public:
  explicit CEditorBars(QWidget* parent = nullptr);
  // 1 on success, 0 when an embedded control could not be made.
  int Create(UiMessageSink commands, UiMessageSink view, CmdUiQuery states);
  // The idle-time update of the bars' buttons.
  void OnIdleUpdate();
  CMenuBar* MenuBar() const { return m_menuBar; }
  CMainBar* MainBar() const { return m_mainBar; }
  CFormatBar* FormatBar() const { return m_formatBar; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void OnCommand(const UiMessage& message);

  CMenuBar* m_menuBar = nullptr;
  CMainBar* m_mainBar = nullptr;
  CFormatBar* m_formatBar = nullptr;
  UiMessageSink m_commands;
  UiMessageSink m_view;
  CmdUiQuery m_states;
};

}  // namespace pellon
