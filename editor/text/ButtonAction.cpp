// The action language of button macros and clickable text: "Name(arguments)", one action per call, and the
// desktop services the actions use.

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <cmath>

#include "editor/model/ControlOptions.h"
#include "editor/text/Button.h"
#include "editor/text/ButtonHost.h"
#include "editor/model/ContentSecurity.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/FileHelpers.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextTool.h"
#include "editor/model/EditView.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

constexpr unsigned kBeepDefault = 0;
constexpr unsigned kBeepExclamation = 0x30;
// Just above 32, the limit that callers of OpenUrl test against; the failure value lies below it.
constexpr int kShellSuccess = 33;
constexpr int kShellFileNotFound = 2;

// The target is an address or an absolute file path that the content guard has already let through.
bool DesktopOpen(const std::string& target) {
  const QString text = QString::fromStdString(target);
  // A leading slash marks a file path, which must not be parsed as an address because characters
  // such as "#" or "%" would change meaning. Strict mode rejects a malformed address instead of
  // repairing it.
  const QUrl url = text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text, QUrl::StrictMode);
  return url.isValid() && QDesktopServices::openUrl(url);
}

// Started directly with its argument list: no shell ever sees it.
bool DesktopRun(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& argument : arguments) list.push_back(QString::fromStdString(argument));
  // The result tells only whether the program started; nothing waits for it or sees its exit code.
  return QProcess::startDetached(QString::fromStdString(program), list);
}

// Qt offers a single beep, so the kind matters only to a replacement shell.
void DesktopBeep(unsigned) { QApplication::beep(); }

// A function-local static is built on first use, so the shell can be set or read during program
// start, whatever the order of static initialisation.
ButtonShell& ShellSlot() {
  static ButtonShell shell;
  return shell;
}

void Beep(unsigned kind) {
  const ButtonShell& shell = CurrentButtonShell();
  if (shell.beep) shell.beep(kind); else DesktopBeep(kind);
}

void ShowEditorMessage(EditorStringId id, const std::string& argument = {}) {
  std::string text = LoadEditorString(id);
  const size_t at = text.find("%s");
  // Only the first placeholder is filled, and the argument is not searched again, so a "%s" inside
  // it stays as text. It must be in code page 936 like the message.
  if (at != std::string::npos) text.replace(at, 2, argument);
  platform::ShowMessageCp936(text);
}

// An action split into its upper-case name, its argument count and its single argument.
struct ParsedAction {
  std::string name;
  int count = 0;
  std::string argument;  // the text between the first "(" and the final ")"
};

// Returns false for empty text, a missing "(" or a last character other than ")". Only the ends
// are trimmed, so a space before the "(" stays in the name.
bool ParseAction(const std::string& source, ParsedAction& action) {
  const std::string text(TrimWhite(source));
  if (text.empty()) return false;
  const size_t open = text.find('(');
  if (open == std::string::npos || text.back() != ')') return false;
  action.name = platform::MakeUpper(text.substr(0, open));
  action.count = 0;
  // Counts every comma and closing bracket after the first "(": "Beep()" and "GotoPage(3)" both
  // give 1, "X(a,b)" gives 2, and "OpenFile(a(1).txt)" also gives 2, so an action needing exactly
  // one argument skips it.
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == ',' || text[i] == ')') ++action.count;
  }
  // The 2 stands for the two brackets: "GotoPage(3)" has 11 characters with "(" at 8, leaving 11 -
  // 8 - 2 = 1 character, "3".
  action.argument = text.substr(open + 1, text.size() - open - 2);
  return true;
}

bool OpenTargetUtf8(const std::string& utf8) {
  const ButtonShell& shell = CurrentButtonShell();
  return shell.openTarget ? shell.openTarget(utf8) : DesktopOpen(utf8);
}

// The argument is text of the document; the file system and the document's own path name use UTF-8.
void OpenFileAction(CEditView* view, const std::string& argument) {
  const std::string name = platform::Cp936ToUtf8(argument);
  std::string path = name;
  // The name is tried as written first, then in the document's folder: with the document at
  // /home/u/a.plq, "b.txt" becomes /home/u/b.txt. A document path without a slash adds no folder,
  // so the second try fails too.
  if (!IsPathExist(path)) {
    CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
    const std::string own = document != nullptr ? document->GetPathName() : std::string();
    const size_t slash = own.rfind('/');
    path = (slash == std::string::npos ? std::string() : own.substr(0, slash + 1)) + name;
    if (!IsPathExist(path)) {
      ShowEditorMessage(IDS_CANNOT_OPEN_FILE);
      return;
    }
  }
  if (path.find(".plq") != std::string::npos) {
    if (ButtonActionHost* host = FindButtonActionHost(view)) {
      // The path has to be set before the command is posted, because the queued open command picks
      // it up later.
      host->SetPathToOpen(path);
      host->PostCommand(ButtonActionHost::Target::kFrame, kCmdFileOpen);
    }
    return;
  }
  // Made absolute so that the user is asked about the full path and DesktopOpen recognises a file
  // by its leading slash.
  const std::string absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
  if (ConfirmContentAction(ContentAction::kOpenLocal, absolute)) OpenTargetUtf8(absolute);
}

