/*
 * Implements the automation control that a host drives to open, save, edit and query documents
 * through calls and events. A call from the host first has the page body laid out, then is
 * dispatched to a method here, which reaches the document, view or work form through the frame of
 * the control's window. Without that window these lookups give null, and the methods return a
 * neutral value or do nothing. Text crosses between UTF-8 on the host side and the document's own
 * encoding by Ansi and Utf8. Settings in the module state are shared by all controls of the
 * process.
 */
#include "editor/control/PellonOCX.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

#include "editor/control/ControlFrame.h"
#include "editor/control/ControlTransfers.h"
#include "editor/control/ControlWindow.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/control/RtfReader.h"
#include "editor/model/Ansi.h"
#include "editor/model/DateText.h"
#include "editor/model/Dibmap.h"
#include "editor/model/DocInfo.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/TextForm.h"
#include "editor/model/WorkForm.h"
#include "editor/model/SenAttrib.h"
#include "editor/ui/CellPages.h"
#include "editor/ui/EditorBars.h"
#include "editor/ui/FileChooser.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/ToolBars.h"
#include "editor/view/TableView.h"
#include "platform/net/Address.h"
#include "platform/text/Cp936.h"
#include "platform/text/MulDiv.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Cuts blanks, tabs and line ends from both ends and keeps those inside: "  a b\r\n" gives "a b".
// Text of nothing but such characters gives the empty text, and that early return also guarantees
// that the second search finds something.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string LowerAscii(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which the bytes of Chinese text can be where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A message box titled with the module's application name.
void ShowAppMessage(const char* utf8Text) {
  platform::ShowMessage(QString::fromUtf8(utf8Text), ModuleMessageTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// Whether a name is a remote source (an HTTP or HTTPS address, or an FTP name) rather than a local path.
bool IsRemoteName(const std::string& name) {
  // Letter case does not matter. The FTP test asks for the colon only, so a name needs no slashes
  // after it to count as remote.
  return platform::HasPrefixNoCase(name, "HTTP://") || platform::HasPrefixNoCase(name, "HTTPS://") ||
         platform::HasPrefixNoCase(name, "FTP:");
}

bool IsReadableFile(const std::string& path) {
  // A folder does not count as a file, so the caller reports it like a file that is missing.
  const QFileInfo info(QString::fromStdString(path));
  return info.isFile() && info.isReadable();
}

// 30 * 60 * 1000 = 1,800,000 ms, half an hour between two questions for the server's time.
constexpr int kRevisionTimeRefreshMs = 30 * 60 * 1000;

// Seconds of a clock that only runs forward. Just the difference between two readings has a
// meaning; setting the computer's date or time does not disturb it.
long long MonotonicSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// One state for the whole process, built at the first call. What one control stores here
// (application name, FTP settings, last error, web-function answer) is what every other control
// reads.
PellonModuleState& ModuleState() {
  static PellonModuleState state;
  return state;
}

// The mode is read just once, at construction. Switching it later with SetUseInHisFlag therefore
// gives these two defaults to controls made afterwards, while this one keeps the indent and frame
// setting it started with.
CPellonOCX::CPellonOCX()
    : AutomationControl(ocx::kControlClsid, "PellonOCX", DispatchMap(), EventInterface()) {
  // Hospital-system mode: paragraphs start without indent and text frames keep their height.
  if (ModuleState().hospitalMode != 0) {
    SetDefaultIndent(0);
    m_bAutoIncreTextFrameHeight = false;
  }
}

CPellonOCX::~CPellonOCX() = default;

platform::HRESULT CPellonOCX::GetPages(std::vector<platform::CLSID>* pages) {
  if (pages == nullptr) return platform::E_POINTER;
  *pages = {ocx::kPropPageClsid};
  return platform::S_OK;
}

// Builds the window and wires it both ways: font choices made in its bars come back as
// SetSelFontName and SetSelFontNum, and the frame's mouse and key input comes back through
// ConnectFrame. The last call applies bShowBar, which may have been set before there was a window
// to show it; OnShowBarChanged handles later changes.
QWidget* CPellonOCX::OnCreateWindow(QWidget* parent) {
  auto* window = new CControlWindow(this, parent);
  window->SetFontTarget({[this](const std::string& name) { SetSelFontName(name); },
                         [this](int size) { SetSelFontNum(size); }});
  ConnectFrame(window->Frame());
  window->ShowBars(bShowBar);
  return window;
}

// Turns the frame's input callbacks into host events. The font is read again when the left button
// is released, not when it is pressed, and the host gets the button event before the font events.
void CPellonOCX::ConnectFrame(COFrame* frame) {
  COFrame::Listener listener;
  listener.leftButtonDown = [this] { FireEvent(ocx::kEventLButtonDown); };
  listener.leftButtonUp = [this] {
    FireEvent(ocx::kEventLButtonUp);
    OnSelFontChanged();
  };
  listener.leftButtonDblClk = [this] { FireEvent(ocx::kEventLButtonDblClk); };
  listener.rightButtonDown = [this] { OnRightButtonDown(); };
  listener.keyDown = [this](short key, short flags, bool ctrl) { OnKeyDown(key, flags, ctrl); };
  frame->SetListener(std::move(listener));
}

void CPellonOCX::OnRightButtonDown() {
  FireEvent(ocx::kEventBeforeShowContextMenu);
  // The menu follows ContextMenuType as the host left it: 1 the built-in menu, 2 the custom menu, others none.
  // The menus themselves come with the editing view's menu code; until then no menu is shown.
}

void CPellonOCX::OnKeyDown(short key, short flags, bool ctrl) {
  FireEvent(ocx::kEventKeyDown, key, flags);
  // 0x11 is the virtual key code of Ctrl itself, so pressing Ctrl alone fires KeyDown only. Ctrl
  // with another key fires both events, KeyDown first.
  if (ctrl && key != 0x11) FireEvent(ocx::kEventCtrlKeyDown, key, flags);
  OnSelFontChanged();
}

// After a click or a key the host and the format bar learn the font at the caret (or of the first selected
// object; "宋体" and -9 with nothing to read).
void CPellonOCX::OnSelFontChanged() {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr) return;
  const std::string name = GetSelFontName();
  // -9 is the fallback handed to GetSelAttribute, and it goes on to the host and to the size box
  // like any other size code.
  const int size = GetSelAttribute(kCodeFontNum, -9);
  FireEvent(ocx::kEventSelFontNameChange, name);
  FireEvent(ocx::kEventSelFontNumChange, size);
  auto* window = dynamic_cast<CControlWindow*>(Window());
  CEditorBars* bars = window != nullptr ? window->Bars() : nullptr;
  // The host has had its events by now; a missing bar only ends the part that updates the boxes.
  if (bars == nullptr || bars->FormatBar() == nullptr) return;
  if (CFontSizeComboBox* box = bars->FormatBar()->FontSizeBox()) box->ShowSizeCode(size);
  if (CFontNameComboBox* box = bars->FormatBar()->FontNameBox()) {
    // findText gives -1 for a font that is not in the list, and setCurrentIndex(-1) then leaves
    // the box with no entry selected instead of showing the previous font.
    box->setCurrentIndex(box->findText(QString::fromStdString(name), Qt::MatchExactly));
  }
}

// More than a getter: each successful call also makes this control's view the active table view.
// View, WorkForm, Document and Repaint all pass through here, so with several controls the one
// used last is the active one. Code that keeps a frame pointer instead of asking again skips that
// switch. The result is null while there is no control window.
COFrame* CPellonOCX::Frame() const {
  auto* window = dynamic_cast<CControlWindow*>(Window());
  COFrame* frame = window != nullptr ? window->Frame() : nullptr;
  if (frame != nullptr) SetActiveTableView(&frame->View());
  return frame;
}
platform::HRESULT CPellonOCX::Invoke(platform::DISPID id, std::uint16_t flags,
                                     const std::vector<platform::Variant>& args, platform::Variant* result,
                                     platform::InvokeError* error) {
  // Layout comes before the dispatch so that a member asking about pages finds the body laid out.
  // This holds for every automation call, property reads included.
  if (CTableView* view = View()) view->EnsureBodyLaidOut();
  return AutomationControl::Invoke(id, flags, args, result, error);
}

CTableView* CPellonOCX::View() const {
  COFrame* frame = Frame();
  return frame != nullptr ? &frame->View() : nullptr;
}
CWorkForm* CPellonOCX::WorkForm() const {
  COFrame* frame = Frame();
  return frame != nullptr ? frame->GetCurWorkForm() : nullptr;
}
CPellonData* CPellonOCX::Document() const {
  COFrame* frame = Frame();
  return frame != nullptr ? &frame->Document() : nullptr;
}
void CPellonOCX::Repaint() const {
  if (COFrame* frame = Frame()) frame->viewport()->update();
}

// ---- properties ----

void CPellonOCX::OnFtpSettingsChanged() {
  // All three values are copied whichever of them changed, so the shared state holds a matching
  // set from the control that changed its settings last.
  ModuleState().ftpServer = strFtpServer;
  ModuleState().ftpUserName = strFtpUserName;
  ModuleState().ftpPassword = strFtpPassword;
}

void CPellonOCX::OnShowBarChanged() {
  if (auto* window = dynamic_cast<CControlWindow*>(Window())) window->ShowBars(bShowBar);
  // The layout is refreshed after the bars are shown or hidden, so that it works with the new
  // state of the window.
  if (COFrame* frame = Frame()) frame->RefreshLayout();
}

// ---- document files ----

bool CPellonOCX::OnOpenFile(const std::string& name) {
  const bool opened = OpenFileWithPassword(name, {});
  // The frame takes the focus whether or not the open succeeded.
  if (COFrame* frame = Frame()) frame->setFocus();
  return opened;
}

// Opens a local or remote file by its extension. The steps are: settle the name, tell the host,
// fetch a remote source, choose a reader, then mark the result. BeforeOpenFile comes before the
// fetch and the reading, so a host can get it without a following AfterOpenFile when a later step
// fails. A cancelled file choice fires neither.
bool CPellonOCX::OpenFileWithPassword(const std::string& given, const std::string& password) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  // Cleared first because the test after the fetch takes any text in lastError as a failure of
  // this open; a message left from an earlier call would stop it.
  ModuleState().lastError.clear();
  // Without a name the person picks the file; cancelling opens nothing.
  std::string name = given;
  if (name.empty()) {
    name = ChooseFile({false,
                       QStringLiteral("墨岚文件(*.plq);;素笺文件(*.sjx);;Word文件(*.doc);;RTF文件(*.rtf);;"
                                      "文本文件(*.txt)"),
                       {},
                       {}});
    if (name.empty()) return false;
  }
  FireEvent(ocx::kEventBeforeOpenFile);
  // A remote source is fetched into the temporary folder first, and that copy is deleted after the read.
  const bool remote = IsRemoteName(name);
  std::string fetched;
  if (remote) {
    // FTP uses this control's own server, user and password properties, not the shared copies in
    // the module state.
    fetched = platform::HasPrefixNoCase(name, "FTP:")
                  ? FtpGetToTemp(name, strFtpServer, strFtpUserName, strFtpPassword)
                  : OpenHttpRemoteFile(name);
    if (!ModuleState().lastError.empty()) {
      platform::ShowMessage(QString::fromStdString(ModuleState().lastError),
                            ModuleMessageTitle(),
                            platform::MB_OK | platform::MB_ICONEXCLAMATION);
      return false;
    }
    // Reached when the fetch gave neither a file nor a reason, so only a general message can be
    // shown.
    if (fetched.empty()) {
      ShowAppMessage("取回远程文件失败!");
      return false;
    }
  }
  // Deletes the fetched copy on every way out below, whether by an early return, a failed reader
  // or success. For a local file the path is empty and nothing is removed; a failure to delete is
  // ignored.
  struct RemoveFetched {
    std::string path;
    ~RemoveFetched() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove(path, ignored);
    }
  } removeFetched{fetched};
  // Every reader checks what it reads before the shown document makes way for it: a file that cannot be read
  // leaves the shown document, with its unsaved writing and its undo history, as it was.
  const std::string path = remote ? fetched : platform::MapWindowsPath(name);
  // Only a dot in the last part of the path starts an extension. "/data/v1.2/report" has its last
  // dot before its last slash and is refused, and so is "report." with nothing after the dot.
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || dot + 1 == path.size() || (slash != std::string::npos && dot < slash)) {
    ShowAppMessage("错误:文件名称没有扩展名!");
    return false;
  }
  // Lower case lets "A.RTF" and "a.rtf" take the same branch. For a remote source this is the
  // extension of the fetched copy, not of the given name.
  const std::string extension = LowerAscii(path.substr(dot + 1));
  bool opened = false;
  if (extension == "rtf") {
    // The reader builds the document as it reads: the shown one comes back when it fails.
    opened = frame->ReadIntoNewFile([frame, &path] { return ImportRtf(&frame->View(), path); });
  } else if (extension == "doc") {
    // No word processor runs here to convert such a document into RTF.
    ShowAppMessage("创建Word服务失败!");
    return false;
  } else if ((extension == "txt" || extension == "xst" || extension == "xml") && !IsReadableFile(path)) {
    // Nothing to import: say so (a file that is there but not well formed has its reader's own message).
    ShowAppMessage("打开文件失败！");
    return false;
  } else if (extension == "txt") {
    opened = ImportTextFile(path);
    frame->RefreshLayout();
  } else if (extension == "xst" || extension == "xml") {
    opened = ReadDocumentXmlInto(frame, {}, path);
  } else {
    // Every extension not named above is read as a native document, and this is the one branch
    // that uses the password.
    opened = frame->OpenDocumentFile(path, Ansi(password));
  }
  // Undo must not reach back beyond the open. The history is cleared only on success, since after
  // a failure it still belongs to the document that stays.
  if (opened) frame->View().ClearUndoHistory();
  // A document made from a foreign file (text, RTF, XML) asks where its first save goes; a native file, whatever
  // its extension, saves where it was read.
  const bool foreign = extension == "txt" || extension == "rtf" || extension == "xst" || extension == "xml" ||
                       extension == "doc";
  if (opened && foreign) frame->SetImported(true);
  // Fired last, so that a handler finds the undo history cleared and the imported mark set.
  if (opened) FireEvent(ocx::kEventAfterOpenFile);
  return opened;
}

