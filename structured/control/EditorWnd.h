#pragma once
// CEditorWnd: the input window of the structured-record editor. It owns the editing engine, paints the current
// document's pages one below the other on the dark background, scrolls over them, turns mouse and key input
// into engine operations, and passes what happens on to its owning control's events.

#include <QAbstractScrollArea>
#include <QImage>
#include <memory>
#include <string>

#include "structured/model/EditWndBase.h"

class QPrinter;

namespace platform {
class DeviceContext;
}

namespace structured {

class CEditEngine;
class CEditorView;

// The events the input window raises; the control that owns it implements them.
class IEditorEvents {
 public:
  virtual ~IEditorEvents() = default;
  // 0 keyword selected, 1 click, 2 double click.
  virtual void FireControlEvent(int kind) = 0;
  // 0 left down, 1 move, 2 left up, 3 right down, 4 right up.
  virtual void FireMouseEvent(int kind, int button, int shift, int x, int y) = 0;
  // 0 key down, 1 key up; the host may change the key code.
  virtual void FireKeyEvent(int kind, short* keyCode, int flags) = 0;
};

class CEditorWnd : public QAbstractScrollArea, public CEditWndBase {
 public:
  explicit CEditorWnd(QWidget* parent = nullptr);
  ~CEditorWnd() override;

  // Constructs the engine when there is none; it starts a new document from the built-in default document.
  void StartEngine();
  CEditEngine* Engine() const { return engine_.get(); }
  void SetEventTarget(IEditorEvents* target) { events_ = target; }
  // The view that owns the window: its scroll bars and rulers replace the window's own bars.
  void SetView(CEditorView* view);
  CEditorView* View() const { return view_; }
  // Ends a mouse capture (a press waiting for its release, a column border being dragged).
  void EndMouseCapture();
  bool IsMouseCaptured() const override { return captured_; }
  // The caret: shown while the view has the focus, nothing is selected and the document can be edited; a solid
  // bar 2 pixels wide at the engine's caret point, in window coordinates.
  bool IsCaretShown() const;
  QRect CaretRect() const;
  // The x of the guide line of a column border being dragged (-1: no drag).
  int GuideX() const { return columnDrag_ ? guideX_ : -1; }

  // ---- printing ----
  // The print dialog, then the chosen pages as many times as the copies asked; false when the document has no
  // page header and no fixed header, or the dialog was cancelled. With a print file set, no dialog: every page
  // goes once to that file.
  bool Print();
  // A quiet print of pages or lines (kinds as the engine's PrintRange).
  bool PrintRange(int kind, int fromPage, int toPage, int fromLine, int toLine);
  // The line-range dialog, then the lines it names; false when cancelled.
  bool PrintLineRange();
  // The modal print preview of the current document.
  int PrintPreview();
  // Print jobs go to this PDF file instead of a printer (empty: the printer).
  std::string printFile;
  // The printer the print dialog configures and print jobs use.
  QPrinter& Printer();
  // Applies the current document's paper size and orientation to a printer (full page, no margins).
  void PreparePrinter(QPrinter& printer) const;

  // Copies the window's face name and size into the defaults of new elements (before every edit).
  void SyncDefaultFont();
  // The key operations of the window (Qt key), as the keyboard and numbered commands reach them.
  bool RunKey(int key, bool shift);
  // One byte of typed code-page text; a lead byte waits for its trail byte.
  void FeedCharByte(unsigned char byte);
  // Typed text beyond one ASCII byte (a key's text, an input method's commit): superscript and subscript digits
  // and signs go in as plain characters in their script; characters the code page cannot hold at all only after
  // the question naming them, as '?'.
  void TypeText(const QString& text);

  // The clipboard: the selection in the private native form and as plain text.
  bool CopyToClipboard();
  static bool IsPlainTextFormat(const QString& format);
  bool PasteFromClipboard();
  // Copies and deletes the selection; false without one.
  bool Cut();
  static bool ClipboardHasContent();

  // Formats a paste accepts: 1 the private native form, 2 plain text, 4 a picture.
  int pasteMask = 255;
  // Its value-2 bit adds plain text to a copy.
  int copyMask = 255;
  // Copies write the selection as one plain text element.
  int copyAsTextElement = 0;
  // Enables the Ctrl shortcuts and the context menu.
  int shortcutsAndMenu = 0;
  // Three settings a host stores and reads back (numbered commands 45/46, 57, 69/70).
  int hostSettings[3] = {0, 0, 0};

