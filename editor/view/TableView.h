#pragma once
// CTableView: the editing view of the document editor, as far as the document model reaches it.
//
// The model asks the view for coordinates (0.1 mm <-> device pixels at the zoom and resolution, the origins of
// the pages and of the scrolled drawing area), for repaints (collected here as window rectangles until the
// view's window paints them), for the current work form and page, the selection, the current tool and the undo
// manager. A view without a live window (m_initialised false) takes no repaint requests.
//
// Coordinates: a page's rectangle is its place in the view in device pixels; the drawing origin (m_origin) is
// added to page positions to give window pixels and follows the scroll position.

#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/model/EditView.h"
#include "editor/model/Types.h"
#include "editor/tables/TableRowCopies.h"
#include "editor/model/UndoManager.h"
#include "platform/gdi/FeedbackOverlay.h"

class QWidget;

namespace pellon {

class CDrawTool;
class CControlOptions;
class CTextTool;
class CSentence;
class CEmendDlg;
class CTopCellTip;

class CTableView : public CEditView {
 public:
  explicit CTableView(CPellonData* document = nullptr, CControlOptions* control = nullptr);
  virtual ~CTableView();
  CTableView(const CTableView&) = delete;
  CTableView& operator=(const CTableView&) = delete;

  virtual CPellonData* GetDocument() const { return m_document; }
  void SetDocument(CPellonData* document) { m_document = document; }
  // The control that hosts the view; null when the view stands alone.
  CControlOptions* GetOcxCtrl() const { return m_control; }
  void SetOcxCtrl(CControlOptions* control) { m_control = control; }

  // ---- coordinates ----
  // (the conversions between 0.1 mm and device pixels: CEditView)
  // Adds the drawing origin (the page area's offsets, following the scroll position).
  void OriginToViewPt(CPoint& point) const;
  void OffsetRectByOrigin(CRect& rect) const;
  // Whether a placed page reaches into the client area.
  bool IsPageInWindow(const CTablePage* page) const;
  // Lays out the body text that typing left waiting on pages outside the window.
  void EnsureBodyLaidOut();
  // Before the document is stored: the cell being edited ends its editing (a typed formula or number format
  // takes its text over, as when the person leaves the cell), and waiting body text is laid out.
  void PrepareForStoring();
  // The same for the pages in the window and those before them (what painting needs); later pages go on
  // waiting until they come into the window or are counted, printed or stored.
  void EnsureWindowBodyLaidOut();
  // Shifts page coordinates (pixels) by the origin of the page in the view (the current page when null).
  void PageToViewPt(CPoint& point, CTablePage* page) const;
  void PageToViewRect(CRect& rect, CTablePage* page) const;

  // ---- repainting ----
  // Asks the object to repaint itself (its Invalidate) when the window is live.
  void InvalidateObj(CBasicObj* object, bool withMarks);
  // Repaints a rectangle of the current page given in 0.1 mm.
  void InvalidateDocRect(CRect rect);
  // Marks a window rectangle (pixels) for repainting.
  void InvalidateWindowRect(const CRect& rect, bool erase);
  // The window rectangles asked for since the last ClearPendingRepaints (what the window paints next).
  const std::vector<CRect>& PendingRepaints() const { return m_pendingRepaints; }
  void ClearPendingRepaints();
  // The client area of the window in pixels.
  CRect GetClientRectPixels() const { return CRect(0, 0, m_clientSize.cx, m_clientSize.cy); }
  void SetClientSize(CSize size) { m_clientSize = size; }
  // Inverted feedback (handles, drag outlines) drawn outside painting; the window paints it last.
  platform::FeedbackOverlay& Overlay() { return m_overlay; }

