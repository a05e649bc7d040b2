#pragma once
// CEditView: what the document and its objects ask of the view that edits them. The layers below the view take
// this interface wherever they need one (the object operations, the tools, the text and table editing); the
// editing view (CTableView) implements it and hands itself down.
//
// It covers coordinates (0.1 mm <-> device pixels at the zoom and resolution, the origins of the pages and of
// the scrolled drawing area), repaints, the current work form and page, the selection, the current tool, the
// caret, the undo history of the current work form and the control's options. The render settings that drawing
// reads (zoom, resolution, preview and print options) are plain fields here.

#include <functional>
#include <memory>
#include <string>

#include "editor/model/Types.h"
#include "editor/model/UndoManager.h"
#include "platform/gdi/FeedbackOverlay.h"

namespace pellon {

class CDrawTool;
class CControlOptions;
class CTableCell;
class CTableRC;
struct RowCopyDeleter;

class CEditView {
 public:
  CEditView() = default;
  virtual ~CEditView() = default;
  CEditView(const CEditView&) = delete;
  CEditView& operator=(const CEditView&) = delete;

  virtual CPellonData* GetDocument() const = 0;
  // The control that hosts the view; null when the view stands alone.
  virtual CControlOptions* GetOcxCtrl() const = 0;

  // ---- coordinates ----
  // 0.1 mm to device pixels at the zoom, in place: MulDiv(zoom x v, dpi, 25400). Returns the result.
  int MMToPixel(int& length) const;
  void MMToPixelPt(CPoint& point) const;
  void MMToPixelPt(CSize& size) const;
  void MMToPixelRect(CRect& rect) const;
  // Device pixels to 0.1 mm: MulDiv(v, 25400, dpi x zoom).
  int PixelToMM(int pixels) const;
  void PixelToMMPt(CPoint& point) const;
  void PixelToMMRect(CRect& rect) const;
  // Adds the drawing origin (the page area's offsets, following the scroll position).
  virtual void OriginToViewPt(CPoint& point) const = 0;
  virtual void OffsetRectByOrigin(CRect& rect) const = 0;
  // Whether a placed page reaches into the client area.
  virtual bool IsPageInWindow(const CTablePage* page) const = 0;
  // Lays out the body text that typing left waiting on pages outside the window.
  virtual void EnsureBodyLaidOut() = 0;
  // Shifts page coordinates (pixels) by the origin of the page in the view (the current page when null).
  virtual void PageToViewPt(CPoint& point, CTablePage* page) const = 0;
  virtual void PageToViewRect(CRect& rect, CTablePage* page) const = 0;
  // The current page's top-left in client pixels; (0, 0) without a current page.
  virtual CPoint PageOrigin() const = 0;
  // The shown page whose rectangle holds a point in layout pixels (client pixels less the band origin).
  virtual CTablePage* PageFromPoint(CPoint layoutPoint) const = 0;
  virtual int GetZoom() const = 0;
  // 0 adds a step, 1 sets the percentage, 2 fits the page width, 3 the page height, 4 the whole page, 5 two
  // pages side by side, 6 several pages across.
  virtual void SetZoomMode(int mode, int value) = 0;

  // ---- repainting ----
  // Asks the object to repaint itself (its Invalidate) when the window is live.
  virtual void InvalidateObj(CBasicObj* object, bool withMarks) = 0;
  // Repaints a rectangle of the current page given in 0.1 mm.
  virtual void InvalidateDocRect(CRect rect) = 0;
  // Marks a window rectangle (pixels) for repainting.
  virtual void InvalidateWindowRect(const CRect& rect, bool erase) = 0;
  // The client area of the window in pixels.
  virtual CRect GetClientRectPixels() const = 0;
  // Inverted feedback (handles, drag outlines) drawn outside painting; the window paints it last.
  virtual platform::FeedbackOverlay& Overlay() = 0;
  // The device context of the paint pass under way; null outside painting.
  virtual CDC* PaintContext() const = 0;
  // Arranges the pages again after a change of pages, page size or zoom.
  virtual void LayoutPages(bool allowScroll = false) = 0;
  // Scrolls so that the object, else the first selected object, else the caret, else the tools' last click
  // point, else the current page is in sight.
  virtual void EnsureVisible(CBasicObj* object) = 0;
  // Whether the left mouse button is held down over the view: a drag scrolls by its own rule, not to the caret.
  virtual bool IsLeftButtonDown() const = 0;

