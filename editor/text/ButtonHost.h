#pragma once
// What a push button asks of the world around its view: the control's click event and the commands its macro
// hands to the editor frame and view (ButtonActionHost, implemented by the control hosting the view), and the
// desktop services that open links and start programs (ButtonShell, process-wide and replaceable).

#include <functional>
#include <string>
#include <vector>

namespace pellon {

class CEditView;

// Command numbers a button macro posts.
enum ButtonCommand : int {
  kCmdFileNew = 57600,
  kCmdFileOpen = 57601,
  kCmdFileSave = 57603,
  kCmdFileSaveAs = 57604,
  kCmdFilePrint = 57607,
  kCmdFilePrintPreview = 57609,
  kCmdEditFind = 57636,
  kCmdEditReplace = 57641,
  kCmdAppExit = 57665,
  kCmdPageSetup = 2873,
  kCmdAddPage = 2915,
  kCmdAddSheet = 33357,
  kMsgActivateSheet = 33352,
};

// Scroll codes of a view's vertical scrolling.
enum ButtonScrollCode : int { kScrollPageUp = 2, kScrollPageDown = 3 };

class ButtonActionHost {
 public:
  enum class Target { kFrame, kView, kTopWindow };
  virtual ~ButtonActionHost() = default;
  // The control's EventOButtonClick with the button's object name.
  virtual void FireOButtonClick(const std::string& buttonName) = 0;
  // Queues a command for the frame, the view or the topmost window; it runs after the macro has finished.
  virtual void PostCommand(Target target, int command) = 0;
  // Handled at once: the frame makes the work form of that name current (or says it does not exist).
  virtual void ActivateSheet(const std::string& workFormName) = 0;
  // Handled at once: the view scrolls by one screen (kScrollPageUp or kScrollPageDown).
  virtual void ScrollView(int scrollCode) = 0;
  // The document file the frame's next open-file command opens (instead of asking for one).
  virtual void SetPathToOpen(const std::string& path) = 0;
};

// The host of the control showing the view: the control itself when it implements the interface, else null.
ButtonActionHost* FindButtonActionHost(CEditView* view);

// Links, programs and beeps, called once the content guard (ContentSecurity.h) let the action through. Each
// function answers whether it succeeded.
struct ButtonShell {
  std::function<bool(const std::string& target)> openTarget;  // a web address, mail link, other address or file path
  // The program started directly with its argument list, never through a shell.
  std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> runProgram;
  std::function<void(unsigned kind)> beep;                        // 0 default sound, 0x30 exclamation
};
// The shell in use (the desktop's by default); SetButtonShell replaces it and returns the previous one. An empty
// member falls back to the desktop's.
ButtonShell& CurrentButtonShell();
ButtonShell SetButtonShell(ButtonShell shell);

}  // namespace pellon