// An empty name saves to the document's own path, which is read after BeforeSaveFile and so
// includes what a handler changed there. The host gets AfterSaveFile only when the save succeeded.
bool CPellonOCX::OnSaveFile(const std::string& name) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  FireEvent(ocx::kEventBeforeSaveFile);
  const std::string path = name.empty() ? frame->Document().GetPathName() : platform::MapWindowsPath(name);
  const bool saved = frame->SaveFile(path);
  if (saved) FireEvent(ocx::kEventAfterSaveFile);
  frame->setFocus();
  return saved;
}

bool CPellonOCX::OnNewFile() {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  const bool made = frame->NewFile();
  frame->setFocus();
  return made;
}

std::string CPellonOCX::GetPathName() {
  CPellonData* doc = Document();
  return doc != nullptr ? doc->GetPathName() : std::string();
}

void CPellonOCX::SetModifiedFlag(bool modified) {
  if (CPellonData* doc = Document()) doc->SetModified(modified ? 1 : 0);
}

bool CPellonOCX::IsModified() {
  CPellonData* doc = Document();
  return doc != nullptr && doc->IsModified() != 0;
}

void CPellonOCX::SetFileProtectType(short type) {
  // Document and work form come from the same frame, so a work form found here also proves that
  // Document() is not null below.
  if (WorkForm() == nullptr) return;
  Document()->SetProtectionType(type);
}