  // ---- pages ----
  // Makes a page current; mode 1 also scrolls it into view. Null or the current page is ignored.
  void SetCurPage(CTablePage* page, int mode);
  void SetCurPageByIndex(int index, int mode);
  CTablePage* GetCurPage() const { return m_curPage; }
  CWorkForm* GetCurWorkForm() const { return m_curWorkForm; }
  void SetCurWorkForm(CWorkForm* form);
  // Lets go of what belonged to the document shown until now, before another takes its place (the caller has
  // taken its work form away): the scroll position and drawing origin, the caret, the selection, the text tool's
  // caret, selection and typing attributes, a lead byte waiting for its trail byte, a drag in progress. The next
  // document is shown from its head, as in a window just opened.
  void ForgetDocumentState();
  bool IsPageShown(const CTablePage* page) const;
  void ForgetShownPage(const CTablePage* page);
  // Appends a new empty page to the current work form (the body text then flows into it).
  CTablePage* AppendPage();
  // The page layout after a change of pages, page size or zoom: LayoutPages arranges the pages in a grid of
  // columns and rows and places the arrangement in the client area (centred when it fits, else kept in sight of
  // the current page), then runs PlacePages (every page gets its rectangle in the grid, relative to the drawing
  // origin) and UpdateScrollSizes (the scroll ranges and positions). Relayout is the same.
  void LayoutPages(bool allowScroll = false);
  void PlacePages();
  void UpdateScrollSizes();
  void Relayout();
  // 0 adds a step, 1 sets the percentage, 2 fits the page width, 3 the page height, 4 the whole page, 5 two
  // pages side by side, 6 several pages across (a value of 0 picks five).
  void SetZoomMode(int mode, int value);
  int GetZoom() const { return m_zoom; }
  // The shown page whose rectangle holds a point in layout pixels (client pixels less the band origin).
  CTablePage* PageFromPoint(CPoint layoutPoint) const;
  // Client pixels to layout pixels.
  void ViewToLayoutPt(CPoint& point) const { point.Offset(-m_origin.x, -m_origin.y); }
  // The current page's top-left in client pixels; (0, 0) without a current page.
  CPoint PageOrigin() const;
  // A point in client pixels as a point in 0.1 mm on the current page.
  CPoint ClientToPageMM(CPoint client) const;
  const std::vector<CTablePage*>& ShownPages() const { return m_shownPages; }

  // ---- scrolling (positions in scroll units; the vertical unit is m_vScrollDivisor pixels) ----
  struct ScrollInfo {
    int hRange = 0, hPage = 0, hPos = 0;
    int vRange = 0, vPage = 0, vPos = 0;
  };
  const ScrollInfo& Scroll() const { return m_scroll; }
  // The scroll codes of a scroll bar.
  enum ScrollCode { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5,
                    kTop = 6, kBottom = 7, kEndScroll = 8 };
  void OnVScroll(int code, int thumb);
  // The page the vertical thumb points at while it is dragged (1 .. page count; 0 without pages): the first
  // page of the row of pages under the thumb.
  int PageUnderThumb(int thumb) const;
  void OnHScroll(int code, int thumb);
  // Scrolls so that the object, else the first selected object, else the caret, else the tools' last click
  // point, else the current page is in sight.
  void EnsureVisible(CBasicObj* object);
  bool IsLeftButtonDown() const override { return m_leftButtonDown; }
  int LayoutWidth() const { return m_layoutWidth; }
  int LayoutHeight() const { return m_layoutHeight; }
  int Columns() const { return m_columns; }
  CPoint LayoutOrigin() const { return CPoint(m_originX, m_originY); }

  // ---- selection and tools ----
  bool IsSelected(const CBasicObj* object) const;
  // The work form's page header or footer: selected for its text, but never an object of a page (it is not
  // grouped, deleted, cut or copied with the page's objects).
  bool IsPageBand(const CBasicObj* object) const;
  // Without add the selection is emptied first (and repainted); a non-null object not yet selected is added
  // (signature lines never are), and adding one makes the select tool current.
  void SelectObj(CBasicObj* object, bool add);
  const CObArray& Selection() const { return m_selection; }
  CBasicObj* GetFirstSelObj() const { return m_selection.empty() ? nullptr : m_selection.front(); }
  void Deselect(CBasicObj* object);
  // The first selected object whose rectangle (shifted through its owners) holds a point in 0.1 mm.
  CBasicObj* SelObjFromPoint(CPoint point) const;
  // Selects every object of the current page meeting a rectangle (0.1 mm); objects in the text layer only while
  // Alt is held or "AltSel" is 0.
  void SelectInRect(const CRect& rect, bool add);
  // Clones every selected object onto the current page (unlocked); the clones become the selection.
  void DuplicateSelection();
  void AddObjToCurPage(CBasicObj* object);
  // The free pen (true) or the polyline pen as the current tool; nothing while the document is protected.
  void SetPenTool(bool free);
  // A drawing tool by id (0 select, 2 rectangle, 3 rounded rectangle, 4 ellipse, 8 text frame) as the current
  // tool; nothing while the document is protected.
  void ChooseTool(int toolId);
  // The host's object selection mode: on makes the select tool current; off makes the text tool current and
  // clears the selection.
  void SetSelObjState(bool on);
  bool GetSelObjState() const { return m_resetToSelectTool; }
  // The selected text: of the first selected object, else of the text tool while it is current, else "".
  std::string GetSelectedText() const;
  void SetCurTool(CDrawTool* tool);
  CDrawTool* GetCurTool() const { return m_curTool; }
  // The view's text tool (made with the view by the text subsystem; not among the drawing tools).
  CDrawTool* GetTextTool() const { return m_textTool; }
  // The view's text tool as the current tool.
  void UseTextTool() { SetCurTool(m_textTool); }
  // Replaces the view's text tool (the view owns it and deletes the one it had).
  void SetTextTool(CDrawTool* tool);
  bool IsTextToolCur() const;
  // The undo history of the current work form: every work form keeps its own, made when it is first asked for
  // (showing a work form reads no profile; a manager reads its depth from the profile when it is made).
  CUndoManager& UndoManager() { return m_undo != nullptr ? *m_undo : CurrentFormUndo(); }
  const CUndoManager& UndoManager() const { return m_undo != nullptr ? *m_undo : CurrentFormUndo(); }
  // Empties the current work form's undo and redo lists (a history not yet made is empty already).
  void ClearUndoHistory();
  // Drops the history of a work form that leaves the document, or every history (a new or opened document).
  void ForgetWorkFormUndo(const CWorkForm* form);
  void ForgetAllUndo();

