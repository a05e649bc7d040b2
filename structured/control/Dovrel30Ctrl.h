#pragma once
// CDovrel30Ctrl: the structured-record editor control. Its window is the frame holding the input window; its
// methods reach the editing engine through that window, and the window's mouse and key input comes back as
// the control's events and polling flags.

#include <QTimer>
#include <string>

#include "platform/com/AutomationObject.h"
#include "structured/control/EditorWnd.h"

namespace structured {

class CMainFrame;
class CEditEngine;

class CDovrel30Ctrl : public platform::AutomationControl<CDovrel30Ctrl>, public IEditorEvents {
 public:
  CDovrel30Ctrl();

  static const platform::DispatchTable<CDovrel30Ctrl>& DispatchMap();
  static platform::InterfaceDesc EventInterface();

  // ---- files ----
  bool FileNew();
  bool FileOpen(const std::string& file, short reserved);
  bool FileSaveAs(const std::string& file, short fileType, short reserved);
  bool FileSave();
  std::string GetFileName();
  // The contents of a file merged in at the caret like a paste; true.
  bool FileInsert(const std::string& file, short reserved);
  // 0 the print dialog, 1 the selection's lines, 2 the line-range dialog and its lines, 3 every page quietly.
  bool Print(short printType);

  // ---- editing ----
  void EditUnDo();
  void EditReDo();
  void EditCut();
  bool EditCopy();
  bool EditPaste();
  void EditSelectAll();
  bool EditCanUnDo();
  bool EditCanReDo();
  bool EditCanCopy();
  bool EditCanPaste();
  void CleanUndoBuffer();
  void CleanClipboard();
  void EditDelete();
  // Removes the unfilled input prompts and hyperlink elements of the edited area; true.
  // Joins the lines of every marked paragraph of the edited area; true.
  bool EditAutoRange();
  bool EditClearUnuseField();
  // Strips the syntax marks of the edited area (not undoable); true.
  bool EditClearSymtax();
  // The keyword list; the chosen keyword's text goes in at the caret. True.
  bool EditQueryKeyword();
  // Shows or hides the format tool bar.
  void ViewToolbar();
  void InsertPageBreaker();
  void SetPadRedraw(bool redraw);
  bool InsertLine(bool afterCurLine);
  bool DeleteLines(int startLine, int endLine);

  // ---- character and paragraph formats ----
  bool FontBold();
  bool FontItalic();
  bool FontUnderline();
  bool FontSubscript();
  bool FontSuperscript();
  bool LineSpaceSingle();
  bool LineSpaceOnehalf();
  void LineAlignLeft();
  void LineAlignCenter();
  void LineAlignRight();
  void ParagraphBegin();
  void ParagraphEnd();
  bool EditLineReadOnly();
  // The paragraph dialog on the caret's paragraph; on OK its four settings are applied in turn.
  void ParagraphFormat();
  // The header/footer dialog on the document's start page number and first-page header flag.
  void FileSetPageNumber();
  // The find, replace, page-setup and picture dialogs (Dovrel30Dlgs.cpp).
  void EditFind();
  void EditReplace();
  bool PageSetup();
  bool EditImage();
  bool EditLineEditMode();
  // One format record (face: code-page text, for mask 1) to the selection or at the caret.
  bool ApplyCharFormat(unsigned mask, int value, const std::string& face = {});
  bool ApplyParagraphFormat(unsigned mask, int value);

  // ---- tables ----
  bool TableCommandOf(int target, int kind);
  void TableInsert();
  bool TableMergeCell();

  // ---- document and structure ----
  bool SetDocumentMode(short mode);
  int GetDocumentMode();
  int GetBaseLineCount();
  int GetLineCount();
  int GetCurFieldCharCount();
  void ViewLineIndex();
  // The frame keeps no status bar: showing or hiding it changes nothing.
  void ViewStatusbar() {}
  bool SelectBaseLineRange(int startIndex, int endIndex);
  bool GetCurCursorPos(int* baseLine, int* cell, int* line, int* element, int* charPos, bool cursorBegin);
  bool SetSel(int baseLine1, int cell1, int line1, int element1, int charPos1, int baseLine2, int cell2, int line2,
              int element2, int charPos2);
  bool FindField(const std::string& findText, short layerNo, short findType, bool fromBegin);

  // ---- addressed elements, micro fields and revisions ----
  bool InsertField(const std::string& name, const std::string& content, short layerNo, short fieldType,
                   short position);
  std::string GetFieldText(int baseLine, int cell, int line, int element, bool selected);
  bool SetFieldText(int baseLine, int cell, int line, int element, const std::string& text);
  bool ReplaceFieldText(int baseLine, int cell, int line, int element, const std::string& oldText,
                        const std::string& newText);
  bool SetMicroField(const std::string& name, const std::string& value);
  bool UpdateMicroField(bool onlyCanEdit);
  int SetRevisalInfo(int revisionId, short authorization, const std::string& userName, const std::string& userCode,
                     const std::string& extent);
  void ShowRevisionHistory();
  int GetObjectCount(int baseLine, int cell, int line, int type);
  // 0 baseline, 1 line, 2 element, 3 cell index of the caret; -1 for other types.
  int GetCurObjectIndex(int type);

  // ---- numbered commands ----
  bool UniversalBoolFunction(const std::string& param1, const std::string& param2, int command, int param);
  std::string UniversalStringFunction(const std::string& p1, const std::string& p2, const std::string& p3,
                                      const std::string& p4, const std::string& p5, const std::string& p6);

  // ---- events (IEditorEvents) ----
  void FireControlEvent(int kind) override;
  void FireMouseEvent(int kind, int button, int shift, int x, int y) override;
  void FireKeyEvent(int kind, short* keyCode, int flags) override;

  // The frame and its input window; null before the control's window exists.
  CMainFrame* Frame() const;
  CEditorWnd* Editor() const;
  CEditEngine* Engine() const;

 protected:
  QWidget* OnCreateWindow(QWidget* parent) override;
  void OnDestroyWindow() override;

 private:
  // The input window ready for an edit: default font synchronised; null without a frame.
  CEditEngine* EngineForEdit() const;
  bool EditorCommand(int command, const std::string& s1, const std::string& s2, int n, bool& answer);
  static bool TakeFlag(int& flag);
  // The document settings of the numbered commands (shading, double face, header style, binding line, ...).
  bool BodySetting(int command, int n, bool& answer);
  // Numbered command 9: a size by its Chinese name, as the window's default (n -1) or on the text.
  bool ApplySizeName(const std::string& name, int n);
  static std::string ToCp936(const std::string& utf8);

  // The 200 ms idle tick that keeps the tool bar's boxes and check marks current.
  QTimer idleTimer_;
  int hostFlag_ = 0;
  int modeValue_ = 0;
  int keywordSelected_ = 0;
  int rightButtonDown_ = 0;
  std::string rightClickPos_;
  int leftButtonDown_ = 0;
  int rightButtonUp_ = 0;
};

}  // namespace structured