short CPellonOCX::GetFileProtectType() {
  if (WorkForm() == nullptr) return 0;
  return static_cast<short>(Document()->GetProtectionType());
}

void CPellonOCX::OnDocInfo() {
  if (CPellonData* doc = Document()) doc->ShowDocInfo();
}

bool CPellonOCX::IsFileExist(const std::string& path) {
  // With an error code the file system calls report trouble, such as a folder that may not be
  // read, as false instead of throwing into the host's call.
  std::error_code error;
  return !path.empty() && std::filesystem::exists(platform::MapWindowsPath(path), error);
}

bool CPellonOCX::DeleteFile(const std::string& path) {
  std::error_code error;
  // False also when there was nothing to delete, so the result tells whether something was
  // removed, not whether the path is now free.
  return !path.empty() && std::filesystem::remove(platform::MapWindowsPath(path), error);
}

// ---- document strings ----

bool CPellonOCX::SetMimeFileString(const std::string& mime) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  if (mime.empty()) return frame->NewFile();
  std::string native;
  // A damaged text changes nothing: the document shown before stays.
  if (TextFormToNativeBytes(mime, native) != TextFormStatus::kOk) {
    platform::ShowMessageCp936(TextFormUnzipFailedMessage(), platform::QStringToCp936(ModuleMessageTitle()));
    return false;
  }
  FireEvent(ocx::kEventBeforeOpenFile);
  const bool opened = frame->OpenDocumentBytes(std::move(native));
  if (opened) {
    frame->View().ClearUndoHistory();
    FireEvent(ocx::kEventAfterOpenFile);
  }
  return opened;
}

