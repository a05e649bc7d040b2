/*
 * Puts an automation interface in front of the document editor: calls from the host are checked,
 * passed to the editor window or its engine, and turned into simple results. The engine is reached
 * through the window (frame, editor, engine), so before OnCreateWindow and after the window is
 * gone the methods do nothing or answer with a fallback value. In the other direction the editor
 * reports mouse, key and click activity through the Fire methods, which raise the control's
 * events. OnCreateWindow and OnDestroyWindow set up and undo that link, together with a timer for
 * idle updates.
 */
#include "structured/control/Dovrel30Ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "structured/control/Dovrel30Ids.h"
#include "structured/control/InsertTableDlg.h"
#include "structured/control/MainFrame.h"
#include "structured/engine/EditEngine.h"
#include "structured/engine/OldFormatConverter.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

namespace {

// Gives the part after the last dot in lower case, without the dot: "/a/X.TXT" gives "txt". A dot
// before the last slash belongs to a folder, so "/a.b/file" has no extension.
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // of non-ASCII names can be where char is signed.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The load type of a file by its extension.
int LoadTypeOfExtension(const std::string& extension) {
  // The comparison is exact, so the extension has to arrive in lower case, as LowerExtension
  // delivers it. No extension or an unknown one ends at 0.
  if (extension == "txt") return 5;
  if (extension == "bmp" || extension == "jpg" || extension == "jpe" || extension == "jpeg" || extension == "jif")
    return 8;
  if (extension == "dvt") return 3;
  if (extension == "xml") return 4;
  return 0;
}

bool StartsWithOldFormatMark(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[3] = {};
  // A file that can't be opened or has fewer than three bytes fails the read and counts as
  // unmarked, so FileOpen goes on to the ordinary load.
  return file.read(head, 3) && head[0] == 'Z' && head[1] == 'A' && head[2] == 'V';
}

void ClearUndoOf(CSectionObj* section) {
  if (section != nullptr && section->GetUndoBuffer() != nullptr) section->GetUndoBuffer()->Clear();
}

}  // namespace

CDovrel30Ctrl::CDovrel30Ctrl()
    : AutomationControl(dovrel::kControlClsid, "Dovrel30", DispatchMap(), EventInterface()) {
  // Set on the class, not on an engine, because this control can reach an engine only once its
  // window exists.
  CEditEngine::SetDefaultFont(ToCp936("宋体"), 14);
  // Whether old files may be converted, and from which folder the converter loads: the control's profile says.
  COldFormatConverter::LoadPolicy(COldFormatConverter::DefaultProfile());
}

QWidget* CDovrel30Ctrl::OnCreateWindow(QWidget* parent) {
  auto* frame = new CMainFrame(parent);
  // Without a parent there is no size to take over, so the frame starts at 200 by 200.
  frame->resize(parent != nullptr ? parent->size() : QSize(200, 200));
  frame->GetEditorWnd()->StartEngine();
  // From here the editor holds a pointer to this control; OnDestroyWindow has to take it back.
  frame->GetEditorWnd()->SetEventTarget(this);
  frame->show();
  frame->GetEditorWnd()->setFocus();
  hostFlag_ = 1;
  idleTimer_.setInterval(200);
  // The frame is the connection's context object, so Qt drops the connection when the frame is
  // destroyed. The timer belongs to the control, and without that context a later tick could call
  // a frame that is gone.
  QObject::connect(&idleTimer_, &QTimer::timeout, frame, [frame] { frame->OnIdleUpdate(); });
  idleTimer_.start();
  return frame;
}

void CDovrel30Ctrl::OnDestroyWindow() {
  // Idle updates stop first, then the editor loses its event target, so it no longer reports to
  // this control while it is being torn down. This has to run while Window() still returns the
  // frame, or Editor() finds nothing to detach.
  idleTimer_.stop();
  if (CEditorWnd* editor = Editor()) editor->SetEventTarget(nullptr);
}

// Null when there is no window or when it is not a CMainFrame; Editor and Engine pass that null
// on, so callers need to test only the last pointer.
CMainFrame* CDovrel30Ctrl::Frame() const { return dynamic_cast<CMainFrame*>(Window()); }

