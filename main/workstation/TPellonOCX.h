/*
 * Gives a late-bound document-editor control a typed C++ surface, so callers pass texts, numbers
 * and flags instead of identifiers and variants. Two enums hold the numeric contract: one for
 * members to call, one for events to listen to. The private helpers pass each call to Invoke and
 * differ in how they convert the variant that comes back. Event members take a std::function, and
 * the factory at the end offers the same class to code that works through DocumentEditor.
 */
#pragma once
// TPellonOCX: the workstation's host of the document-editor control. It creates the control by its class
// identifier inside itself (a ControlContainer), and offers the members the workstation uses as typed calls,
// each one late-bound call by DISPID. Calls made while no control exists do nothing and answer FALSE, 0 or an
// empty text, as the control does without a document view.
//
//   TPellonOCX memo(form);
//   memo.SetContextMenuType(0);
//   memo.OnEventBeforeShowContextMenu([&] { menu.popup(QCursor::pos()); });
//   memo.SetMimeFileString(record.mime);
//
// To let the forms' DocumentEditor objects use it, install the factory once at start-up:
//   velmora::SetEditorControlFactory(velmora::PellonEditorControlFactory());

#include <QString>
#include <functional>
#include <vector>

#include "main/workstation/DocumentEditor.h"
#include "platform/com/ControlContainer.h"

namespace velmora {

// Several answers are ambiguous by design: FALSE, 0 or an empty text can come from the control or
// from there being no control. Code that acts on such an answer should ask Created() first.
class TPellonOCX : public platform::ControlContainer {
 public:
  // The control's class and its ProgID; the control data version and event count of the wrapper.
  static constexpr platform::CLSID kClsid = platform::MakeGuid("{9F96D39A-372E-46FE-AEE7-2A6BFE8F6483}");
  static constexpr const char* kProgId = "PELLONOCX.PellonOCX";
  static constexpr int kControlDataVersion = 401;
  // This is larger than the eight identifiers EventId names, so it is not the size of that enum
  // and cannot serve as a bound for looping over it.
  static constexpr int kEventCount = 26;