  // ---- table and chart commands (TableViewTables.cpp; their ids: CEditView::TableCommand) ----
  // The first selected object when it is a table.
  class CTableFrame* GetSelTable() const;
  // The enable rule of a table command; `checked` receives its check mark.
  bool IsTableCommandEnabled(int id, bool* checked) const;
  // Runs a table command that needs no dialog (protected documents ignore most of them).
  void OnTableCommand(int id);
  // A table of rows x columns cells at the first selected object's corner (else the page's), selected and
  // edited in cell (0, 0); one undo step removes it. Null for fewer than one row or column.
  CTableFrame* InsertTableFrame(int rows, int columns, int rowHeight, int columnWidth);
  // Where a new table goes: the first selected object's corner, else the point of the last press on the page
  // while a tool is current, else the page's corner.
  CPoint NewTablePlace();
  // The table-size picker (message 2025): rows x columns of 20 x 8 mm, unless the document is protected.
  CTableFrame* OnTableSizePicked(int rows, int columns);
  // The row-height (column-width) dialog: its initial value (0 when the selected rows differ by more than 2)
  // and its OK, which refuses a height below 12 (a width outside 12..25000) with a message.
  int SelRowsCommonHeight() const;
  int SelColsCommonWidth() const;
  bool SetSelRowsHeight(int height);
  bool SetSelColsWidth(int width);
  // Joins the two selected tables, the second below (beside) the first.
  bool OnMergeTablesHor();
  bool OnMergeTablesVer();
  // Codes 0..9: row and column calculations; 10 and 11: sorting rows descending and ascending.
  void OnDataProcess(int code);
  // Border codes 0..8 on the selected cells, diagonal codes 9..14 on the current cell.
  void OnSetSelCellLine(int code);
  // Locking the selected cells and setting or emptying the current cell's note are each one undo step.
  void ToggleSelCellsLock();
  bool SetCurCellNote(const std::string& note);
  void ClearFillableCells();
  // Charts from the selected cells of the table: kinds 0..6 make a table chart with an axis of that kind.
  class CTableChart* CreateTableChart(CTableFrame* table, int kind, bool byRows, const std::string& title,
                                      bool useFirstRow, bool showMessages);
  CTableChart* CreatePieChart(CTableFrame* table, bool byRows, const std::string& title, bool useFirstRow,
                              bool showMessages);
  // The commands with dialogs: insert table (33070), row height (2856), column width (2857), insert chart
  // (2852: the create-chart dialog asks the kind and direction; with askKind false the kind is given and the
  // chart goes by rows) and the chart button (message 204, which asks only for the pie).
  void OnInsertTableDialog();
  void OnRowHeightDialog();
  void OnColWidthDialog();
  CTableChart* OnInsertChartDialog(int kind, bool askKind);
  void OnChartButton(int kind);
  // Split cell (2931), the cell note (33138 new, 33139 edit) and sorting (33009) through their dialogs.
  void OnSplitCellDialog();
  // The series that automatic fill knows (33171), shown in their dialog.
  void OnFillSeriesDialog();
  void OnCellNoteDialog(bool edit);
  void OnSortDialog();
  // The formula window of the current cell (2981) as the view's auxiliary window; "请选中表格的一个表元!" without
  // a current cell. DestroyAuxWnd closes it (the window calls it when it closes).
  void OnFormulaInput();
  void DestroyAuxWnd();
  class CFormulaInputDlg* GetAuxWnd() const { return m_auxWnd.get(); }
  // A double-clicked cell while the formula window is open: its reference goes into the formula. False (nothing
  // done) when no formula window is open.
  bool HandCellToFormulaWindow(class CTableCell* cell);
  // The axis of the selected table chart; null when none.
  class CAxis* SelChartAxis() const;
  void SetSelChartKind(int kind);

 private:
  int ProtectionOfDocument() const;
  static bool TableCommandIgnoresProtection(int id);
  bool MergeTwoTables(bool horizontal);
  void SetCurCellDiagonals(CTableFrame* table, int code);
  void PlaceChart(CTableChart* chart);
  using AuxWindow = std::unique_ptr<CFormulaInputDlg, void (*)(CFormulaInputDlg*)>;
  AuxWindow m_auxWnd{nullptr, nullptr};
  std::string m_customMenuText;