// Stores the document as text and counts that as a save. The view is prepared before the bytes are
// taken. An exception while storing ends as the empty text; the document then keeps its modified
// state and no AfterSaveFile follows.
std::string CPellonOCX::GetMimeFileString() {
  CPellonData* doc = Document();
  if (doc == nullptr) return {};
  FireEvent(ocx::kEventBeforeSaveFile);
  if (CTableView* view = View()) view->PrepareForStoring();
  std::string text;
  try {
    text = NativeBytesToTextForm(doc->SaveToBytes());
  } catch (const std::exception&) {
    text.clear();
  }
  if (text.empty()) return text;
  // The text form is the host's save of the record: the document counts as saved, as after a save to a file,
  // and a document made from a foreign file no longer asks where its next save goes.
  doc->SetModified(0);
  if (COFrame* frame = Frame()) frame->SetImported(false);
  FireEvent(ocx::kEventAfterSaveFile);
  return text;
}

// Gives the document's native bytes without counting as a save: no events fire, and the modified
// state and imported mark are not reset as they are in GetMimeFileString. An empty variant means
// no document or a failed store.
platform::Variant CPellonOCX::GetFileBinary() {
  CPellonData* doc = Document();
  if (doc == nullptr) return {};
  if (CTableView* view = View()) view->PrepareForStoring();
  try {
    const std::string bytes = doc->SaveToBytes();
    return platform::Variant::Bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  } catch (const std::exception&) {
    return {};
  }
}