  // ---- work form and pages ----
  // Makes a page current; mode 1 also scrolls it into view. Null or the current page is ignored.
  virtual void SetCurPage(CTablePage* page, int mode) = 0;
  virtual void SetCurPageByIndex(int index, int mode) = 0;
  virtual CTablePage* GetCurPage() const = 0;
  virtual CWorkForm* GetCurWorkForm() const = 0;
  virtual void SetCurWorkForm(CWorkForm* form) = 0;
  virtual bool IsPageShown(const CTablePage* page) const = 0;
  virtual void ForgetShownPage(const CTablePage* page) = 0;
  // Appends a new empty page to the current work form (the body text then flows into it).
  virtual CTablePage* AppendPage() = 0;

  // ---- selection and tools ----
  virtual bool IsSelected(const CBasicObj* object) const = 0;
  // Without add the selection is emptied first (and repainted); a non-null object not yet selected is added.
  virtual void SelectObj(CBasicObj* object, bool add) = 0;
  virtual const CObArray& Selection() const = 0;
  virtual CBasicObj* GetFirstSelObj() const = 0;
  virtual void Deselect(CBasicObj* object) = 0;
  // The first selected object whose rectangle (shifted through its owners) holds a point in 0.1 mm.
  virtual CBasicObj* SelObjFromPoint(CPoint point) const = 0;
  // Selects every object of the current page meeting a rectangle (0.1 mm).
  virtual void SelectInRect(const CRect& rect, bool add) = 0;
  // Clones every selected object onto the current page (unlocked); the clones become the selection.
  virtual void DuplicateSelection() = 0;
  virtual void AddObjToCurPage(CBasicObj* object) = 0;
  virtual bool GetSelObjState() const = 0;
  virtual void SetCurTool(CDrawTool* tool) = 0;
  virtual CDrawTool* GetCurTool() const = 0;
  // The view's text tool (made with the view by the text layer; not among the drawing tools).
  virtual CDrawTool* GetTextTool() const = 0;
  virtual void UseTextTool() = 0;
  virtual bool IsTextToolCur() const = 0;

  // ---- undo ----
  // The undo history of the current work form: every work form keeps its own.
  virtual CUndoManager& UndoManager() = 0;
  virtual const CUndoManager& UndoManager() const = 0;

  // ---- caret (layout pixels) ----
  virtual void CreateSolidCaret(int width, int height) = 0;
  virtual void SetCaretPos(CPoint point) = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;
  virtual void DestroyCaret() = 0;

  // ---- services for the objects ----
  // Puts copies of the objects on the clipboard.
  virtual bool CopyObjsToClipboard(const CObArray& objects) = 0;
  // Keeps a copy of a deleted table row for restoring.
  virtual void BackupDeletedRow(std::unique_ptr<CTableRC, RowCopyDeleter> row) = 0;
  // Hands a clicked cell to the open formula window; false when none is open.
  virtual bool HandCellToFormulaWindow(CTableCell* cell) = 0;
  // The history-delete type set through the control (1: paragraph markers and deleting rows at the margin).
  virtual int GetHisDeleteType() const = 0;
  // Hands a note (code page 936) to the view's delayed tooltip while the mouse rests on what carries it; a view
  // without a tooltip window shows nothing.
  virtual void SetTipText(const std::string& text) { (void)text; }