 public:
  // ---- end of the table and chart commands ----

  // ---- the system caret of the view's window ----
  // Placed in window pixels; kept relative to the drawing origin so that it moves with the scrolled pages.
  // Every change tells the window (Signals::caretChanged), which paints the caret blinking while it has the focus.
  struct CaretState {
    CPoint pos;  // layout pixels (window pixels less the drawing origin)
    CSize size;
    bool created = false;
    bool visible = false;
  };
  void CreateSolidCaret(int width, int height);
  void SetCaretPos(CPoint point);
  void ShowCaret();
  void HideCaret();
  void DestroyCaret();
  const CaretState& Caret() const { return m_caret; }
  // The caret's rectangle in window pixels; empty while it is hidden or destroyed.
  CRect CaretClientRect() const;
  // Shows the caret again where the editing is (after a change of zoom, a resize or on gaining the focus): the
  // text tool re-shows its caret; else the one selected object places its own.
  void RefreshCaret();

  // ---- the selection feedback of a paint pass ----
  // After the pages are drawn: the text selection of the first selected object (its selected cells for a
  // table) and the text tool's selection are inverted on the paint context. While this runs, inverting with no
  // device context draws on the paint context too; outside a paint pass it asks for a repaint instead.
  void PaintSelections(CDC* dc);
  CDC* PaintContext() const { return m_paintDc; }

  // ---- input from the window (client pixels; key codes are virtual-key codes) ----
  Signals& GetSignals() { return m_signals; }
  // The mouse flags of a message: 1 left button, 2 right, 4 Shift, 8 Ctrl.
  static constexpr unsigned kMkLButton = 0x0001, kMkRButton = 0x0002, kMkShift = 0x0004, kMkControl = 0x0008;
  void OnLButtonDown(unsigned flags, CPoint client);
  void OnRButtonDown(unsigned flags, CPoint client);
  void OnLButtonDblClk(unsigned flags, CPoint client);
  void OnMouseMove(unsigned flags, CPoint client);
  void OnLButtonUp(unsigned flags, CPoint client);
  // One tick of the autoscroll timer with the cursor at a client point (outside the client area scrolls).
  void OnAutoScrollTick(unsigned flags, CPoint client);
  // The key logic, then the key events.
  void OnKeyDown(int key, int repeat, int flags, unsigned modifiers);
  // modifiers: kMkShift | kMkControl (Alt is not used).
  void HandleKey(int key, int repeat, int flags, unsigned modifiers);
  // After a page key with the text tool current: the caret goes to the text at its old height in the window.
  void PlaceCaretAfterPageKey();
  // One byte of a typed character (double-byte characters come as two calls).
  void OnChar(unsigned char byte);
  // Drops a lead byte still waiting for its trail byte (the characters of one key came whole without it).
  void DropPendingLeadByte() { m_pendingLeadByte = -1; }
  // Inserts a two-byte string at the caret or into the one selected object.
  void InsertString(const std::string& cells);
  // The delete command (also Backspace and Delete with objects selected).
  void DeleteSelection();
  void OnEditUndo();
  void OnEditRedo();
  // The step in 0.1 mm by which the arrow keys move selected objects ("Settings"/"MoveStep", default 2).
  static int MoveStep();

  // ---- clipboard ----
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  // Paste special: a dialog offers the forms the clipboard holds (objects, formatted text, plain text) and the
  // chosen one is pasted; cancelled, nothing is.
  void OnEditPasteSpecial();
  bool CanCutOrCopy() const;
  static bool CanPaste();
  // Writes the objects as "Pellon Object" with a bitmap picture of them; false when the clipboard took nothing.
  bool CopyObjsToClipboard(const CObArray& objects);
  // The objects drawn at a zoom into a new image, without selection marks; a null image when nothing to draw.
  QImage RenderObjsToBitmap(const CObArray& objects, int zoom);
  // Pastes what the clipboard offers: objects at the click point (or the caret), plain text through the text
  // tool or into a new text frame.
  void PasteFromClipboard();
  // Rows on the clipboard (deleted rows being restored) go into the selected table above its current row, else
  // into a new table at the last click point. False when the clipboard carries no rows.
  bool PasteTableRows();

  // ---- deleted table rows kept for restoring ----
  static constexpr size_t kMaxBackupRows = 200;
  // Keeps the copy of a deleted table row; beyond 200 copies the oldest goes.
  void BackupDeletedRow(RowCopy row);
  // The kept copies, oldest first; they stay the view's.
  std::vector<CTableRC*> BackupRows() const;

  // Data dropped at a client point: its page becomes current as under a click; objects are centred on the point,
  // selected and recorded as one undo step. False (nothing inserted, the source keeps its data) for protected
  // documents, plain text and other data.
  bool OnDrop(const QMimeData* data, CPoint client);
  // Whether the page is drawing this object for a picture (no selection marks).
  bool IsInFocusList(const CBasicObj* object) const;