// Writes the host's bytes to a temporary file and returns its path; the shown document is not
// changed. The empty text means no window, an argument that is no array, or a file that could not
// be opened.
std::string CPellonOCX::SetFileBinary(const platform::Variant& bytes) {
  if (Frame() == nullptr || !bytes.IsArray() || bytes.Array() == nullptr) return {};
  const std::vector<uint8_t>& data = bytes.Array()->Bytes();
  // A private file of its own in the temporary folder: two controls never share it.
  const std::string path = platform::JoinPath(platform::TempFolder(), "TempPellon.plq");
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  const qint64 written = file.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
  file.close();
  // A short write, as on a full disk, counts as a failure, so a path is returned only when all
  // bytes were accepted.
  return written == static_cast<qint64>(data.size()) ? path : std::string();
}

// Writes a copy under another name while the document keeps its identity: path and modified state
// are noted before the save and put back after it, even when it failed. A later save without a
// name therefore still goes to the old path. No save events are fired.
bool CPellonOCX::ExportFile(const std::string& name) {
  CPellonData* doc = Document();
  if (doc == nullptr || name.empty()) return false;
  const std::string oldPath = doc->GetPathName();
  const int oldModified = doc->IsModified();
  if (CTableView* view = View()) view->PrepareForStoring();
  const bool saved = doc->SaveFile(platform::MapWindowsPath(name));
  doc->SetPathName(oldPath);
  doc->SetModified(oldModified);
  return saved;
}

std::string CPellonOCX::SaveToTempFile(const std::string& name) {
  COFrame* frame = Frame();
  if (frame == nullptr || name.empty()) return {};
  // Only the file name is taken: the file stays inside the temporary folder.
  const std::string fileName = std::filesystem::path(platform::MapWindowsPath(name)).filename().string();
  if (fileName.empty() || fileName == "." || fileName == "..") return {};
  FireEvent(ocx::kEventBeforeSaveFile);
  const std::string path = platform::JoinPath(platform::TempFolder(), fileName);
  // A copy in the temporary folder is no save of an imported document: it goes there without asking, and the
  // next save still asks where the document goes.
  const bool imported = frame->IsImported();
  // The mark is lifted only for the length of this call and put back before the result is looked
  // at, so a failed save restores it too.
  frame->SetImported(false);
  const bool saved = frame->SaveFile(path);
  frame->SetImported(imported);
  if (!saved) return {};
  FireEvent(ocx::kEventAfterSaveFile);
  return path;
}

// ---- work forms ----

short CPellonOCX::GetWorkFormCount() {
  CPellonData* doc = Document();
  return doc != nullptr ? static_cast<short>(doc->GetWorkFormCount()) : 0;
}

std::string CPellonOCX::GetWorkFormName(short index) {
  CPellonData* doc = Document();
  // The range is checked here, so an index outside 0 to count - 1 gives the empty text.
  if (doc == nullptr || index < 0 || index >= doc->GetWorkFormCount()) return {};
  return Utf8(doc->GetWorkFormName(index));
}

std::string CPellonOCX::GetCurWorkFormName() {
  CWorkForm* form = WorkForm();
  return form != nullptr ? Utf8(form->GetName()) : std::string();
}

// Blanks around the name are ignored: " A " finds the work form "A".
// GetWorkFormIndexByWorkFormName looks the name up exactly as given. Both give -1 without a
// document.
short CPellonOCX::GetWorkFormIndex(const std::string& name) {
  CPellonData* doc = Document();
  return doc != nullptr ? static_cast<short>(doc->FindWorkFormIndex(Trimmed(Ansi(name)))) : -1;
}

short CPellonOCX::GetWorkFormIndexByWorkFormName(const std::string& name) {
  CPellonData* doc = Document();
  return doc != nullptr ? static_cast<short>(doc->FindWorkFormIndex(Ansi(name))) : -1;
}

bool CPellonOCX::SetCurWorkForm(const std::string& name) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  CWorkForm* form = frame->Document().FindWorkForm(Trimmed(Ansi(name)));
  if (form == nullptr) return false;
  frame->SetCurWorkForm(form);
  return true;
}