CEditorWnd* CDovrel30Ctrl::Editor() const {
  CMainFrame* frame = Frame();
  return frame != nullptr ? frame->GetEditorWnd() : nullptr;
}

CEditEngine* CDovrel30Ctrl::Engine() const {
  CEditorWnd* editor = Editor();
  return editor != nullptr ? editor->Engine() : nullptr;
}

// Gives the same engine as Engine(), but has the editor sync its default font first. Use it for
// commands that can put new content into the document; undo, redo, DeleteLines and the queries
// take plain Engine().
CEditEngine* CDovrel30Ctrl::EngineForEdit() const {
  CEditorWnd* editor = Editor();
  if (editor == nullptr || editor->Engine() == nullptr) return nullptr;
  editor->SyncDefaultFont();
  return editor->Engine();
}

// ---- files ----

bool CDovrel30Ctrl::FileNew() {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return false;
  engine->LoadBuiltInTemplate();
  // With the name empty, GetFileName answers an empty string and FileSave refuses, so a new
  // document can't be written over the file that was open before.
  engine->fileName.clear();
  Editor()->InvalidateAll();
  return true;
}

bool CDovrel30Ctrl::FileOpen(const std::string& file, short /*reserved*/) {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return false;
  bool result = false;
  // The content decides before the extension does: a file starting with "ZAV" is converted even if
  // it is called x.xml.
  if (StartsWithOldFormatMark(file)) {
    const std::string target = COldFormatConverter::TargetPath(file);
    const int converted = COldFormatConverter::Convert(file, target);
    // A converter that could not be loaded gets its own message, so it is told apart before the
    // general test for a failed conversion. Both failures return before the engine is asked to
    // load anything, which leaves the open document as it was.
    if (converted == COldFormatConverter::kNotLoaded) {
      platform::ShowMessage(QString::fromUtf8("Lunvert.dll加载错误!"), QString::fromUtf8("错误"), platform::MB_OK,
                            Editor());
      return false;
    }
    if (converted != 0) {
      platform::ShowMessage(QString::fromUtf8("转换错误!"), QString::fromUtf8("错误"), platform::MB_OK, Editor());
      return false;
    }
    engine->LoadDocument(target, 0);
    result = true;
  } else {
    result = engine->LoadDocument(file, LoadTypeOfExtension(LowerExtension(file)));
  }
  // Reached after a failed load as well, so the view shows whatever the engine holds now.
  Editor()->InvalidateAll();
  return result;
}

bool CDovrel30Ctrl::FileSaveAs(const std::string& file, short fileType, short reserved) {
  // The list has gaps: 6, 8 to 11 and 15 are refused just like numbers outside 0 to 19, before the
  // engine sees them.
  static constexpr short kAccepted[] = {0, 1, 2, 3, 4, 5, 7, 12, 13, 14, 16, 17, 18, 19};
  CEditEngine* engine = Engine();
  if (engine == nullptr) return false;
  if (std::find(std::begin(kAccepted), std::end(kAccepted), fileType) == std::end(kAccepted)) return false;
  // The extra argument counts for type 7 only and is passed as unsigned, so -1 arrives as 65535;
  // for the other types it is 0.
  const uint16_t value = fileType == 7 ? static_cast<uint16_t>(reserved) : 0;
  return engine->SaveDocument(file, fileType, value);
}

bool CDovrel30Ctrl::FileSave() {
  CEditEngine* engine = Engine();
  if (engine == nullptr || engine->fileName.empty()) return false;
  // Type -1 is not among those FileSaveAs accepts, so this goes straight to the engine.
  return engine->SaveDocument(engine->fileName, -1, 0);
}

std::string CDovrel30Ctrl::GetFileName() {
  CEditEngine* engine = Engine();
  return engine != nullptr ? engine->fileName : std::string();
}

// ---- editing ----

void CDovrel30Ctrl::EditUnDo() {
  if (CEditEngine* engine = Engine()) engine->Undo();
}

