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

#include <memory>
#include <string>
#include <vector>

#include "editor/model/Types.h"
#include "editor/view/UndoManager.h"
#include "platform/gdi/FeedbackOverlay.h"

namespace pellon {

class CDrawTool;
class CPellonOCX2Ctrl;

class CTableView {
 public:
  explicit CTableView(CPellonData* document = nullptr, CPellonOCX2Ctrl* control = nullptr);
  virtual ~CTableView();
  CTableView(const CTableView&) = delete;
  CTableView& operator=(const CTableView&) = delete;

  virtual CPellonData* GetDocument() const { return m_document; }
  void SetDocument(CPellonData* document) { m_document = document; }
  // The control that hosts the view; null when the view stands alone.
  CPellonOCX2Ctrl* GetOcxCtrl() const { return m_control; }
  void SetOcxCtrl(CPellonOCX2Ctrl* control) { m_control = control; }

  // ---- coordinates ----
  // 0.1 mm to device pixels at the zoom, in place: MulDiv(zoom x v, dpi, 25400). Returns the result.
  int MMToPixel(int& length) const;
  void MMToPixelPt(CPoint& point) const;
  void MMToPixelPt(CSize& size) const;
  void MMToPixelRect(CRect& rect) const;
  // Device pixels to 0.1 mm: MulDiv(v, 25400, dpi x zoom).
  int PixelToMM(int pixels) const;
  void PixelToMMPt(CPoint& point) const;
  // Adds the drawing origin (the page area's offsets, following the scroll position).
  void OriginToViewPt(CPoint& point) const;
  void OffsetRectByOrigin(CRect& rect) const;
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
  bool IsPageShown(const CTablePage* page) const;
  void ForgetShownPage(const CTablePage* page);
  // Appends a new empty page to the current work form (the body text then flows into it).
  CTablePage* AppendPage();
  // Lays the pages of the current work form out one below the other (page rectangles in pixels) and lists them
  // as shown.
  void LayoutPages();
  // 0 adds a step, 1 sets the percentage, 2 fits the page width, 3 the page height, 4 the whole page.
  void SetZoomMode(int mode, int value);
  int GetZoom() const { return m_zoom; }

  // ---- selection and tools ----
  bool IsSelected(const CBasicObj* object) const;
  // Without add the selection is emptied first (and repainted); a non-null object not yet selected is added.
  void SelectObj(CBasicObj* object, bool add);
  const CObArray& Selection() const { return m_selection; }
  void SetCurTool(CDrawTool* tool);
  CDrawTool* GetCurTool() const { return m_curTool; }
  // The view's text tool (made with the view by the text subsystem; not among the drawing tools).
  CDrawTool* GetTextTool() const { return m_textTool; }
  // Replaces the view's text tool (the view owns it and deletes the one it had).
  void SetTextTool(CDrawTool* tool);
  bool IsTextToolCur() const;
  CUndoManager& UndoManager() { return m_undoManager; }

  // ---- the system caret of the view's window (window pixels) ----
  struct CaretState {
    CPoint pos;
    CSize size;
    bool created = false;
    bool visible = false;
  };
  void CreateSolidCaret(int width, int height) { m_caret = {m_caret.pos, CSize(width, height), true, false}; }
  void SetCaretPos(CPoint point) { m_caret.pos = point; }
  void ShowCaret() { m_caret.visible = m_caret.created; }
  void HideCaret() { m_caret.visible = false; }
  void DestroyCaret() { m_caret = {}; }
  const CaretState& Caret() const { return m_caret; }

  // The history-delete type set through the control (1: paragraph markers and deleting rows at the margin).
  int GetHisDeleteType() const { return m_hisDeleteType; }
  void SetHisDeleteType(int type) { m_hisDeleteType = type; }

  // The editor's working folder: one process-wide folder inside the private temporary folder, ending in '/'.
  static const std::string& WorkingFolder();

  // ---- state the model reads and writes ----
  int m_zoomMode = 1;
  int m_zoom = 100;     // percent
  int m_dpiX = 96;      // dots per inch; replaced for a moment while a page is rendered into a bitmap
  int m_dpiY = 96;
  bool m_initialised = false;    // the window is live: created and initially updated
  bool m_repaintPending = false;
  bool m_offscreenDrawing = false;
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
  CPoint m_origin;  // the drawing origin in window pixels

 private:
  CPellonData* m_document = nullptr;
  CPellonOCX2Ctrl* m_control = nullptr;
  CWorkForm* m_curWorkForm = nullptr;
  CTablePage* m_curPage = nullptr;
  std::vector<const CTablePage*> m_shownPages;
  CObArray m_selection;
  CDrawTool* m_curTool = nullptr;
  CDrawTool* m_textTool = nullptr;
  CUndoManager m_undoManager;
  int m_hisDeleteType = 0;
  CaretState m_caret;
  CSize m_clientSize{800, 600};
  std::vector<CRect> m_pendingRepaints;
  platform::FeedbackOverlay m_overlay;
};

// The frame's active view, and what hangs on it (null when there is none).
CTableView* GetActiveTableView();
void SetActiveTableView(CTableView* view);
CWorkForm* GetCurWorkForm();

// The frame refreshes its rulers only while this process-wide switch is on; the document turns it off while
// it asks for the open password.
bool IsRulerRefreshEnabled();
void SetRulerRefreshEnabled(bool enabled);

}  // namespace pellon