// Inserts next to an existing work form, which has to be made current first because the frame
// inserts relative to the current one. The frame makes up a name for the new form, and that name
// is then used to find it again for the renaming. True stands for the insertion: should
// RenameWorkForm refuse the wanted name, the generated one remains.
bool CPellonOCX::InsertWorkForm(short index, const std::string& name) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  CPellonData& doc = frame->Document();
  const int count = doc.GetWorkFormCount();
  // With three work forms, index 0 or 1 picks that form as the anchor, while 2, 7 or anything
  // higher picks the last one.
  CWorkForm* anchor = index < count - 1 ? doc.GetWorkForm(index) : doc.GetWorkForm(count - 1);
  if (anchor == nullptr) return false;
  frame->SetCurWorkForm(anchor);
  const std::string generated = frame->InsertWorkForm();
  if (generated.empty()) return false;
  RenameWorkForm(Utf8(generated), name);
  return true;
}

bool CPellonOCX::RenameWorkForm(const std::string& oldName, const std::string& newName) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  CPellonData& doc = frame->Document();
  const int index = doc.FindWorkFormIndex(Trimmed(Ansi(oldName)));
  if (index < 0) return false;
  // An empty new name keeps the old one; a name another work form carries is refused, as on the tab bar.
  if (!Trimmed(Ansi(newName)).empty() && !frame->RenameWorkForm(doc.GetWorkForm(index), Ansi(newName))) {
    return false;
  }
  Repaint();
  return true;
}

// The last remaining work form is never deleted, so a document keeps at least one. The frame can
// delete only the current form, so the named one is made current first and stays current if the
// deletion is refused.
bool CPellonOCX::DeleteWorkForm(const std::string& name) {
  COFrame* frame = Frame();
  if (frame == nullptr || name.empty() || frame->Document().GetWorkFormCount() <= 1) return false;
  CWorkForm* form = frame->Document().FindWorkForm(Trimmed(Ansi(name)));
  if (form == nullptr) return false;
  frame->SetCurWorkForm(form);
  return frame->DeleteCurWorkForm();
}

void CPellonOCX::OnNewWorkFormAfter() {
  COFrame* frame = Frame();
  // A document with any protection type other than 0 gets no new work form by this command.
  if (frame == nullptr || frame->Document().GetProtectionType() != 0) return;
  frame->InsertWorkForm();
}

void CPellonOCX::OnCopyWorkForm() {
  if (COFrame* frame = Frame()) frame->CopyWorkForm();
}

void CPellonOCX::OnPasteWorkFormAfter() {
  if (COFrame* frame = Frame()) frame->PasteWorkFormAfter();
}

void CPellonOCX::EmptyWorkForm() {
  COFrame* frame = Frame();
  CWorkForm* form = WorkForm();
  if (frame == nullptr || form == nullptr) return;
  form->EmptyWorkForm(&frame->View());
  frame->View().SetZoomMode(frame->View().m_zoomMode, frame->View().GetZoom());
  Document()->SetModified(1);
  frame->RefreshLayout();
}

// ---- pages and view ----

bool CPellonOCX::ExportPageImage(const std::string& fileName, short pageIndex, short scale, bool mirror) {
  CTableView* view = View();
  CWorkForm* form = WorkForm();
  if (view == nullptr || form == nullptr || fileName.empty()) return false;
  if (pageIndex < 0 || pageIndex >= form->GetPageCount()) return false;
  std::unique_ptr<CDibmap> bitmap =
      form->GetPage(pageIndex)->RenderToBitmap(view, std::clamp<int>(scale, 10, 400), mirror, false);
  if (!bitmap) return false;
  return bitmap->Image().save(QString::fromStdString(platform::MapWindowsPath(fileName)), "BMP");
}

int CPellonOCX::LogicalToDevice(int value) {
  CTableView* view = View();
  if (view == nullptr) return 0;
  return view->MMToPixel(value);
}

int CPellonOCX::DeviceToLogical(int value) {
  CTableView* view = View();
  return view != nullptr ? view->PixelToMM(value) : 0;
}

void CPellonOCX::InvalidateApp() { Repaint(); }

void CPellonOCX::EnableInvalidate(bool enable) {
  COFrame* frame = Frame();
  if (frame == nullptr) return;
  frame->viewport()->setUpdatesEnabled(enable);
  // Nothing is painted while updates are off, so the whole viewport is drawn once when they come
  // back on to show the changes made meanwhile.
  if (enable) frame->viewport()->update();
}

// ---- printing options ----

void CPellonOCX::SetPrintPageOrient(short orient) { ModuleState().printOrientation = orient; }