  // ---- page commands ----
  static constexpr const char* kPageFormat = "TablePage";
  // A new empty page after (or before) the current one becomes current, one undo step. Nothing while protected.
  void InsertPage(bool after);
  // The current page (or every page of the work form) as "TablePage", beside what the clipboard holds, with a
  // picture of the current page.
  bool CopyPagesToClipboard(bool allPages);
  bool CanPastePage() const;
  // One page goes after the current page, several after the last; each is one undo step. Answers the count.
  int PastePages();
  // Removes the current page (never the only one); the page before it (or the new first) becomes current.
  bool DeleteCurPage();

  // ---- commands by number (menus, tool bars, keys) ----
  // (their ids: CEditView::Command)
  // Runs a command of the view; false when the number is not the view's.
  bool OnCommand(int id);
  struct CommandState {
    bool enabled = false;
    bool checked = false;
  };
  // The update rule of a command: whether its menu item and button are enabled and checked.
  CommandState GetCommandState(int id) const;

  // ---- object commands of the context menus and the menu bar (TableViewObjectCommands.cpp) ----
  enum ObjectCommand : int {
    kCmdAutoCommand = 33059, kCmdTextFrameSheet = 33063, kCmdObjectSheet = 33158, kCmdQuickMenuData = 33223,
    kCmdTableAppearance = 33073, kCmdQuickItemFirst = 33190, kCmdQuickItemLast = 33219,
  };
  // "对象属性(&O)...": the selected object's own sheet, or the lock and no-print sheet over a selection of two
  // or more objects.
  void OnObjectProperties();
  // "文字框属性(&O)...": a table chart's sheet over its text frames, else the object's own sheet; both after an
  // undo step over them (none for a table).
  void OnTextFrameProperties();
  // "编辑快速输入菜单(&M)...": the quick-input menu data dialog.
  void OnQuickMenuData();
  // "设置自动指令(&M)...": the auto command of the text selection or of the first selected object. Nothing while
  // the document is protected, or without a selection in object mode.
  void OnAutoCommand();

  // ---- the work form's record database (TableViewRecords.cpp) ----
  enum RecordCommand : int {
    kCmdRecordPrev = 33234, kCmdRecordLast = 33235, kCmdRecordLocate = 33237, kCmdRecordAdd = 33238,
    kCmdRecordDelete = 33239, kCmdRecordSave = 33241, kCmdRecordDatabase = 33242, kCmdRecordFieldName = 33243,
    kCmdRecordFirst = 33245, kCmdRecordNext = 33246, kCmdRecordFieldFirst = 33247, kCmdRecordFieldLast = 33276,
    kCmdRecordNoField = 33278, kCmdRecordOutput = 33279, kCmdRecordFind = 33285,
  };
  static bool IsRecordCommand(int id);
  // Whether the current work form's record database exists (its file or a folder under its name).
  bool HasFormDatabase() const;
  // Adding, stepping, deleting and saving records; false for the commands whose dialogs the frame runs
  // (creating the database, finding, output into a new work form) and for the items without an action.
  bool OnRecordCommand(int id);
  CommandState RecordCommandState(int id) const;

  // ---- tools, display and insertion ----
  // The drawing tool a command number chooses (2861 select 0, 2863 line 1, 33068 button 10, 33075 circle 11 ...);
  // -1 for others.
  static int ToolOfCommand(int command);
  void ToggleObjSelectMode();
  // Every page lays its body text out again, then the whole view is repainted.
  void RefreshLayout();
  // Removes the page header (footer) after asking, or adds an empty one with the caret in it; one undo step.
  void TogglePageBand(bool header);
  void ToggleRevisionMarking();
  bool IsRevisionMarking() const;
  // Reviewing revisions through the text tool: the previous or next revision, accepting or refusing the one
  // at the caret or all of them.
  void PrevFindEmend();
  void NextFindEmend();
  void AcceptEmend();
  void AcceptAllEmend();
  void RefuseEmend();
  void RefuseAllEmend();
  // The revision review window of the view (made on first use, kept until closed).
  CEmendDlg* OpenRevisionReview();
  CEmendDlg* RevisionReview() const { return m_revisionReview.get(); }
  void CloseRevisionReview();
  // Insert and overwrite typing, one switch for the whole control.
  static void ToggleOvertype();
  // The macro range at the caret (command 33350): the text object holding the caret in text mode, else the first
  // selected object, turns a typed list into a menu field or a menu field back into a typed list. Nothing while
  // the document is protected.
  void OnMacroRange();
  // The host's context-menu text (BEGIN_MENU ... END_MENU lines, code page 936); empty: none. It comes before the
  // control's menu property.
  void SetCustomMenuText(std::string text) { m_customMenuText = std::move(text); }
  const std::string& CustomMenuText() const { return m_customMenuText; }
  // The cell keys of an active table (previous cell, first and last cell of the row or column).
  void OnCellKey(int command);
  // The current cell's formula as plain text on an emptied clipboard; false without a table cell.
  bool CopyCellFormula();
  // Text typed into the tool bar's zoom box ("75%" or "75"): applied when at least 10, and the box text becomes
  // the number with "%". False (nothing changes) otherwise.
  bool ApplyZoomText(std::string& text);
  // Text typed into the font size box: a size code above 0 (a reserved code is taken one larger), applied to the
  // text selection or the selected objects.
  bool ApplyFontSizeText(const std::string& text);

