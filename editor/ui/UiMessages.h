#pragma once
// How the editor's bars, pickers and popups report to the editing view: every report is one window message
// (number, first parameter, second parameter) handed to a sink. A command of a menu or a tool-bar button is
// kMsgCommand with the command id in the low word of the first parameter and the notification code (0 for a
// menu item or button) in the high word. The view connects one sink to all of them.
//
// The buttons and menus ask for their enabled and checked states through a CmdUiQuery, the view's
// command-update handlers.

#include <cstdint>
#include <functional>

namespace pellon {

// Window messages the bars and pickers send.
inline constexpr unsigned kMsgCommand = 0x0111;           // command id (low word), notification (high word)
inline constexpr unsigned kMsgTableSize = 0x07E9;         // rows, columns (insert-table picker)
inline constexpr unsigned kMsgSymbol = 0x07EA;            // first byte, second byte of a double-byte symbol
inline constexpr unsigned kMsgColourSelEnd = 0x07EC;      // colour button: selection ended (control id)
inline constexpr unsigned kMsgHatchStyle = 0x07EE;        // hatch code, control id
inline constexpr unsigned kMsgLineStyle = 0x07EF;         // line style, control id
inline constexpr unsigned kMsgRulerRepaint = 0x07F0;      // asks a ruler to repaint
inline constexpr unsigned kMsgArrowChanging = 0x07F3;     // arrow picker: selection changing (style, id)
inline constexpr unsigned kMsgArrowDropDown = 0x07F4;     // dropped down
inline constexpr unsigned kMsgArrowCloseUp = 0x07F5;      // closed up
inline constexpr unsigned kMsgArrowAccept = 0x07F6;       // selection accepted
inline constexpr unsigned kMsgArrowCancel = 0x07F7;       // selection cancelled
inline constexpr unsigned kMsgMenuBarTrackNext = 0x084D;  // the menu bar to itself
inline constexpr unsigned kMsgMousePos = 0x824B;          // mouse position, view to rulers
inline constexpr unsigned kMsgChartType = 204;            // 0, chart type (chart-type picker)

// Combo-box notification codes carried in the high word of a command.
inline constexpr int kCbnSelChange = 1;
inline constexpr int kCbnSelEndOk = 9;

struct UiMessage {
  unsigned message = 0;
  std::intptr_t wParam = 0;
  std::intptr_t lParam = 0;
  bool operator==(const UiMessage&) const = default;
};

using UiMessageSink = std::function<void(const UiMessage&)>;

inline UiMessage CommandMessage(int id, int notification = 0) {
  return {kMsgCommand, static_cast<std::intptr_t>((static_cast<unsigned>(notification) << 16) | (id & 0xFFFF)), 0};
}
inline int CommandId(const UiMessage& message) { return static_cast<int>(message.wParam & 0xFFFF); }
inline int CommandNotification(const UiMessage& message) { return static_cast<int>((message.wParam >> 16) & 0xFFFF); }

// The state of one command as the view's command-update handlers give it.
struct CmdUiState {
  bool enabled = true;
  bool checked = false;
};
using CmdUiQuery = std::function<CmdUiState(int id)>;

}  // namespace pellon