// Limits the scale before storing it: 700 becomes 500, 5 becomes 10 and -20 becomes 100. Values
// from 10 to 500 and from -8 to 0 are stored as given.
void CPellonOCX::SetPrintScale(short scale) {
  if (scale > 500) {
    m_printScale = 500;
  } else if (scale > 0 && scale < 10) {
    m_printScale = 10;
  } else if (scale < -8) {
    m_printScale = 100;
  } else {
    m_printScale = scale;
  }
}

// ---- modes, users, utilities ----

void CPellonOCX::ShowAliasFlag(bool show) {
  ShowAlias(show);
  Repaint();
}

std::string CPellonOCX::GetCurUser() {
  CPellonData* doc = Document();
  return doc != nullptr ? Utf8(doc->GetUserName()) : std::string();
}

void CPellonOCX::SetCurUser(const std::string& name) {
  if (CPellonData* doc = Document()) doc->SetUserName(Ansi(name));
}

bool CPellonOCX::AddUser(const std::string& name) {
  CPellonData* doc = Document();
  if (doc == nullptr) return false;
  doc->EnsureEmendStyle(Ansi(name));
  // True tells that there was a document to add the user to, not that the user was new.
  return true;
}

void CPellonOCX::DeleteUser(const std::string& name) {
  if (CPellonData* doc = Document()) doc->RemoveEmendStyle(Ansi(name));
}

// Sets the mode in two places: the module state, which the constructor of later controls reads,
// and the setting changed by SetUseInHis.
void CPellonOCX::SetUseInHisFlag(bool use) {
  ModuleState().hospitalMode = use ? 1 : 0;
  SetUseInHis(use);
}

void CPellonOCX::SetHisDeleteType(short type) {
  if (CTableView* view = View()) {
    view->SetHisDeleteType(type);
    Repaint();
  }
}

short CPellonOCX::GetHisDeleteType() {
  CTableView* view = View();
  return view != nullptr ? static_cast<short>(view->GetHisDeleteType()) : 0;
}

void CPellonOCX::SetAppName(const std::string& name) { ModuleState().appName = name; }

// The title of the message boxes: the name given with SetAppName, or "PELLONOCX2" while none is
// set.
QString ModuleMessageTitle() {
  return ModuleState().appName.empty() ? QStringLiteral("PELLONOCX2") : QString::fromStdString(ModuleState().appName);
}

std::string CPellonOCX::GetWindowsTempPath() {
  const std::string folder = platform::TempFolder();
  // The slash lets the host append a file name directly. An empty folder stays empty, since "/"
  // alone would name the root folder.
  return folder.empty() ? std::string() : folder + "/";
}

void CPellonOCX::SetFontStyleText(const std::string& text) {
  ModuleState().fontStyleText = text;
  SetFontPreviewText(QString::fromStdString(text));  // what every font page previews
}

// ---- revisions and undo ----

void CPellonOCX::SetEmendState(bool on) {
  if (CPellonData* doc = Document()) {
    doc->SetEmendState(on ? 1 : 0);
    Repaint();
  }
}

bool CPellonOCX::GetEmendState() {
  CPellonData* doc = Document();
  return doc != nullptr && doc->GetDocInfo()->m_emendState != 0;
}

// which: 0 insert colour, 1 insert mark, 2 delete colour, 3 delete mark.
bool CPellonOCX::SetEmendStyleValue(const std::string& user, int which, int value) {
  CPellonData* doc = Document();
  if (doc == nullptr) return false;
  const std::string name = Ansi(user);
  bool stored = false;
  switch (which) {
    case 0: stored = doc->SetInsertColor(name, value); break;
    case 1: stored = doc->SetInsertMark(name, value); break;
    case 2: stored = doc->SetDeleteColor(name, value); break;
    default: stored = doc->SetDeleteMark(name, value); break;
  }
  Repaint();
  return stored;
}

int CPellonOCX::GetEmendStyleValue(const std::string& user, int which) {
  CPellonData* doc = Document();
  const bool colour = which == 0 || which == 2;
  // Without a document colours answer 255 and marks 0, so the host gets a usable number in either
  // case.
  if (doc == nullptr) return colour ? 255 : 0;
  const std::string name = Ansi(user);
  switch (which) {
    case 0: return doc->GetInsertColor(name);
    case 1: return doc->GetInsertMark(name);
    case 2: return doc->GetDeleteColor(name);
    default: return doc->GetDeleteMark(name);
  }
}

void CPellonOCX::DiscardUndo() {
  if (CTableView* view = View()) {
    view->ClearUndoHistory();
  }
}

// Undo and redo take the road of the menu's commands, which shows what they changed.
void CPellonOCX::OnEditUndo() {
  if (COFrame* frame = Frame()) frame->OnCommand(CTableView::kCmdEditUndo);
}