  // The ids of the table and chart commands (the view runs them; the table context menu offers them).
  enum TableCommand : int {
    kCmdInsertTable = 33070, kCmdInsertRowBefore = 2918, kCmdInsertRowAfter = 2919, kCmdInsertColBefore = 2926,
    kCmdInsertColAfter = 2927, kCmdDeleteRow = 2928, kCmdDeleteCol = 2929, kCmdMergeCells = 2930,
    kCmdSplitCell = 2931, kCmdIncRowHeight = 2932, kCmdDecRowHeight = 2933, kCmdIncColWidth = 2935,
    kCmdDecColWidth = 2936, kCmdRowHeight = 2856, kCmdColWidth = 2857, kCmdEqualRows = 2978, kCmdEqualCols = 2979,
    kCmdDrawGrid = 2897, kCmdEraseGrid = 2898, kCmdSplitTableHor = 2982, kCmdSplitTableVer = 33118,
    kCmdMergeTablesHor = 2983, kCmdMergeTablesVer = 33119, kCmdDecDecimals = 211, kCmdIncDecimals = 210,
    kCmdMoneyFormat = 215, kCmdPercentFormat = 209, kCmdThousandsFormat = 2991, kCmdFormulaInput = 2981,
    kCmdFillFormula = 2993, kCmdRowSum = 33101, kCmdColSum = 33102, kCmdRowProduct = 33103, kCmdColProduct = 33104,
    kCmdRowMin = 33105, kCmdColMin = 33106, kCmdRowAverage = 33107, kCmdColAverage = 33108, kCmdRowMax = 33109,
    kCmdColMax = 33110, kCmdDataProcess = 2992, kCmdSort = 33009, kCmdLockCells = 33121, kCmdInsertNote = 33138,
    kCmdEditNote = 33139, kCmdDeleteNote = 33140, kCmdAutoFill = 33165, kCmdArithmeticFill = 33167,
    kCmdGeometricFill = 33168, kCmdRepeatFill = 33169, kCmdShowFillSeries = 33171, kCmdClearFillable = 33344,
    kCmdBorders = 33072, kCmdInsertChart = 2852, kCmdChartKindFirst = 33080, kCmdChartKindLast = 33087
  };

  // The ids of the view's commands by number (menus, tool bars, keys, context menus).
  enum Command : int {
    kCmdEditClear = 57632, kCmdEditCopy = 57634, kCmdEditCut = 57635, kCmdEditPaste = 57637, kCmdEditPasteSpecial = 57639,
    kCmdEditUndo = 57643, kCmdEditRedo = 57644,
    kCmdToolSelect = 2861, kCmdToolRect = 2864, kCmdToolRoundRect = 2866, kCmdToolEllipse = 2867,
    kCmdToolTextFrame = 2884,
    kCmdAlignLeft = 33025, kCmdAlignRight = 33044, kCmdAlignTop = 33034, kCmdAlignBottom = 33035,
    kCmdCenterHorz = 33038, kCmdCenterVert = 33037, kCmdSpaceAcross = 33339, kCmdSpaceDown = 33340,
    kCmdSameWidth = 33341, kCmdSameHeight = 33342, kCmdSameSize = 33343,
    kCmdToFront = 33045, kCmdForward = 33047, kCmdToBack = 33046, kCmdBackward = 33048,
    kCmdLock = 33060, kCmdLockForGood = 33155, kCmdGroup = 33159, kCmdUngroup = 33160,
    kCmdPageAfter = 2915, kCmdPageBefore = 2914, kCmdCopyPage = 33053, kCmdPastePage = 33054,
    kCmdDeletePage = 33058,
    kCmdObjSelectMode = 33296, kCmdOnePage = 33094, kCmdTwoPages = 33095, kCmdRefresh = 33347,
    kCmdPageHeader = 33122, kCmdPageFooter = 33123, kCmdMarkRevisions = 33361, kCmdOvertype = 59140,
    kCmdPrevCell = 2965, kCmdRowStart = 2966, kCmdRowEnd = 2967, kCmdColumnStart = 2968, kCmdColumnEnd = 2969,
    kCmdCopyFormula = 33157, kCmdZoomRatio = 33051,
    kCmdBold = 181, kCmdItalic = 207, kCmdUnderline = 208, kCmdSuperscript = 2902, kCmdSubscript = 2903,
    kCmdEffectFirst = 33298, kCmdEffectLast = 33304, kCmdShading = 33305,
    kCmdAlignParaLeft = 193, kCmdAlignParaCenter = 194, kCmdAlignParaRight = 195, kCmdAlignParaJustify = 2951,
    kCmdAlignParaFull = 2952, kCmdFirstIndent = 41712, kCmdFontSmaller = 41715, kCmdFontLarger = 41716,
    kCmdFloatAbove = 41717, kCmdFloatBelow = 41718, kCmdWrapFirst = 33290, kCmdWrapLast = 33295,
    kCmdSelectAll = 57642, kCmdPageSetup = 2873, kCmdPageNumbers = 33124, kCmdWatermark = 41704,
    kCmdDateTime = 179, kCmdFind = 57636, kCmdReplace = 57641, kCmdInsertPicture = 2853,
    kCmdRegularPolygon = 33162, kCmdFontDialog = 57696, kCmdParagraphDialog = 2995, kCmdPageBackground = 2984,
    kCmdWorkFormPassword = 33189, kCmdSealPassword = 33363, kCmdReviewRevisions = 33362,
    kCmdInsertEmbedded = 57856, kCmdFieldName = 33349, kCmdMacroRange = 33350, kCmdRotateChar = 33338,
    kCmdCircleSeal = 33231, kCmdEditSeal = 33225, kCmdRectSeal = 33232,
    kCmdFontNameBox = 132, kCmdFontSizeBox = 133, kCmdZoomBox = 135,
  };

