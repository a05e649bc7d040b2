#pragma once
// CPellonOCX: the document-editor control as a component. A host creates it by its class identifier, embeds its
// window and drives it through its dispatch interface (_DPellonOCX); the control tells the host what happens
// through its event interface (_DPellonOCXEvents). Its options side, which the document model reads through
// the view, is CPellonOCX2Ctrl.
//
// The document and the editing view live in the control's window (COFrame): before the window is created, and
// after it is destroyed, every method does nothing and answers its failure value (FALSE, 0, -1 or "").
// Strings cross the interface as UTF-8 and are code-page text inside.

#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "editor/control/PellonOCX2Ctrl.h"
#include "editor/text/ButtonHost.h"
#include "editor/model/SenAttrib.h"
#include "editor/tables/FormulaHost.h"
#include "platform/com/AutomationObject.h"

namespace pellon {

class COFrame;
class CWorkForm;
class CTableView;
class CPellonData;
class CBasicObj;
class CTextTool;
class CTextObj;

class CPellonOCX final : public platform::AutomationControl<CPellonOCX, platform::ISpecifyPropertyPages>,
                         public CPellonOCX2Ctrl,
                         public FormulaHost,
                         public ButtonActionHost {
 public:
  CPellonOCX();
  ~CPellonOCX() override;

  static const platform::DispatchTable<CPellonOCX>& DispatchMap();
  static platform::InterfaceDesc EventInterface();

  platform::HRESULT GetPages(std::vector<platform::CLSID>* pages) override;
  // Every call from the host finds the body text laid out on every page (typing lays out pages outside the
  // window only when they are needed).
  platform::HRESULT Invoke(platform::DISPID id, std::uint16_t flags, const std::vector<platform::Variant>& args,
                           platform::Variant* result, platform::InvokeError* error) override;

  // ---- properties (DISPIDs 1 to 10) ----
  std::string strFtpServer;
  std::string strFtpUserName;
  std::string strFtpPassword;
  bool bShowPrintSettingDlg = false;
  bool bShowBar = false;
  bool bUseInExplorer = false;
  short ContextMenuType = 1;
  bool GetAutoIncreTextFrameHeight() const { return m_bAutoIncreTextFrameHeight; }
  void SetAutoIncreTextFrameHeight(bool grow) { m_bAutoIncreTextFrameHeight = grow; }
  bool bShowWorkFormMenu = true;
  std::string FileNameOfCustomContextMenu;
  void OnFtpSettingsChanged();
  void OnShowBarChanged();

  // ---- document files ----
  bool OnOpenFile(const std::string& name);
  bool OpenFileWithPassword(const std::string& name, const std::string& password);
  bool OnSaveFile(const std::string& name);
  bool OnNewFile();
  std::string GetPathName();
  void SetModifiedFlag(bool modified);
  bool IsModified();
  void SetFileProtectType(short type);
  short GetFileProtectType();
  void OnDocInfo();
  bool IsFileExist(const std::string& path);
  bool DeleteFile(const std::string& path);

  // ---- protection, report results, XML, HTML, plain text and base64 (PellonOCXExchange.cpp) ----
  void OnProtectDocument();
  void OnSetFilePassword();
  // A report-result document from a file (fromFile) or from its text; false when it does not parse.
  bool ReadReportXml(const std::string& source, bool fromFile);
  bool OpenMarletXMLFile(const std::string& fileName) { return ReadReportXml(fileName, true); }
  bool SetReportXML(const std::string& xml) { return ReadReportXml(xml, false); }
  bool SetPellonXML(const std::string& xml);
  std::string GetPellonXML();
  bool SaveToXmlFile(const std::string& fileName);
  std::string GetXmlOfPageText(bool includeEmend);
  bool ExportHtmlFile(const std::string& fileName, const std::string& title);
  std::string GetPellonHtml(const std::string& title);
  std::string GetHtmlString();
  bool ExportTextFile(const std::string& fileName);
  bool SetDocText(const std::string& text);
  std::string GetTextFromFile(const std::string& fileName);
  bool SetBase64FileString(const std::string& text);
  std::string GetBase64FileString();
  bool SetBase64DocString(const std::string& text);
  std::string GetBase64DocString();
  bool Base64ToFile(const std::string& text, const std::string& fileName);
  std::string FileToBase64(const std::string& fileName);

  // ---- document strings ----
  bool SetMimeFileString(const std::string& mime);
  std::string GetMimeFileString();
  platform::Variant GetFileBinary();
  std::string SetFileBinary(const platform::Variant& bytes);
  bool ExportFile(const std::string& name);
  std::string SaveToTempFile(const std::string& name);

  // ---- typing into the body text ----
  void InsertTextAtCurCaret(const std::string& text);
  void InsertTextAtHead(const std::string& text);
  void InsertTextAtTail(const std::string& text);
  void InputReturn();
  std::string GetDocText();
  std::string GetCurWorkFormText();
  bool IsEmptyPageText();
  void ReplacePageText(const std::string& oldText, const std::string& newText, bool matchCase);
  void ReplaceAllText(const std::string& oldText, const std::string& newText, bool matchCase);
  bool InsertPageBreak();
  // Attributes of the selected text (or of the typing attributes without a selection).
  void SetSelFontName(const std::string& name);
  void SetSelFontNum(int size);
  void SetSelBold(bool bold);
  void SetSelItalic(bool italic);
  void SetSelUnderLine(bool underline);
  void SetSelTextColor(int color);
  void SetSelSentenceType(short type);
  void SetSelParagraphLocateType(short type);
  void SetSelAttribute(int code, int number, const std::string& text);
  int GetSelAttribute(int code, int fallback);
  std::string GetSelFontName();
  short GetSelParagraphLocateType();
  // Editing commands and revisions on the body text.
  void OnEditSelectAll();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditClear();
  void ResolveEmend(bool accept, bool all);
  // The view's text tool, made current; null without a view or work form.
  CTextTool* BodyTextTool() const;
  // The same, but null while the document is read-only.
  CTextTool* WritableBodyTextTool() const;

  // ---- work forms ----
  short GetWorkFormCount();
  std::string GetWorkFormName(short index);
  std::string GetCurWorkFormName();
  short GetWorkFormIndex(const std::string& name);
  short GetWorkFormIndexByWorkFormName(const std::string& name);
  bool SetCurWorkForm(const std::string& name);
  bool InsertWorkForm(short index, const std::string& name);
  bool RenameWorkForm(const std::string& oldName, const std::string& newName);
  bool DeleteWorkForm(const std::string& name);
  void OnNewWorkFormAfter();
  void OnCopyWorkForm();
  void OnPasteWorkFormAfter();
  void EmptyWorkForm();

  // ---- named objects of the current work form ----
  void NewImage(int left, int top, int right, int bottom, const std::string& path);
  bool FollowCurObj(bool atCaret);
  void LockSelection(int lock);
  bool SelectObject(const std::string& name);
  std::string GetCurObjName();
  void SetCurObjName(const std::string& name);
  bool DelectObject(const std::string& name);
  bool LockObject(const std::string& name, short lockType);
  bool SetObjectPrint(const std::string& name, bool print);
  int GetBelongPageIndex(const std::string& name);
  bool SetObjectProtectType(const std::string& name, short type);
  short GetObjectProtectType(const std::string& name);
  // The alias list (refilled by GetAllAliasCount and GetAllAlias).
  short GetAllAliasCount();
  std::string GetAliasByIndex(short index);
  std::string GetAllAlias();
  // The first object of that name in page order (nested objects after their owner), with its page index.
  CBasicObj* FindObjByName(const std::string& name, int* pageIndex) const;
  // Text of named text objects and of the page header and footer.
  CTextObj* FindTextObjByName(const std::string& name) const;
  bool InsertTextAtObjEnd(const std::string& name, const std::string& text, bool atHead);
  bool SetTextFrameString(const std::string& name, const std::string& value);
  CTextObj* PageBand(bool header) const;
  void SetPageBand(bool header, const std::string& text, short alignment);
  void DeletePageBand(bool header);
  std::string GetPageBandText(bool header);
  // The first selected object; null without a selection.
  CBasicObj* CurrentObject() const;

  // ---- page setup of the current work form ----
  void SetPageSize(int width, int height);
  void SetPageOrient(bool vertical);
  void SetPageMargin(int left, int top, int right, int bottom);
  int GetPageWidth();
  int GetPageHeight();
  bool GetPageOrient();
  int GetPageMargin(int side);  // 0 left, 1 top, 2 right, 3 bottom
  void SetPageHeadMargin(short distance);
  void SetPageFootMargin(short distance);
  short GetPageHeadMargin();
  short GetPageFootMargin();
  void ShowPagerMargin(bool show);
  void SetShowTotalPageNum(bool show);
  void SetPageNumAtFootBottom(bool atBottom);
  bool IsPageNumAtFootBottom();
  void SetMissiveHeaderHeight(short height);
  short GetMissiveHeaderHeight();
  void SetWatermarkString(const std::string& text);
  void SetWatermarkFontName(const std::string& name);
  std::string GetWatermarkString();
  std::string GetWatermarkFontName();
  void SetWatermarkFontSize(int points);
  int GetWatermarkFontSize();
  void SetWatermarkColor(int color);
  int GetWatermarkColor();
  void SetWatermarkHorDraw(bool horizontal);
  bool IsWatermarkHorDraw();

  // ---- pages and view ----
  short GetPageCount();
  void SetCurPage(int index);
  int GetCurPageIndex();
  void AddNewPage();
  void ShowPageCounter(bool show);
  bool IsShowPageCounter() const { return m_pageCounter != 0; }
  void SetDisplayScale(short scale);
  short GetDisplayScale();
  bool ExportPageImage(const std::string& fileName, short pageIndex, short scale, bool mirror);
  int LogicalToDevice(int value);
  int DeviceToLogical(int value);
  void InvalidateApp();
  void EnableInvalidate(bool enable);

  // ---- printing options ----
  void SetPrintPageOrient(short orient);
  void SetPrintScale(short scale);
  short GetPrintScale() const { return m_printScale; }

  // ---- modes, users, utilities ----
  void SetRunStateFlag(bool run) { SetRunState(run); }
  bool GetRunStateFlag() const { return GetRunState(); }
  void ShowAliasFlag(bool show);
  bool GetShowAliasFlag() const { return GetShowAlias(); }
  std::string GetCurUser();
  void SetCurUser(const std::string& name);
  bool AddUser(const std::string& name);
  void DeleteUser(const std::string& name);
  void SetUseInHisFlag(bool use);
  void SetHisDeleteType(short type);
  short GetHisDeleteType();
  void ShowMenderRemind(bool show) { m_showMenderRemind = show; }
  void SetAppName(const std::string& name);
  std::string GetWindowsTempPath();
  void SetFontStyleText(const std::string& text);

  // ---- revisions and undo ----
  void SetEmendState(bool on);
  bool GetEmendState();
  bool SetEmendStyleValue(const std::string& user, int which, int value);
  int GetEmendStyleValue(const std::string& user, int which);
  void DiscardUndo();
  // Undo and redo in the view; without a view nothing happens.
  void OnEditUndo();
  void OnEditRedo();
  // Whether the view's undo list holds a record; false without a view.
  bool CanEditUndo();
  // Revision times from the host's server (the web function "GetEmendTime"), refreshed every 30 minutes.
  void SetEmendTimeFromServer(bool fromServer);
  bool GetEmendTimeFromServer() const { return m_emendTimeFromServer; }
  double GetRevisionTime() override;

  // ---- network transfers (PellonOCXNet.cpp) ----
  void SetFtpInfo(const std::string& server, const std::string& userName, const std::string& password);
  bool DownloadFile(const std::string& address, const std::string& localFile);
  bool SaveFtpFile(const std::string& remote);
  std::string HttpGet(const std::string& address, const std::string& formData);
  std::string UpLoadHugeString(const std::string& text, const std::string& address);
  std::string UpLoadFile(const std::string& fileName, const std::string& address);
  bool OpenHttpBinaryData(const std::string& address);
  std::string SaveHttpBinaryDataToTempFile(const std::string& address);
  void SetHttpLocationDir(const std::string& folder);
  bool GotoURL(const std::string& address);

  // ---- database import (DatabaseDialogs.cpp) ----
  // Opens the data import dialog for the view (the view's command 33145).
  void OnImportOutData();

  // ---- what formulas and the report fill ask of the host (code-page texts; PellonOCXNet.cpp) ----
  // The report table name and condition the host set (SetReportTable, SetCurReportSQLWhere).
  void SetReportTable(const std::string& table) { m_reportTable = table; }
  std::string GetReportTableName() const override { return m_reportTable; }
  std::string GetCurReportSQLWhere() const override { return m_reportWhere; }
  void SetCurReportSQLWhere(const std::string& condition) override { m_reportWhere = condition; }
  std::string GetHttpLocationDir() const override;
  std::string CheckOutFile(const std::string& table, const std::string& field, const std::string& condition) override;
  std::string HttpGetText(const std::string& address, const std::string& headers) override;

  // ---- the frame's rulers (PellonOCXView.cpp) ----
  // Shows or hides the horizontal or vertical ruler; nothing before the window exists.
  void ShowRuler(bool horizontal, bool show);
  bool IsRulerShown(bool horizontal) const;

  // ---- what push buttons on pages ask of the control (PellonOCXButtons.cpp) ----
  void FireOButtonClick(const std::string& buttonName) override;
  // Runs the command once the button's macro has finished: the top window's commands close the window that
  // holds the control; the others go to the frame (the view first); opening a document takes the path handed
  // over by SetPathToOpen.
  void PostCommand(Target target, int command) override;
  void ActivateSheet(const std::string& workFormName) override;
  void ScrollView(int scrollCode) override;
  void SetPathToOpen(const std::string& path) override { m_pathToOpen = path; }

  // ---- the web-function protocol ----
  void SetWebFunReturnValue(const std::string& value);
  std::string FireWebFunction(const std::string& name, const std::string& input, const std::string& output) override;
  void FireClickMacro(const std::string& macro) override;
  std::string FireUpdateDBValue(const std::string& name, const std::string& value) override;
  void FireCellEvent(int eventId, const std::string& cellVar, const std::string& value) override;
  void FireCheckRadioCellEvent(int eventId, const std::string& tableName, const std::string& cellVar,
                               const std::string& group, const std::string& value, int row, int column) override;

  // ---- tables, cells and charts (PellonOCXTables.cpp) ----
  void OnInsertTable();
  // A table of rows x columns at (left, top); its name ("Tab%d" without one), or "" for no rows or columns, or
  // for more cells than kMaxCreatedTableCells.
  static constexpr int kMaxCreatedTableCells = 100000;
  std::string CreateTableFrame(short rows, short columns, short rowHeight, short columnWidth, int left, int top);
  void SetTableRowHeight(const std::string& tableName, short row, int height);
  void SetTableColWidth(const std::string& tableName, short column, int width);
  bool InsertTableRow(const std::string& tableName, short index, bool after);
  bool InsertTableCol(const std::string& tableName, short index, bool after);
  bool SetTableFrameOutLookStyle(const std::string& tableName, short style);
  void SetFieldValue(const std::string& name, const std::string& value);
  void SetCellString(const std::string& variable, const std::string& text);
  void SetCellDouble(const std::string& variable, double value);
  void SetCellImage(const std::string& variable, const std::string& imageFile, short style);
  void DeleteAllCellVar();
  bool SetTableCellType(const std::string& variable, short type);
  bool SetCurCellType(short type);
  void SetCellRadioValue(const std::string& variable, const std::string& value);
  std::string GetCellRadioValueOfGroupID(const std::string& group);
  void SetSelCellSameGroup();
  bool SetTableCellFormula(const std::string& tableName, short row, short column, const std::string& formula);
  short GetHorMergeCellNum(const std::string& tableName, short row, short column);
  short GetVerMergeCellNum(const std::string& tableName, short row, short column);
  void SetCellSubReportEnd(bool end);
  void SetTrueDataMapXml(const std::string& cellName, const std::string& mapXml, const std::string& showName,
                         const std::string& trueName);
  void OnSetSelCellLine(int lineType);
  bool CreateChart(double left, double top, const std::string& name, const std::string& values, short columns,
                   const std::string& title, short type, const std::string& sampleText);
  bool SetChartType(const std::string& chartName, short type);
  // Tables by name, cells by position, by variable name (empty: the current cell) and the current cell.
  class CTableFrame* FindTableByName(const std::string& name) const;
  class CTableCell* FindTableCell(const std::string& table, short row, short column) const;
  CTableCell* FindCellByVar(const std::string& variable) const;
  CTableCell* FindCellByVarOrCurrent(const std::string& variable) const;
  CTableCell* CurrentTableCell() const;
  void RepaintObject(CBasicObj* object) const;
  void PassFieldValue(const std::string& name, const std::string& value, bool markModified);

  // ---- the editing view (PellonOCXView.cpp) ----
  void FireChangeWorkForm(const std::string& name);
  // EventMenuSelchanged: a host menu item was chosen (its text and its stored value, code-page text).
  void FireMenuSelchanged(const std::string& item, const std::string& command);
  void SetSelObjState(bool on);
  void OnCopyAllPage();
  void OnInsertPen();
  void OnInsertPolyPen();
  std::string GetSelectedText();
  // ---- printing (PellonOCXPrinting.cpp) ----
  // Printing: with the print dialog, straight to the chosen (or default) printer, or the preview window. Each
  // first takes the paper, the scale and, with bShowPrintSettingDlg, the print parameters; a cancelled dialog
  // prints nothing.
  void OnPrint();
  void OnDirectPrint();
  void OnPrintPreview();
  // The editor's own print and preview commands run these.
  void PrintFromCommand() override { OnPrint(); }
  bool PreviewFromCommand() override {
    OnPrintPreview();
    return true;
  }
  // The printer setup: the print dialog for choosing the printer, its paper and orientation only.
  void OnPrintSetup();
  void SetUseDefaultPrintSetup(bool on) { m_useDefaultPrintSetup = on ? 1 : 0; }
  bool GetUseDefaultPrintSetup() const { return m_useDefaultPrintSetup != 0; }
  // The paper, scale and print-parameter steps before a job or preview; false when a dialog was cancelled.
  bool PreparePrinting();
  // Prints the current work form on the given printer (after PreparePrinting); a file printer's output goes
  // through a temporary file (PostScript for a name ending in ".ps"). False when nothing was printed.
  bool PrintOn(QPrinter& printer);
  // Points a printer at the chosen (or default) printer; with no printer installed at all, at a PDF file
  // (Qt's PDF output) that the print dialog shows and lets the user move. False when neither is possible.
  static bool PrepareOutput(QPrinter& printer);
  // The PDF file printing goes to when no printer is installed.
  static QString PdfOutputFile();
  std::string GetAllPrinterName();
  bool SelectPrinter(const std::string& name);
  std::string GetDefaultPrinterName();

  // The typing attributes of the text InsertTextAtHead and InsertTextAtTail insert (SetCur... methods); the
  // text model's defaults at first. Never stored with the document.
  SenAttrib m_curSenAttrib;
  struct CurRowAttrib {
    int LineSpace = 20, Alignment = 3, VerAlignment = 2, FirstLineIndent = 0;
    bool set = false;  // until the host sets them, inserted text keeps the paragraph it joins as it is
  } m_curRowAttrib;

  // The host's field-value cache (code-page keys and values, PellonOCXFields.cpp); never stored with the document.
  std::map<std::string, std::string> fieldValueCache;

  // The frame, the view and the current work form; null before the window exists. Taking the view makes it
  // the process's active view, so the model's calls reach this control's document.
  COFrame* Frame() const;
  CTableView* View() const;
  CWorkForm* WorkForm() const;
  CPellonData* Document() const;

 protected:
  QWidget* OnCreateWindow(QWidget* parent) override;

 private:
  void ConnectFrame(COFrame* frame);
  void OnRightButtonDown();
  void OnKeyDown(short key, short flags, bool ctrl);
  // Fires the font name and size at the selection to the host and shows them in the format bar.
  void OnSelFontChanged();
  void Repaint() const;
  void FetchServerTime();
  // Types the text as the keyboard would, with the given character attributes when there are.
  void TypeIntoBody(CTextTool* tool, const std::string& utf8, const SenAttrib* attrib = nullptr);
  void TypeWithCurAttributes(CTextTool* tool, const std::string& text);
  // The whole document in the XML form (code page 936).
  std::string DocumentXmlText() const;
  // Reads an XML document (the text, or the file at path when one is given) in place of the shown one: the frame
  // starts a new document only once the text is known to be well formed, so that a damaged text leaves the shown
  // document as it was.
  bool ReadDocumentXmlInto(COFrame* frame, const std::string& ansiText, const std::string& path);
  // Types a text file (UTF-16 with its mark, UTF-8 or code-page text) into a new document; false, with the shown
  // document left as it was, when the file cannot be read.
  bool ImportTextFile(const std::string& path);
  // Lays the current work form's pages out again after a page-setup change, reapplies the zoom, repaints.
  void RelayoutPages();

  short m_printScale = 100;
  int m_useDefaultPrintSetup = 0;
  int m_pageCounter = 1;
  std::vector<std::string> m_aliases;  // code-page text
  bool m_emendTimeFromServer = false;
  std::string m_reportTable;  // code page 936
  std::string m_pathToOpen;   // handed over by a button's open action; used once
  std::string m_reportWhere;
  double m_serverTime = 0;        // the last time the server gave (an OLE date), 0 until one came
  long long m_serverTick = 0;     // the monotonic second at which it came
  std::unique_ptr<QTimer> m_revisionTimer;
};

// The module's shared state (one per loaded library, shared by every control of the process).
struct PellonModuleState {
  std::string webFunReturnValue;
  std::string appName;
  std::string lastError;
  std::string ftpServer, ftpUserName, ftpPassword;  // the password never goes into a text or a log
  std::string httpLocationDir;
  std::string fontStyleText;
  int hospitalMode = 1;
  int printOrientation = -1;
};
PellonModuleState& ModuleState();
// The title of the control's message boxes: the application name the host set, else the module's own name.
QString ModuleMessageTitle();
// The module's start (the library loaded) takes back the printer chosen last time from the profile section
// "PrinterConfig"; its end (the library unloaded) writes the chosen printer there.
void ControlModuleStart();
void ControlModuleEnd();

}  // namespace pellon