// Web pages open at once; mail, local files and other addresses only when the settings allow and the user agrees.
enum class LinkResult { kOpened, kFailed, kRefused };
// From here on only link.address is used, so the address the user agreed to is the one that opens.
// A target classified as refused counts as kFailed, whereas kRefused means that the confirmation
// was not given; OpenLinkAction beeps only for the first.
LinkResult OpenLinkUtf8(const std::string& utf8) {
  const LinkTarget link = ClassifyLinkTarget(utf8);
  switch (link.kind) {
    case LinkTarget::kWeb: break;
    case LinkTarget::kMail:
      if (!ConfirmContentAction(ContentAction::kSendMail, link.address)) return LinkResult::kRefused;
      break;
    case LinkTarget::kLocal:
    case LinkTarget::kOther:
      if (!ConfirmContentAction(ContentAction::kOpenLocal, link.address)) return LinkResult::kRefused;
      break;
    case LinkTarget::kRefused: return LinkResult::kFailed;
  }
  return OpenTargetUtf8(link.address) ? LinkResult::kOpened : LinkResult::kFailed;
}

void RunProgramAction(const std::string& argument) {
  ProgramCall call;
  const std::string utf8 = platform::Cp936ToUtf8(argument);
  if (!SplitProgramCall(utf8, call)) {
    // The message takes the original argument, since the converted copy is UTF-8 and message text
    // is code page 936.
    ShowEditorMessage(IDS_CANNOT_RUN_PROGRAM, argument);
    return;
  }
  // Describes the same split call that is started below; without agreement the action ends
  // silently.
  if (!ConfirmContentAction(ContentAction::kRunProgram, DescribeProgramCall(call))) return;
  const ButtonShell& shell = CurrentButtonShell();
  if (!(shell.runProgram ? shell.runProgram(call.program, call.arguments) : DesktopRun(call.program, call.arguments))) {
    ShowEditorMessage(IDS_CANNOT_RUN_PROGRAM, argument);
  }
}

void FindInTableAction(CEditView* view) {
  CWorkForm* workForm = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (workForm == nullptr) return;
  CBasicObj* table = workForm->FindLowestNumberedTable();
  if (table == nullptr) {
    ShowEditorMessage(IDS_TABLE_NOT_FOUND);
    return;
  }
  // The old selection is dropped before the page changes, and the table is selected before the
  // find command is queued, so the command meets the table already selected.
  view->SelectObj(nullptr, false);
  if (CTablePage* page = workForm->FindPageOf(table)) view->SetCurPage(page, 1);
  view->SelectObj(table, true);
  if (ButtonActionHost* host = FindButtonActionHost(view)) host->PostCommand(ButtonActionHost::Target::kView, kCmdEditFind);
}

// Pages count from 1 in the macro and from 0 in the view: "2.9" is cut to 2 and gives index 1. The
// selection is cleared even if the page turns out not to exist.
void GotoPageAction(CEditView* view, const std::string& argument) {
  if (view == nullptr) return;
  view->SelectObj(nullptr, false);
  double value = 0.0;
  const bool isNumber = ParseNumber(argument, value) != NumberKind::kNone;
  CWorkForm* workForm = view->GetCurWorkForm();
  const double index = std::trunc(value) - 1;
  // The range is checked while the value is still a double, so a huge number is rejected before
  // the cast to int could overflow.
  if (!isNumber || workForm == nullptr || index < 0 || index >= workForm->GetPageCount()) {
    ShowEditorMessage(IDS_PAGE_MISSING);
    return;
  }
  view->SetCurPageByIndex(static_cast<int>(index), 1);
  auto* textTool = dynamic_cast<CTextTool*>(view->GetTextTool());
  CTablePage* page = view->GetCurPage();
  if (CTextObj* body = page != nullptr ? page->GetBodyObj(0) : nullptr) {
    // Puts the caret at the start of the new page's first body, so that it does not keep a
    // position on the page just left.
    if (textTool != nullptr) textTool->SetCaret(BodyPos{body->GetObjIndex(), TextPos(0, 0, 0)});
  }
  view->SetZoomMode(view->m_zoomMode, view->m_zoom);
  // Comes last, once page, caret position and zoom are all settled.
  if (textTool != nullptr) textTool->UpdateCaret(view);
}