void CPellonOCX::OnEditRedo() {
  if (COFrame* frame = Frame()) frame->OnCommand(CTableView::kCmdEditRedo);
}

bool CPellonOCX::CanEditUndo() {
  CTableView* view = View();
  return view != nullptr && view->UndoManager().CanUndo();
}

// Switches revision times between the local clock and the server's. The timer is made at the first
// switch on and reused later; a member owns it, so it ends with the control and its callback
// cannot outlive the object it captures. The first question is asked at once instead of half an
// hour later.
void CPellonOCX::SetEmendTimeFromServer(bool fromServer) {
  m_emendTimeFromServer = fromServer;
  if (!fromServer) {
    if (m_revisionTimer) m_revisionTimer->stop();
    return;
  }
  if (!m_revisionTimer) {
    m_revisionTimer = std::make_unique<QTimer>();
    m_revisionTimer->setInterval(kRevisionTimeRefreshMs);
    QObject::connect(m_revisionTimer.get(), &QTimer::timeout, [this] { FetchServerTime(); });
  }
  m_revisionTimer->start();
  FetchServerTime();
}

// Asks the host for the time through the web function "GetEmendTime" and notes it together with
// the clock reading at its arrival. An answer that is no date changes neither value, so the
// previous time simply keeps running.
void CPellonOCX::FetchServerTime() {
  std::string answer = FireWebFunction("GetEmendTime", {}, {});
  // Line ends are removed wherever they stand, also within the answer, which trimming alone would
  // not do.
  std::erase(answer, '\r');
  std::erase(answer, '\n');
  double date = 0;
  if (!ParseDateTime(Trimmed(answer), date)) return;
  m_serverTime = date;
  m_serverTick = MonotonicSeconds();
}

// Gives the server's time carried forward by the time passed since it was fetched, so stamping a
// revision needs no question to the host each time. Without a server time it asks once more and
// then falls back to the base class's time, so a host that never answers is asked at every call.
double CPellonOCX::GetRevisionTime() {
  if (!m_emendTimeFromServer) return CPellonOCX2Ctrl::GetRevisionTime();
  if (m_serverTime == 0) FetchServerTime();
  if (m_serverTime == 0) return CPellonOCX2Ctrl::GetRevisionTime();
  // Dates count in days, and a day has 86400 seconds. A time of 45000.5 fetched 10800 seconds
  // (three hours) ago gives 45000.5 + 0.125 = 45000.625.
  return m_serverTime + static_cast<double>(MonotonicSeconds() - m_serverTick) / 86400.0;
}

// ---- the web-function protocol ----

void CPellonOCX::SetWebFunReturnValue(const std::string& value) { ModuleState().webFunReturnValue = value; }

// Calls a function of the host by event. An event returns nothing, so the handler must call
// SetWebFunReturnValue before it returns; the answer is picked up right after the event. Clearing
// the slot first makes a host that does not answer yield the empty text, not the answer to an
// earlier call.
std::string CPellonOCX::FireWebFunction(const std::string& name, const std::string& input,
                                        const std::string& output) {
  ModuleState().webFunReturnValue.clear();
  FireEvent(ocx::kEventWebFunction, Utf8(name), Utf8(input), Utf8(output));
  return Ansi(ModuleState().webFunReturnValue);
}

std::string CPellonOCX::FireUpdateDBValue(const std::string& name, const std::string& value) {
  std::string answer = Utf8(value);
  // The text is passed by address so that the handler can replace it. When the handler leaves it
  // alone, the given value comes back.
  FireEvent(ocx::kEventUpdateDBValue, Utf8(name), &answer);
  return Ansi(answer);
}

void CPellonOCX::FireClickMacro(const std::string& macro) { FireEvent(ocx::kEventClickMacro, Utf8(macro)); }

void CPellonOCX::FireCellEvent(int eventId, const std::string& cellVar, const std::string& value) {
  // The double-click event carries only the cell's name, while the other cell events carry name
  // and value. The arguments have to match what each event declares to the host.
  if (eventId == ocx::kEventDblClickCell) {
    FireEvent(eventId, Utf8(cellVar));
    return;
  }
  FireEvent(eventId, Utf8(cellVar), Utf8(value));
}

void CPellonOCX::FireCheckRadioCellEvent(int eventId, const std::string& tableName, const std::string& cellVar,
                                         const std::string& group, const std::string& value, int row, int column) {
  // Row and column are passed as short, the integer type this event hands to the host.
  FireEvent(eventId, Utf8(tableName), Utf8(cellVar), Utf8(group), Utf8(value), static_cast<short>(row),
            static_cast<short>(column));
}

}  // namespace pellon