  // Dispatch identifiers of the members the workstation calls.
  enum Dispid : int {
    // The numbers must match the control's own. A wrong one still compiles and would reach another
    // member or none, so never renumber or sort them to look tidy. The three properties have one
    // identifier each for reading and writing, because COM tells the two apart by a call flag, not
    // by the number.
    kbShowBar = 5,
    kContextMenuType = 7,
    kbShowWorkFormMenu = 9,
    kSetMimeFileString = 440,
    kGetMimeFileString = 441,
    kOnNewFile = 65,
    kOpenDocFile = 429,
    kOnSaveFile = 12,
    kSetFileProtectType = 64,
    kDiscardUndo = 281,
    kGetDocText = 432,
    kReplaceAllText = 575,
    kReplacePageText = 284,
    kInsertTextAtCurCaret = 210,
    kInsertTextAtHead = 59,
    // Tail is 58 and head is 59, the reverse of the order in which the two are declared here.
    kInsertTextAtTail = 58,
    kInputReturn = 60,
    kInsertTextAtObjTail = 427,
    kSetTextFrameString = 409,
    // Setter and getter numbers follow no fixed pattern. The emend state is set by 304 and read by
    // 305, while the current user is set by 301 and read by 300, so neither can be derived from
    // the other.
    kSetEmendState = 304,
    kGetEmendState = 305,
    kSetCurUser = 301,
    kGetCurUser = 300,
    kSetInsertEmendColor = 328,
    kSetDeleteEmendColor = 330,
    kAcceptEmend = 309,
    kAcceptAllEmend = 310,
    kRefuseEmend = 311,
    kRefuseAllEmend = 312,
    kGetCurWorkFormName = 396,
    kRenameWorkForm = 278,
    kDeleteWorkForm = 280,
    kOnNewWorkFormAfter = 82,
    kOnCopyWorkForm = 83,
    kOnPasteWorkFormAfter = 86,
    kNewImage = 53,
    kSetCurObjName = 294,
    kGetCurObjName = 295,
    kSelectObject = 298,
    kDelectObject = 563,
    kLockObject = 372,
    kSetObjectTop = 415,
    kSetObjectHeight = 417,
    kFollowCurObj = 428,
    kOnLockSelObj = 125,
    kOnAbsoluteLockSelObj = 126,
    kOnOpenObjProDlg = 249,
    kOnLayoutLeft = 223,
    kOnLayoutHorCenter = 221,
    kOnLayoutRight = 225,
    kOnObjectMoveToBottomLayer = 245,
    kOnBelowText = 370,
    kOnMacroRange = 272,
    kOnInsertTextFrame = 113,
    kOnInsertRectangle = 101,
    kOnInsertConLine = 97,
    kOnInsertImage = 118,
    kOnInsertCircleSeal = 116,
    kOnInsertPageHead = 92,
    kOnInsertPageFoot = 91,
    kOnInsertPageNum = 93,
    kOnInsertDateString = 95,
    kSetPageHeader = 26,
    kSetPageFooter = 27,
    kGetPageFooter = 31,
    kOnInsertTable = 114,
    kOnInsertTableRowBefor = 138,
    kOnInsertTableRowAfter = 139,
    kOnInsertTableColBefore = 140,
    kOnInsertTableColAfter = 141,
    kOnDelCurTableRow = 142,
    kOnDelCurTableCol = 143,
    kOnUniteTableCell = 132,
    kOnSplitTableCell = 133,
    kOnHorDivideTable = 134,
    kOnVerDivideTable = 135,
    kOnHorMergeTable = 136,
    kOnVerMergeTable = 137,
    kOnSameAllTableRowHeight = 144,
    kOnSameAllTableColWidth = 145,
    kOnTableOutlook = 146,
    kOnInputTableFormula = 130,
    kOnImportOutData = 131,
    kSetSelCellLock = 338,
    kSetSelFontName = 177,
    kSetSelFontNum = 178,
    kSetSelBold = 179,
    kSetSelItalic = 180,
    kSetSelUnderLine = 181,
    kSetSelTextColor = 182,
    kSetSelParagraphLocateType = 194,
    kSetSelSentenceType = 203,
    kOnFontSetting = 122,
    kOnParagraphSetting = 123,
    kSetFontStyleText = 297,
    // The edit commands are not numbered in the order listed: undo 68, redo 69, paste 70, cut 71,
    // copy 72, select all 73, clear 74, find 75.
    kOnEditUndo = 68,
    kOnEditRedo = 69,
    kOnEditCut = 71,
    kOnEditCopy = 72,
    kOnEditPaste = 70,
    kOnEditClear = 74,
    kOnEditSelectAll = 73,
    kOnEditFind = 75,
    kSetDisplayScale = 56,
    kShowHorRuler = 147,
    kShowVerRuler = 148,
    kEnableInvalidate = 63,
    kGetPageCount = 430,
    kExportPageImage = 283,
    kOnPageSetting = 66,
    kOnPrintSetup = 189,
    kOnPrint = 152,
    kOnPrintPreview = 151,
    kSetAppName = 397,
  };
  // Events are numbered apart from the members above, and the values overlap: 7 is both
  // kEventBeforeOpenFile and kContextMenuType, 9 both kEventBeforeSaveFile and kbShowWorkFormMenu.
  // Both enums convert silently to int, which is what Invoke takes, so the compiler does not
  // notice when one is used for the other.
  enum EventId : int {
    kEventLButtonDown = 1,
    kEventBeforeOpenFile = 7,
    kEventAfterOpenFile = 8,
    kEventBeforeSaveFile = 9,
    kEventAfterSaveFile = 10,
    kEventKeyDown = 15,
    kEventCtrlKeyDown = 16,
    kEventBeforeShowContextMenu = 17,
  };