  // What the view tells its frame and control; unset members are skipped.
  struct Signals {
    std::function<void()> lButtonDown, lButtonUp, lButtonDblClk;
    std::function<void()> beforeContextMenu;           // fired before the context menu
    std::function<void(CPoint)> showContextMenu;        // ContextMenuType 1 or 2: the menu at a client point
    std::function<void(int key, int flags, bool ctrl)> keyDown;
    std::function<void()> updateCommands;               // the frame refreshes its command states
    std::function<void(bool)> autoScrollTimer;          // start (true) or stop the 100 ms timer 2000
    std::function<void()> caretChanged;                 // the caret was placed, shown, hidden or destroyed
  };
  virtual Signals& GetSignals() = 0;

  // The point of the last button press in 0.1 mm on its page, shared by all views; new objects go there.
  static CPoint LastClickPoint();
  static void SetLastClickPoint(CPoint point);
  // The editor's working folder: one process-wide folder inside the private temporary folder, ending in '/'.
  static const std::string& WorkingFolder();

  // ---- state the document and its objects read and write ----
  int m_zoomMode = 1;
  int m_zoom = 100;     // percent
  int m_dpiX = 96;      // dots per inch; replaced for a moment while a page is rendered into a bitmap
  int m_dpiY = 96;
  bool m_initialised = false;    // the window is live: created and initially updated
  bool m_repaintPending = false;
  bool m_offscreenDrawing = false;
  // Set while the window paints its pages: the text objects note the rows they drew, so that an edit can
  // later repaint only the rows it changed.
  bool m_paintingWindow = false;
  // Set while a key edits the text in the window: body text objects that were painted leave their repaint to
  // the window, which repaints only the rows that changed (CTextObj::AddChangedRowRects).
  bool m_rowRepaints = false;
  int m_printPreview = 0;        // non-zero while drawing for print preview
  CObArray m_printList;
  bool m_printPreparing = false;
  int m_printStartObjIndex = 0;
  int m_printStartRow = 0;
  // print options
  bool m_printBackgrounds = false;
  bool m_printSelectionOnly = false;
  bool m_tiledPrinting = false;
  int m_tileGapX = 0;  // millimetres
  int m_tileGapY = 0;
  bool m_cropMarks = true;
  bool m_mirrorPrinting = false;
  bool m_monochromePrinting = false;
  bool m_resetToSelectTool = false;
};

// 0.1 mm to device pixels at a zoom (percent) and resolution, in place: what a view at that zoom and resolution
// gives.
void MMToPixelRectAt(CRect& rect, int zoom, int dpiX, int dpiY);

// The frame's active editing view (null when there is none). The view registers itself when it becomes active
// and takes itself out when it goes.
CEditView* GetActiveEditView();
void SetActiveEditView(CEditView* view);

// The frame refreshes its rulers only while this process-wide switch is on; the document turns it off while
// it asks for the open password.
bool IsRulerRefreshEnabled();
void SetRulerRefreshEnabled(bool enabled);

}  // namespace pellon