  // ---- commands with dialogs (false when cancelled or refused) ----
  // Page setup of the current work form (one undo step); nothing while protected.
  bool OnPageSetup();
  bool OnPageNumbers();
  bool OnWatermark();
  // The chosen date or time text typed at the caret; nothing while protected.
  bool OnDateTime();
  // The font sheet for the text selection (or the typing attributes) while the text tool is current, else for
  // the selected objects; one undo step. Nothing while protected.
  bool OnFontDialog();
  // The paragraph dialog for the paragraphs of the text selection, or (with margins) for the selected objects.
  bool OnParagraphDialog();
  // The find (or replace) dialog over the body text, or a selected text frame or table first.
  void OnFindReplace(bool replace);
  // The style gallery of the one selected table; OK gives the table the chosen style (its own undo step).
  bool OnTableAppearance();
  // Item k of the quick-input menu, applied by the one selected object or else by the text object at the caret.
  void ApplyQuickItem(int k);
  // A picture file placed on the current page (a metafile in a 10 by 10 mm frame, a bitmap or JPEG picture at
  // its own size), selected, one undo step; null while protected or when the file gives no picture.
  CBasicObj* InsertPictureFile(const std::string& path);
  void OnInsertPicture();
  // Embedded objects have no server to create them here: the attempt always fails with its message.
  void OnInsertEmbeddedObject();
  // The field name of the first selected text object, or of a selected table's current cell, set through a dialog.
  void OnFieldNameDialog();
  // Asks for one character and places it as a rotatable character at the caret or the tools' last click point.
  void OnInsertRotateChar();
  // A new round seal with the placeholder company name and a star, selected, then its design dialog.
  void OnInsertCircleSeal();
  // The design dialog of the selected round seal (behind its design password, when it has one).
  void OnEditSeal();
  // A new square seal with its placeholder text in red within a red frame; no dialog follows.
  void OnInsertRectSeal();
  // The open password of the current work form (never the first work form's), set or cleared.
  bool OnWorkFormPassword();
  // The usage password of the first selected object (only seals keep it), set or cleared.
  bool OnSealPassword();
  // A picture file as the current work form's page background (no undo step); false when it gives no picture.
  bool SetPageBackgroundFile(const std::string& path);
  void OnPageBackground();