void CDovrel30Ctrl::EditReDo() {
  if (CEditEngine* engine = Engine()) engine->Redo();
}

void CDovrel30Ctrl::EditCut() {
  if (CEditorWnd* editor = Editor()) editor->Cut();
}

bool CDovrel30Ctrl::EditCopy() {
  // The answer tells only whether there is an editor; the copy itself reports nothing back.
  // EditPaste works the same way.
  if (Editor() == nullptr) return false;
  Editor()->CopyToClipboard();
  return true;
}

bool CDovrel30Ctrl::EditPaste() {
  if (Editor() == nullptr) return false;
  Editor()->PasteFromClipboard();
  return true;
}

bool CDovrel30Ctrl::EditClearUnuseField() {
  CEditEngine* engine = EngineForEdit();
  if (engine == nullptr) return false;
  engine->ClearUnusedFields();
  return true;
}

bool CDovrel30Ctrl::EditAutoRange() {
  CEditEngine* engine = EngineForEdit();
  if (engine == nullptr) return false;
  engine->AutoArrange();
  return true;
}

bool CDovrel30Ctrl::EditClearSymtax() {
  CEditEngine* engine = EngineForEdit();
  if (engine == nullptr) return false;
  engine->ClearSyntaxMarks();
  return true;
}

void CDovrel30Ctrl::EditSelectAll() {
  if (CEditEngine* engine = Engine()) engine->SelectAll();
}

bool CDovrel30Ctrl::EditCanUnDo() {
  CEditEngine* engine = Engine();
  return engine != nullptr && engine->CanUndo();
}

bool CDovrel30Ctrl::EditCanReDo() {
  CEditEngine* engine = Engine();
  return engine != nullptr && engine->CanRedo();
}

bool CDovrel30Ctrl::EditCanCopy() {
  CEditEngine* engine = Engine();
  return engine != nullptr && engine->CanCopy();
}

bool CDovrel30Ctrl::EditCanPaste() { return Editor() != nullptr && CEditorWnd::ClipboardHasContent(); }

void CDovrel30Ctrl::CleanUndoBuffer() {
  CEditEngine* engine = Engine();
  CDocBody* body = engine != nullptr ? engine->GetCurrentDocument() : nullptr;
  if (body == nullptr) return;
  // Header, footer and content each have an undo buffer of their own, so all three are emptied.
  // ClearUndoOf passes over a section or buffer that is null.
  if (body->HasHeader()) ClearUndoOf(body->GetHeader());
  if (body->HasFooter()) ClearUndoOf(body->GetFooter());
  ClearUndoOf(body->GetContent());
}

void CDovrel30Ctrl::CleanClipboard() {
  // This empties the clipboard shared with other programs, whatever put the content there, but
  // only while the control has a window.
  if (Editor() != nullptr) QApplication::clipboard()->clear();
}

void CDovrel30Ctrl::EditDelete() {
  if (CEditEngine* engine = EngineForEdit()) engine->OnKeyDelete();
}

void CDovrel30Ctrl::InsertPageBreaker() {
  if (CEditEngine* engine = EngineForEdit()) engine->InsertRuleLine(6);
}

void CDovrel30Ctrl::SetPadRedraw(bool /*redraw*/) {
  if (CEditorWnd* editor = Editor()) editor->InvalidateAll();
}

bool CDovrel30Ctrl::InsertLine(bool afterCurLine) {
  CEditEngine* engine = EngineForEdit();
  if (engine == nullptr) return false;
  engine->InsertLine(afterCurLine);
  return true;
}

bool CDovrel30Ctrl::DeleteLines(int startLine, int endLine) {
  CEditEngine* engine = Engine();
  return engine != nullptr && engine->DeleteLines(startLine, endLine);
}

// ---- tables ----

bool CDovrel30Ctrl::TableCommandOf(int target, int kind) {
  // Target and kind go to the engine as given; true means that an engine was there to take the
  // command.
  CEditEngine* engine = EngineForEdit();
  if (engine == nullptr) return false;
  engine->TableCommand(target, kind);
  return true;
}