  // Creates the control at once; Created() tells whether that worked (LastError() says why not).
  explicit TPellonOCX(QWidget* parent = nullptr);
  // Asks the base class at each call instead of remembering how construction went. It is the way
  // to tell a missing control from a real negative answer.
  bool Created() const { return HasControl(); }

  // ---- properties ----
  short GetContextMenuType() const;
  void SetContextMenuType(short type);
  bool GetbShowBar() const;
  void SetbShowBar(bool show);
  bool GetbShowWorkFormMenu() const;
  void SetbShowWorkFormMenu(bool show);

  // ---- events (a second handler replaces the first) ----
  void OnEventBeforeShowContextMenu(std::function<void()> handler);
  // The handler gets no position or button. One that needs the place of the click has to ask for
  // it, as the usage example does with QCursor::pos().
  void OnEventLButtonDown(std::function<void()> handler);
  // The handler returns nothing, so it can prepare for the save but has no return value with which
  // to refuse it.
  void OnEventBeforeSaveFile(std::function<void()> handler);
  // KeyCode is the virtual-key code, Flags the key message's flag word.
  void OnEventKeyDown(std::function<void(short keyCode, short flags)> handler);

  // ---- methods ----
  bool SetMimeFileString(const QString& strMime);
  // Without a control the answer is an empty text. Check Created() before storing the result, or
  // an existing record could be overwritten with nothing.
  QString GetMimeFileString();
  bool OnNewFile();
  // Marked nodiscard, like OnSaveFile and ExportPageImage, so the compiler warns when a caller
  // ignores a failed file operation. The other members that answer bool carry no such mark.
  [[nodiscard]] bool OpenDocFile(const QString& strFileName);
  [[nodiscard]] bool OnSaveFile(const QString& strFileName);
  void SetFileProtectType(short nType);
  void DiscardUndo();
  QString GetDocText();
  // Old and new text have the same type, so swapping them compiles without complaint; the old text
  // comes first.
  void ReplaceAllText(const QString& strOld, const QString& strNew, bool bCase);
  void ReplacePageText(const QString& strOld, const QString& strNew, bool bCase);
  void InsertTextAtCurCaret(const QString& strText);
  void InsertTextAtHead(const QString& strText);
  void InsertTextAtTail(const QString& strText);
  void InputReturn();
  bool InsertTextAtObjTail(const QString& strObjName, const QString& strText);
  bool SetTextFrameString(const QString& strObjName, const QString& strValue);
  void SetEmendState(bool bEmend);
  bool GetEmendState();
  void SetCurUser(const QString& strName);
  QString GetCurUser();
  bool SetInsertEmendColor(const QString& strUser, int clr);
  bool SetDeleteEmendColor(const QString& strUser, int clr);
  void AcceptEmend();
  void AcceptAllEmend();
  void RefuseEmend();
  void RefuseAllEmend();
  QString GetCurWorkFormName();
  bool RenameWorkForm(const QString& strOldName, const QString& strNewName);
  bool DeleteWorkForm(const QString& strName);
  void OnNewWorkFormAfter();
  void OnCopyWorkForm();
  void OnPasteWorkFormAfter();
  void NewImage(int nLeft, int nTop, int nRight, int nBottom, const QString& strImagePathName);
  void SetCurObjName(const QString& strName);
  QString GetCurObjName();
  bool SelectObject(const QString& strName);
  bool DelectObject(const QString& strObjName);
  bool LockObject(const QString& strObjName, short nLockType);
  bool SetObjectTop(const QString& strObjName, int nTop);
  bool SetObjectHeight(const QString& strObjName, int nHeight);
  bool FollowCurObj(bool bAtCurCaretPos);
  // From here the layout and layer commands take no object name, unlike SetObjectTop and
  // SetObjectHeight, which are told the object they act on.
  void OnLockSelObj();
  void OnAbsoluteLockSelObj();
  void OnOpenObjProDlg();
  void OnLayoutLeft();
  void OnLayoutHorCenter();
  void OnLayoutRight();
  void OnObjectMoveToBottomLayer();
  void OnBelowText();
  void OnMacroRange();
  void OnInsertTextFrame();
  void OnInsertRectangle();
  void OnInsertConLine();
  void OnInsertImage();
  void OnInsertCircleSeal();
  void OnInsertPageHead();
  void OnInsertPageFoot();
  void OnInsertPageNum();
  void OnInsertDateString();
  void SetPageHeader(const QString& strText, short nAlign);
  void SetPageFooter(const QString& strText, short nAlign);
  QString GetPageFooter();
  void OnInsertTable();
  void OnInsertTableRowBefor();
  void OnInsertTableRowAfter();
  void OnInsertTableColBefore();
  void OnInsertTableColAfter();
  void OnDelCurTableRow();
  void OnDelCurTableCol();
  void OnUniteTableCell();
  void OnSplitTableCell();
  void OnHorDivideTable();
  void OnVerDivideTable();
  void OnHorMergeTable();
  void OnVerMergeTable();
  void OnSameAllTableRowHeight();
  void OnSameAllTableColWidth();
  void OnTableOutlook();
  void OnInputTableFormula();
  void OnImportOutData();
  void SetSelCellLock(bool bLock);
  void SetSelFontName(const QString& strFontName);
  void SetSelFontNum(int nFontNum);
  void SetSelBold(bool bBold);
  void SetSelItalic(bool bItalic);
  void SetSelUnderLine(bool bUnderLine);
  void SetSelTextColor(int bColor);
  void SetSelParagraphLocateType(short nType);
  void SetSelSentenceType(short nType);
  void OnFontSetting();
  void OnParagraphSetting();
  void SetFontStyleText(const QString& strText);
  void OnEditUndo();
  void OnEditRedo();
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnEditClear();
  void OnEditSelectAll();
  void OnEditFind();
  void SetDisplayScale(short nScale);
  void ShowHorRuler(bool bShow);
  void ShowVerRuler(bool bShow);
  void EnableInvalidate();
  // Limited to the range of a short, at most 32767. A missing control gives 0, so a loop over the
  // pages then simply does not run.
  short GetPageCount();
  [[nodiscard]] bool ExportPageImage(const QString& strFileName, short nPageIndex, short nScale, bool bMirror);
  void OnPageSetting();
  void OnPrintSetup();
  void OnPrint();
  void OnPrintPreview();
  void SetAppName(const QString& strName);

 private:
  // Const so that the const property getters can use it. That covers the C++ object alone: the
  // control's document can still change through a const call, as Void shows.
  platform::Variant Invoke(int id, const std::vector<platform::Variant>& args) const;
  // Drops the returned variant, so members built on it give the caller no sign of whether the
  // control acted.
  void Void(int id, const std::vector<platform::Variant>& args = {}) const { Invoke(id, args); }
  // Turns whatever came back into a bool, which merges a refusal by the control with the absence
  // of a control.
  bool Bool(int id, const std::vector<platform::Variant>& args = {}) const { return Invoke(id, args).ToBool(); }
  short Short(int id, const std::vector<platform::Variant>& args = {}) const { return Invoke(id, args).ToI2(); }
  QString Text(int id, const std::vector<platform::Variant>& args = {}) const {
    return Invoke(id, args).ToQString();
  }
  // Lets a call list its texts in braces, for example {Arg(strOldName), Arg(strNewName)}, in place
  // of spelled-out variants.
  static platform::Variant Arg(const QString& text) { return platform::Variant(text); }
};

// A factory for DocumentEditor that hosts a TPellonOCX filling each editor area.
EditorControlFactory PellonEditorControlFactory();

}  // namespace velmora