  // ---- character, paragraph and placement formats ----
  // Read-only documents take no formats; form-fill documents only while the first selected object is edited.
  bool MayFormat() const;
  // A character format (attribute code kCodeWeight, kCodeItalic, kCodeUnderLine, kCodeSenType with 1 or 2,
  // kCodeTextEffect with 1..7, kCodeSenGroundColor) switched on or back off, with its undo record; embossed and
  // engraved effects turn black text white or grey.
  void ToggleCharFormat(int code, int on);
  int GetCharFormat(int code) const;
  // A character attribute (attribute code and value) set on the text selection (the typing attributes when
  // nothing is selected) or on every selected object, one undo step.
  void SetSelCharAttrib(int code, const AttribValue& value);
  // The attribute of the text selection, else of the first selected object, else `fallback`.
  AttribValue GetSelCharAttrib(int code, const AttribValue& fallback) const;
  // Paragraph alignment 0 left, 1 centre, 2 right, 3 justified, 4 fully justified.
  void SetParagraphAlignment(int alignment);
  int GetParagraphAlignment() const;
  // Vertical alignment of the selected paragraphs (text mode) or of every selected object: 0 top, 1 centre,
  // 2 bottom; -1 when nothing answers.
  enum VerAlignCommand : int { kCmdVerAlignTop = 2888, kCmdVerAlignCenter = 2895, kCmdVerAlignBottom = 2890 };
  // "对象跟随文字": the one selected object without a parent goes into the text flow at its place.
  // "取消对象跟随": the selected object carried by the body text goes back onto the page where it stands.
  enum FollowCommand : int { kCmdFollowText = 33288, kCmdUnfollowText = 33289 };
  void SetParagraphVerAlignment(int alignment);
  int GetParagraphVerAlignment() const;
  // A first-line indent of two characters set, or taken away when there is one.
  void ToggleFirstLineIndent();
  // Records the paragraph attributes of the paragraphs at the caret or in the text selection for undo.
  void RecordParagraphsForUndo();
  // The first-line indent of the paragraphs at the selection and of the first selected object, one undo step.
  void SetFirstLineIndent(int indent);
  void StepFontSize(bool larger);
  void SetTextColour(COLORREF colour);
  // "改变选中文字的颜色\n文字颜色": the colour dialog, starting from the selection's colour; OK gives the chosen
  // colour to the selection (with undo), cancelling changes nothing.
  enum TextColourCommand : int { kCmdTextColour = 205, kCmdFillColour = 213 };
  // "填充颜色": the colour dialog (black at first); OK fills every selected object with the colour, one undo step.
  // Refused in a read-only document, and under form-fill protection unless the first selected object is active.
  bool OnFillColourDialog();
  void OnTextColourDialog();
  // The one selected object floats above (or lies below) the text, one undo step.
  void SetFloat(bool above);
  // How the text flows around the first selected object (0..5), one undo step.
  void SetWrapMode(int mode);
  // The first selected object, lying on its page, goes into the body text as an object that follows the text:
  // at the caret, or (atCaret false) where a click two units left of its top-left corner puts the caret. One undo
  // step; false under any protection, without a selection, or when the text does not take it.
  bool FollowSelectedObj(bool atCaret);
  // The first selected object, carried by a run of the body text, leaves the text: its two characters go, and
  // it lies on the text's page where it was shown, selected alone. One undo step; false under any protection or
  // when it is not carried by the body text.
  bool UnfollowSelectedObj();
  // The run of the body text that carries the object, or null.
  static CSentence* BodyRunOf(const CBasicObj* object);
  // The whole body text, the whole content of the edited object, or every object of the current page.
  void SelectAllContent();
  // Inserts text (two-byte form) at the text tool's caret; false when the caret is in no text object.
  bool InsertTextAtCaret(const std::string& cells);
  // Inserts a text file (code-page text, its line ends as paragraph marks) at the text tool's caret;
  // "打不开文件!" and false when it cannot be read, false without a caret in a body text.
  bool InsertTextFile(const std::string& path);
  // Writes the body text to a file, one line per paragraph; "打不开文件!" and false when it cannot be written.
  bool SaveBodyText(const std::string& path);
  // One double-byte character from the special-character picker, at the caret.
  void InsertSpecialChar(unsigned char lead, unsigned char trail);

  // ---- arranging the selected objects (one undo record each) ----
  bool IsDocumentProtected() const;
  enum class AlignSide { kLeft, kRight, kTop, kBottom };
  void AlignEdges(AlignSide side);
  // Moves the selection as a whole to the middle of the page across or down.
  void CenterOnPage(bool horizontal);
  // Three or more objects get equal gaps between them (sorted by their leading edge).
  void EqualSpacing(bool horizontal);
  // Two or more objects take the mean of the smallest and largest width and/or height, centred where they were.
  void SameSize(bool width, bool height);
  enum class ZOrder { kToFront, kForward, kToBack, kBackward };
  bool CanChangeZOrder(ZOrder order) const;
  void ChangeZOrder(ZOrder order);
  // Locks the selection when the first selected object is unlocked, else unlocks it (locked-for-good stays).
  void ToggleLock();
  // After the warning is accepted, the selection is locked for good.
  void LockForGood();
  void GroupSelection();
  void UngroupSelection();

  // ---- printing ----
  // The paper of one of the fixed sizes (the page setup's list and the print scale by paper use it).
  struct PaperSize {
    const char* text;  // code-page text of the list
    int width, height;  // millimetres
    int code;           // the printer's paper code; 256 a size of its own
  };
  static const PaperSize kPaperSizes[15];
  // The print scale for a job: a percentage of 10 and up as it is; 0 to -8 fits the page to that row of the
  // paper table; other values 100.
  static int PrintScaleFor(int printScale, const CWorkForm* form);
  // The printer paper of a work form: the upright sheet's width and length (0.1 mm), its paper code and the
  // orientation (the work form's, unless the override is 1 or 2).
  struct PrinterPaper {
    int code = 256, width = 0, length = 0, orientation = 1;
  };
  static PrinterPaper PaperOfWorkForm(const CWorkForm* form, int orientationOverride);
  // Which pages a job prints, and how many copies.
  struct PrintRequest {
    int fromPage = 1;  // 1-based; clamped into the work form's pages
    int toPage = 0;    // 0: the last page; below fromPage prints backwards
    int copies = 1;
    bool collate = false;  // whole runs one after the other, else each page its copies in a row
    // The sheet's paper and orientation; none: the work form's own.
    std::optional<PrinterPaper> paper;
    // A preview renders again and again: the one-job options (selected objects only, oversize) stay until it ends.
    bool preview = false;
  };
  // Prints the current work form's pages on a printer (a PDF file printer too) at m_printScale. Answers the
  // number of sheets printed; 0 when the job could not start or a sheet could not be started.
  int PrintPages(QPrinter& printer, const PrintRequest& request);
  // Prepares a job or preview: the scale from the control's print scale (see PrintScaleFor) and, when showDialog,
  // the print parameter dialog with its oversize and tile dialogs (printerSetup serves its printer button).
  // False when a dialog was cancelled: nothing is printed or previewed.
  bool PreparePrinting(int printScale, bool showDialog, const std::function<void()>& printerSetup = {});
  // The sheet grid of oversize printing: the scale, and how many sheets down and across one page takes. mode 0
  // spreads the page across `cols` sheets, 1 down `rows` sheets, 2 keeps `scale`; on the printer-paper basis
  // modes 0 and 1 compute the scale from the sheets' printable size (printer pixels) at the printer resolution.
  struct OversizeGrid {
    int scale = 100, rows = 1, cols = 1;
  };
  static OversizeGrid LayOutOversize(int mode, bool byPaper, int scale, int rows, int cols, CSize sheet, int dpiX,
                                     int dpiY, CSize page);
  int m_printScale = 100;
  bool m_printing = false;  // a job or preview is using the view's zoom and resolution