void CDovrel30Ctrl::TableInsert() {
  CEditorWnd* editor = Editor();
  // The engine is tested before the dialog opens, so the user isn't asked for a table that could
  // not be inserted.
  if (editor == nullptr || editor->Engine() == nullptr) return;
  // A drag in progress ends before the dialog takes the mouse.
  editor->EndMouseCapture();
  CInsertTableDlg dialog(editor);
  // Cancelling leaves before the font sync and the insertion, so nothing is added to the document.
  if (dialog.exec() != QDialog::Accepted) return;
  // Tables are always inserted with automatic column widths.
  editor->SyncDefaultFont();
  editor->Engine()->InsertTable(dialog.Columns(), dialog.Rows(), -1, dialog.TableName(), dialog.LayerNumber());
}

bool CDovrel30Ctrl::TableMergeCell() {
  CEditEngine* engine = EngineForEdit();
  if (engine == nullptr) return false;
  engine->MergeCells();
  return true;
}

// ---- document and structure ----

bool CDovrel30Ctrl::SetDocumentMode(short mode) {
  CEditEngine* engine = Engine();
  if (engine == nullptr || mode < 1 || mode > 4) return false;
  // Mode 4 is set only for a document with a fixed header. Otherwise the answer is still true, but
  // the mode stays as it was; false is kept for a missing engine or a mode outside 1 to 4.
  if (mode == 4) {
    const CDocBody* body = engine->GetCurrentDocument();
    if (body == nullptr || !body->HasFixHeader()) return true;
  }
  engine->SetHostDocMode(mode);
  Editor()->InvalidateAll();
  return true;
}

int CDovrel30Ctrl::GetDocumentMode() {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return 1;
  // The numbers are those SetDocumentMode takes. Engine modes other than these three are reported
  // as 1, as is a control without an engine.
  switch (engine->GetDocMode()) {
    case DOCMODE_READONLY: return 2;
    case DOCMODE_CLEAN: return 3;
    case DOCMODE_DESIGN: return 4;
    default: return 1;
  }
}

// Counts the lines of the section that the current element's line belongs to, while GetLineCount
// asks that line's container. Both answer -1 without an engine and 0 when there is no current
// element or it has no line.
int CDovrel30Ctrl::GetBaseLineCount() {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return -1;
  const CFieldElement* element = engine->GetCurrentElement();
  if (element == nullptr || element->GetLine() == nullptr) return 0;
  const CSectionObj* section = element->GetLine()->GetSection();
  return section != nullptr ? section->GetLineCount() : 0;
}

int CDovrel30Ctrl::GetLineCount() {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return -1;
  const CFieldElement* element = engine->GetCurrentElement();
  if (element == nullptr || element->GetLine() == nullptr) return 0;
  const CSectionObj* container = element->GetLine()->GetContainer();
  return container != nullptr ? container->GetLineCount() : 0;
}

void CDovrel30Ctrl::ViewLineIndex() {
  CEditEngine* engine = Engine();
  CDocBody* body = engine != nullptr ? engine->GetCurrentDocument() : nullptr;
  if (body == nullptr) return;
  // A toggle: any value other than 0 becomes 0, and 0 becomes 1.
  body->SetLineNumbersShown(body->GetLineNumbersShown() != 0 ? 0 : 1);
  Editor()->InvalidateAll();
}

int CDovrel30Ctrl::GetCurFieldCharCount() {
  CEditEngine* engine = Engine();
  const CFieldElement* element = engine != nullptr ? engine->GetCurrentElement() : nullptr;
  // -1 stands for no engine or no current element, which keeps it apart from an element of length
  // 0.
  return element != nullptr ? element->GetLength() : -1;
}

bool CDovrel30Ctrl::SelectBaseLineRange(int startIndex, int endIndex) {
  CEditEngine* engine = Engine();
  return engine != nullptr && engine->SelectBaseLineRange(startIndex, endIndex);
}