  // The page geometry on the screen: the gaps beside, above and between pages, and the left edge of the pages.
  // Without show pages the pages touch each other and the window's edges.
  int GetSideGap() const;
  int GetLeftOrigin() const;
  int GetTopOrigin() const;
  int GetPageGap() const;
  bool GetShowPages() const { return showPages_; }
  void SetShowPages(bool show);
  // The find dialog ("查找") over this window's engine, modal until it is closed.
  void OpenFindDialog();

  // CEditWndBase
  PageLayout GetPageLayout() const override;
  void SetScrollSizes(int width, int height) override;
  void UpdateCaret() override;
  void EnsureVisible(int x, int y) override;
  void ScrollToY(int x, int y) override;
  void InvalidateAll() override;
  void FireControlEvent(int kind) override;
  void ShowMessage(const std::string& text) override;
  void GetClientBottomRight(int& right, int& bottom) const override;
  // The element, table and picture dialogs (EditorWndDlgs.cpp).
  bool AskYesNo(const std::string& question) override;
  bool AskYesNoQuestion(const std::string& question) override;
  bool ChooseDateTimeFormat(std::string& format) override;
  bool EditFormula(std::string& days, std::string& dayspans) override;
  int RunListSelect(CListSelectData& data) override;
  bool EditOptions(COptionsData& data) override;
  bool EditCommentProps(CCommentPropData& data) override;
  bool EditBlockProps(CBlockPropData& data) override;
  bool EditFormatProps(CFormatPropData& data) override;
  bool RunFormatInput(CFormatInputData& data) override;
  bool EditTableProps(CTablePropData& data) override;
  bool EditCellProps(CCellPropData& data) override;
  bool ChooseCellSplit(CSplitCellData& data) override;
  bool EditColumnWidths(CColumnWidthData& data) override;
  bool EditImage(CImageEditData& data) override;
  void FillOutline(const std::string& outline) override;
  void ShowRevisionList(const std::vector<std::string>& rows) override;
  bool RunKeywordList(const std::vector<std::string>& entries, std::string& keyword) override;
  bool ChoosePlugin(std::string& name) override;
  CDC* BeginPrintJob(const std::string& documentName) override;
  bool BeginPrintPage() override;
  void EndPrintPage() override;
  void EndPrintJob() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;

 private:
  void UpdateScrollSizes();
  // A press near a table column border starts dragging it; the guide line follows the pointer within limits.
  void StartColumnDrag(QPoint at);
  void MoveColumnGuide(int x);
  // The pointer's shape and the element's tooltip for a point of the window.
  void TrackPointer(QPoint at);
  bool RunShortcut(int key);
  // The editing menu of the right button (undo, redo, copy, paste, cut, delete, select all).
  void ShowContextMenu(QPoint at);
  bool PasteImage(const QImage& image);
  void FireMouse(int kind, QMouseEvent* event);
  void FireKey(int kind, int keyCode, int flags);
  int CentringOffset() const;
  QPoint ScrollOrigin() const;
  // The caret goes to the element under a point of the window.
  void PlaceCaretAtPoint(QPoint at, Qt::KeyboardModifiers modifiers);
  // The value chooser of the element at the caret, opened at the screen point below the caret.
  void OpenChooserBelowCaret();

  std::unique_ptr<CEditEngine> engine_;
  IEditorEvents* events_ = nullptr;
  CEditorView* view_ = nullptr;
  bool captured_ = false;
  // A table column border being dragged: where the press was, the guide line's x (-1: none), how far the
  // border may move to each side and which border it is (1 left, 0 right).
  bool columnDrag_ = false;
  QPoint dragStart_;
  int guideX_ = -1;
  int leftLimit_ = 0;
  int rightLimit_ = 0;
  int dragSide_ = 1;
  std::unique_ptr<QPrinter> printer_;
  // The printer writes the print file of an earlier job (not a file the print dialog chose).
  bool printerToFile_ = false;
  std::unique_ptr<platform::DeviceContext> printDc_;
  bool pageOpen_ = false;
  std::string pendingLead_;
  bool showPages_ = true;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
};

}  // namespace structured