  // The history-delete type set through the control (1: paragraph markers and deleting rows at the margin).
  int GetHisDeleteType() const { return m_hisDeleteType; }
  void SetHisDeleteType(int type) { m_hisDeleteType = type; }

  // The delayed tooltip: its window is made with the view's window (the owner) and lives as long as the view.
  void CreateTipWindow(QWidget* owner);
  // The window widget the view paints into (the owner of its tip window); null before it has one.
  QWidget* WindowWidget() const { return m_windowWidget; }
  CTopCellTip* CellTip() const { return m_cellTip.get(); }
  void SetTipText(const std::string& text) override;
  // Outlines the formula window's cell in red on a printed or previewed sheet.
  void MarkFormulaCell(CDC* dc);


  // oversize printing: the current page over a grid of sheets, for one job
  bool m_oversizePrint = false;
  int m_oversizeMode = 2;         // 0 across a number of sheets, 1 down a number of sheets, 2 at a given scale
  bool m_oversizeByPaper = true;  // the basis: the printer paper, else the screen page
  int m_sheetRows = 0, m_sheetCols = 0;
  CPoint m_origin;  // the drawing origin in window pixels

 private:
  CTextTool* FormattingTextTool() const;

  CPellonData* m_document = nullptr;
  QWidget* m_windowWidget = nullptr;  // not owned
  CControlOptions* m_control = nullptr;
  CWorkForm* m_curWorkForm = nullptr;
  CTablePage* m_curPage = nullptr;
  std::vector<CTablePage*> m_shownPages;
  // The grid the shown pages were placed in.
  struct PlacedGrid {
    const CWorkForm* form = nullptr;
    int columns = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    bool operator==(const PlacedGrid&) const = default;
  };
  PlacedGrid m_placedGrid;
  unsigned m_placedPageChanges = 0;  // the work form's count of page list changes when the pages were placed
  CObArray m_selection;
  CDrawTool* m_curTool = nullptr;
  CDrawTool* m_textTool = nullptr;
  // The current work form's history, made at first use: null until then.
  CUndoManager& CurrentFormUndo() const;
  CUndoManager m_undoManager;                         // without a work form
  mutable CUndoManager* m_undo = &m_undoManager;      // the current work form's; null while not yet made
  mutable std::map<const CWorkForm*, std::unique_ptr<CUndoManager>> m_formUndo;
  std::unique_ptr<CEmendDlg> m_revisionReview;
  std::unique_ptr<CTopCellTip> m_cellTip;
  RowCopies m_backupRows;  // copies of deleted table rows, oldest first
  int m_hisDeleteType = 0;
  CaretState m_caret;
  CDC* m_paintDc = nullptr;
  void NotifyCaretChanged();
  CSize m_clientSize{800, 600};
  // layout
  int m_layoutWidth = 0, m_layoutHeight = 0;
  int m_pageWidth = 1, m_pageHeight = 1;
  int m_originX = 0, m_originY = 0;  // the arrangement in the client area
  int m_columns = 1, m_rows = 1;
  int m_vScrollDivisor = 1;
  ScrollInfo m_scroll;
  // input
  bool m_ready = false;
  bool m_leftButtonDown = false;
  int m_pendingLeadByte = -1;
  Signals m_signals;
  CObArray m_focusList;
  std::vector<CRect> m_pendingRepaints;
  platform::FeedbackOverlay m_overlay;
};

// The frame's active view, and what hangs on it (null when there is none).
CTableView* GetActiveTableView();
void SetActiveTableView(CTableView* view);
CWorkForm* GetCurWorkForm();


}  // namespace pellon