void OpenLinkAction(const std::string& target) {
  if (OpenLinkUtf8(platform::Cp936ToUtf8(target)) == LinkResult::kFailed) Beep(kBeepExclamation);
}

}  // namespace

// A cast from a null control gives null, so callers need only one test for no view, no control or
// a control without the interface.
ButtonActionHost* FindButtonActionHost(CEditView* view) {
  return view != nullptr ? dynamic_cast<ButtonActionHost*>(view->GetOcxCtrl()) : nullptr;
}

ButtonShell& CurrentButtonShell() { return ShellSlot(); }

// Replaces all three functions together. The previous shell is returned by value, so a caller can
// hand it back later to restore it.
ButtonShell SetButtonShell(ButtonShell shell) {
  ButtonShell previous = ShellSlot();
  ShellSlot() = std::move(shell);
  return previous;
}

// Unlike the macro's link action it makes no sound, and a declined confirmation returns the same 2
// as a failure.
int OpenUrl(const std::string& target) {
  return OpenLinkUtf8(platform::Cp936ToUtf8(target)) == LinkResult::kOpened ? kShellSuccess : kShellFileNotFound;
}

bool RunButtonAction(CEditView* view, std::string text, bool checkOnly) {
  ParsedAction action;
  // Text that cannot be parsed also returns true, so the result says nothing about whether an
  // action ran.
  if (!ParseAction(text, action) || checkOnly) return true;
  const std::string& name = action.name;
  // Also true for empty brackets. Actions that need no argument and do not test it, such as PRINT,
  // run with any count.
  const bool one = action.count == 1;
  const std::string& argument = action.argument;
  ButtonActionHost* host = FindButtonActionHost(view);
  auto post = [host](ButtonActionHost::Target target, int command) {
    // Without a host the command is dropped silently. With one it is only queued, so later actions
    // of the same macro run before it takes effect.
    if (host != nullptr) host->PostCommand(target, command);
  };
  using Target = ButtonActionHost::Target;
  if (name == "OPENFILE") {
    if (one) OpenFileAction(view, argument);
  } else if (name == "ACTIVESHEET") {
    if (one && host != nullptr) host->ActivateSheet(argument);
  } else if (name == "PAGEUP" || name == "PAGEDOWN") {
    // Scrolling and sheet changes call the host directly, so they are done before the next action
    // starts, unlike the posted commands.
    if (one && host != nullptr) host->ScrollView(name == "PAGEUP" ? kScrollPageUp : kScrollPageDown);
  } else if (name == "BEEP") {
    if (one) Beep(kBeepDefault);
  } else if (name == "SAVE" || name == "SAVEAS") {
    if (one) post(Target::kFrame, name == "SAVE" ? kCmdFileSave : kCmdFileSaveAs);
  } else if (name == "WINEXEC") {
    if (one) RunProgramAction(argument);
  } else if (name == "EMAIL") {
    // The prefix sends the argument through the same classification and confirmation as any other
    // link.
    if (one) OpenLinkAction("mailto:" + argument);
  } else if (name == "PRINT") {
    post(Target::kView, kCmdFilePrint);
  } else if (name == "PREVIEW") {
    post(Target::kFrame, kCmdFilePrintPreview);
  } else if (name == "PAGESETUP") {
    post(Target::kView, kCmdPageSetup);
  } else if (name == "OPENFILEDLG") {
    post(Target::kFrame, kCmdFileOpen);
  } else if (name == "NEWFILE") {
    post(Target::kFrame, kCmdFileNew);
  } else if (name == "HOMEPAGE" || name == "HYPERLINK") {
    if (one) OpenLinkAction(argument);
  } else if (name == "ADDNEWPAGE") {
    post(Target::kView, kCmdAddPage);
  } else if (name == "ADDNEWSHEET") {
    post(Target::kFrame, kCmdAddSheet);
  } else if (name == "FINDINTBL") {
    FindInTableAction(view);
  } else if (name == "FIND") {
    post(Target::kView, kCmdEditFind);
  } else if (name == "REPLACE") {
    post(Target::kView, kCmdEditReplace);
  } else if (name == "EXIT") {
    // Asked before posting, because once queued the command can no longer be withdrawn from here.
    if (ConfirmContentAction(ContentAction::kCloseHost, "关闭宿主程序的主窗口(其它窗口中未保存的工作会丢失)")) {
      post(Target::kTopWindow, kCmdAppExit);
    }
  } else if (name == "GOTOPAGE") {
    if (one) GotoPageAction(view, argument);
  }
  // CLOSEFILE, SENDFILE, FULLSCREEN, CHECKBOX, MENU and unknown names do nothing.
  return true;
}

}  // namespace pellon