bool CDovrel30Ctrl::GetCurCursorPos(int* baseLine, int* cell, int* line, int* element, int* charPos,
                                    bool cursorBegin) {
  CEditEngine* engine = Engine();
  CSectionObj* section = engine != nullptr ? engine->GetActiveSection() : nullptr;
  // On false the five outputs keep their old values, so the caller must look at the result before
  // using them.
  if (section == nullptr) return false;
  CCursorPos start;
  CCursorPos end;
  section->GetSelection(start, end);
  // Without a complete selection the caret stands for both ends, and cursorBegin then makes no
  // difference.
  if (!start.IsSet() || !end.IsSet()) {
    engine->GetCaretPos(start);
    end = start;
  }
  const CCursorPos& pos = cursorBegin ? start : end;
  *baseLine = pos.baseline;
  *cell = pos.cellindex;
  *line = pos.line;
  *element = pos.elem;
  *charPos = pos.charpos;
  return true;
}

bool CDovrel30Ctrl::SetSel(int baseLine1, int cell1, int line1, int element1, int charPos1, int baseLine2,
                           int cell2, int line2, int element2, int charPos2) {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return false;
  // Positions that name no line change nothing; the answer is TRUE all the same.
  engine->SetSel(CCursorPos(baseLine1, cell1, line1, element1, charPos1, -1),
                 CCursorPos(baseLine2, cell2, line2, element2, charPos2, -1), false);
  return true;
}

bool CDovrel30Ctrl::FindField(const std::string& findText, short layerNo, short findType, bool fromBegin) {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return false;
  // One number carries two choices: from 9 upwards only locators are searched and 9 is taken off.
  // So 11 searches locators with type 2, while 2 searches with type 2 and no such limit.
  const bool locatorsOnly = findType >= 9;
  return engine->FindField(ToCp936(findText), layerNo, locatorsOnly ? findType - 9 : findType, fromBegin,
                           locatorsOnly);
}

// ---- events ----

void CDovrel30Ctrl::FireControlEvent(int kind) {
  switch (kind) {
    case 0:
      // Set before the event goes out, so a handler that calls back into the control already finds
      // it. The mouse flags below follow the same order.
      keywordSelected_ = 1;
      FireEvent(dovrel::kEventSelectKeyword);
      break;
    case 1: FireEvent(dovrel::kEventClick); break;
    case 2: FireEvent(dovrel::kEventDblClick); break;
    default: break;
  }
}

void CDovrel30Ctrl::FireMouseEvent(int kind, int button, int shift, int x, int y) {
  // Button and shift are narrowed to short for the events, while the coordinates stay int.
  const short b = static_cast<short>(button);
  const short s = static_cast<short>(shift);
  switch (kind) {
    case 0:
      leftButtonDown_ = 1;
      FireEvent(dovrel::kEventMouseDown, b, s, x, y);
      break;
    case 1: FireEvent(dovrel::kEventMouseMove, b, s, x, y); break;
    case 2: FireEvent(dovrel::kEventMouseUp, b, s, x, y); break;
    // A right press raises the same event as the left press of kind 0, and the handler tells them
    // apart by the button argument. The position is also kept as text: x 120 and y 45 give
    // "120|45".
    case 3:
      rightButtonDown_ = 1;
      rightClickPos_ = std::to_string(x) + "|" + std::to_string(y);
      FireEvent(dovrel::kEventMouseDown, b, s, x, y);
      break;
    case 4:
      rightButtonUp_ = 1;
      FireEvent(dovrel::kEventMouseUp, b, s, x, y);
      break;
    default: break;
  }
}

void CDovrel30Ctrl::FireKeyEvent(int kind, short* keyCode, int flags) {
  // Only the low 16 bits of the flags reach the event: 0x00010002 is passed as 2. The key code
  // goes on as the caller's pointer, which must stay valid until FireEvent returns.
  const short shift = static_cast<short>(flags & 0xFFFF);
  if (kind == 0) FireEvent(dovrel::kEventKeyDown, keyCode, shift);
  else if (kind == 1) FireEvent(dovrel::kEventKeyUp, keyCode, shift);
}

}  // namespace structured
