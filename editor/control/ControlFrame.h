#pragma once
// COFrame: the editor frame inside the control's window. It owns the document and the editing view, paints the
// current work form's pages one below the other with scrolling, passes the mouse and the keyboard to the view's
// current tool, and tells the control what the user did so that the control can fire its events.

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPainter>
#include <QMenu>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "editor/model/CustomMenu.h"
#include "editor/model/PellonData.h"
#include "editor/view/TableView.h"
#include "editor/ui/RulerWnd.h"
#include "editor/view/WorkFormTabBar.h"

class QLabel;

namespace pellon {

class CPellonOCX2Ctrl;

class COFrame : public QAbstractScrollArea {
 public:
  // What the frame reports to its control after it has handled an input.
  struct Listener {
    std::function<void()> leftButtonDown;
    std::function<void()> leftButtonUp;
    std::function<void()> leftButtonDblClk;
    std::function<void()> rightButtonDown;  // the control fires its event, then picks the context menu
    std::function<void(short key, short flags, bool ctrl)> keyDown;
  };

  COFrame(CPellonOCX2Ctrl* control, QWidget* parent);
  ~COFrame() override;

  CPellonData& Document() { return *m_document; }
  CTableView& View() { return *m_view; }
  CWorkForm* GetCurWorkForm() const { return m_view->GetCurWorkForm(); }
  void SetListener(Listener listener) { m_listener = std::move(listener); }

  // Empties the document to one new work form, clears its path and the undo history.
  bool NewFile();
  // Opens a native document with the password into a document of its own, which takes the place of the shown
  // one only when it could be read (as OpenDocumentBytes): a refused or unreadable file leaves the shown
  // document as it was and answers false.
  bool OpenDocumentFile(const std::string& path, const std::string& password, bool* unread = nullptr);
  // The same for a person who chose the file (the open command, a button that opens a document): a file that
  // is not opened says why in a message, and the shown document stays.
  bool OpenChosenFile(const std::string& path);
  // For a reader that builds the document as it reads (RTF): starts a new document and runs it; when it fails,
  // the document shown before comes back with its contents, path, modified and imported state (not its undo
  // history).
  bool ReadIntoNewFile(const std::function<bool()>& read);
  // Writes the native file (through a temporary file); on success the path becomes the document's. A document
  // imported from a foreign file (text, RTF, XML) has no file of its own yet: until it is saved under another
  // name, and whenever the path is empty, the save dialog asks where. A file marked read-only is not replaced,
  // and a save that fails says why (a missing folder, a file that may not be written, a full disk) and leaves
  // the file as it was.
  bool SaveFile(const std::string& path);
  // Marks the document as imported from a foreign file (cleared by a new or native document and by a save).
  void SetImported(bool imported) { m_imported = imported; }
  bool IsImported() const { return m_imported; }
  // Reads the native document from memory (the text form's road) into a document of its own, which takes the
  // place of the shown one only when it could be read: damaged or refused bytes leave the shown document as it
  // was, with its contents, path, modified state, current work form and undo history. The contents it replaced
  // are deleted after the call, when the event loop next runs (at the next open at the latest).
  bool OpenDocumentBytes(std::string bytes);
  // Reads a native document into a document of its own; false when it could not be read.
  static std::unique_ptr<CPellonData> ReadDocument(const std::function<bool(CPellonData&)>& load);
  // The read document takes the place of the shown one, with the path given.
  void ShowReadDocument(std::unique_ptr<CPellonData> incoming, const std::string& path);
  // True while the contents replaced by the last open wait to be deleted.
  bool HasReplacedContents() const { return m_replaced != nullptr; }

  void SetCurWorkForm(CWorkForm* form);
  // Activates the work form of that name (trimmed, without regard to case); an unknown name shows
  // "工作表不存在!" and answers false.
  bool SetCurWorkForm(const std::string& name);
  // Activates the work form at an index and fires the change event (also when it was current already).
  void SetCurWorkFormByIndex(int index);
  // The work form before (F5) or after (F6) the one of the current page.
  void ActivatePrevWorkForm();
  void ActivateNextWorkForm();
  // Inserts a new work form after the current one and makes it current; answers its name ("" on failure).
  std::string InsertWorkForm() { return InsertWorkForm(1, nullptr); }
  // Inserts a work form (new when null, else the given one, which the document takes over) before the current
  // one (mode 0), after it (1) or at the end (2); it is named "sheet" and the next sheet number. Answers the name,
  // "" when the document is protected.
  std::string InsertWorkForm(int mode, CWorkForm* form);
  bool CanPasteWorkForm() const;
  // Pastes the clipboard's work form in the given position mode.
  bool PasteWorkForm(int mode);
  // The current work form to the clipboard ("Pellon WorkForm"), and back after the current one under the next
  // sheet name; a protected document takes none.
  bool CopyWorkForm() const;
  bool PasteWorkFormAfter();
  static constexpr const char* kWorkFormFormat = "Pellon WorkForm";
  // Deletes the current work form; its neighbour becomes current. False when it is the only one.
  bool DeleteCurWorkForm();
  // Output of records into a new work form: the current work form's pages once per record from `first` to
  // `last` (kept inside the records), each showing its record, appended as the last work form. Answers its
  // name, "" when none was made. The current work form is left showing the last record put out.
  std::string OutputRecordsToNewWorkForm(int first, int last);
  // The output command: asks "输出选项" for all records or a range, then puts them out.
  void OnOutputRecords();

  // Writes every page of the current work form as a bitmap file at 100 %: the path itself for one page, else
  // the path less its last four characters followed by the page number and ".bmp". False when a write failed.
  bool ExportPageBitmaps(const std::string& path);
  // The same for the person's command: a folder that is not there, a file that may not be written or a failed
  // write is said in a message.
  bool ExportPageBitmapsAsked(const std::string& path);

  // The print preview in a window of its own ("预览窗口", maximised) while this frame hides; a second call only
  // brings the open preview forward. Closing it shows the frame again and returns the print options (mirror,
  // monochrome, backgrounds, tiled printing with its gaps and marks, the scale) to their defaults.
  // The preview shows the pages on the given sheet (none: the work form's own paper).
  void OpenPrintPreview(std::optional<CTableView::PrinterPaper> paper = std::nullopt);
  QWidget* PreviewWindow() const { return m_preview; }
  void ClosePrintPreview();

  // ---- command routing (menus, bars, keys) ----
  enum FrameCommand : int {
    kCmdNewFile = 57600, kCmdSaveFile = 57603, kCmdInsertWorkFormAtEnd = 33357, kCmdInsertWorkFormBefore = 33163,
    kCmdInsertWorkFormAfter = 33164, kCmdDeleteWorkForm = 2945, kCmdCopyWorkForm = 33227,
    kCmdPasteWorkFormAfter = 33230, kCmdPasteWorkFormAtEnd = 33228, kCmdPasteWorkFormBefore = 33229,
    kCmdPrevWorkForm = 33345, kCmdNextWorkForm = 33346, kCmdPrint = 57607, kCmdPrintPreview = 57609,
    kCmdRenameWorkForm = 2946,
    kCmdSwitchWorkFormFirst = 33306, kCmdSwitchWorkFormLast = 33336,
    kCmdHorRuler = 2848, kCmdVerRuler = 2849, kCmdRulerScale = 33282, kCmdRulerLabels = 33283,
    kCmdRulerHeader = 33284, kCmdOpenFile = 57601, kCmdSaveFileAs = 57604, kCmdPageBitmaps = 33131,
    kCmdFilePassword = 33186, kCmdDocInfo = 41714, kCmdProtectDocument = 33078, kCmdPrintSetup = 57606,
    kCmdTableSizePicker = 2953, kCmdSymbolPicker = 2954, kCmdImportData = 33145,
  };
  // The rulers along the top and the left of the view; both shown at first.
  CRulerWnd* HorRuler() const { return m_hRuler; }
  CRulerWnd* VerRuler() const { return m_vRuler; }
  CPageTipWnd* PageTip() const { return m_pageTip.get(); }
  // Shows or hides a ruler and writes the choice to "BarState" ("HorRuler", "VerRuler").
  void ShowRuler(bool horizontal, bool show);
  // Tells the rulers the current page's size and place in the view and the zoom (not while the document asks
  // for its open password).
  void UpdateRulers();
  // The tab bar left of the horizontal scroll bar (350 pixels wide at first).
  static constexpr int kTabBarWidth = 350;
  CWorkFormTabBar* TabBar() const { return m_tabBar; }
  // The status pane right of the horizontal scroll bar: "改写" while typing overwrites, else "插入".
  QLabel* OvertypePane() const { return m_overtypePane; }
  void UpdateOvertypePane();
  // The work-form menu of the tab bar (menu 187, with the switch submenu past five work forms); null while the
  // control's bShowWorkFormMenu is off.
  QMenu* ShowWorkFormMenu(QPoint global);
  // Renames the current work form (the name is asked for); false when cancelled or empty.
  bool RenameCurWorkForm();
  // Gives a work form a new name (spaces around it dropped): an empty name changes nothing (false); a name
  // another work form carries is refused with a message (false). The work form's record file goes with it.
  bool RenameWorkForm(CWorkForm* form, const std::string& name);
  // The messages of the bars and pickers: a command (id in the low word, notification in the high word), the
  // table size picked (rows, columns), a symbol (lead byte, trail byte), a chart kind (in the second parameter),
  // an entry of the data-processing menu (its code 0..11 in the first parameter) and a border of the border
  // picker (its code 0..14 in the second parameter).
  static constexpr unsigned kMsgCommandNumber = 0x0111;
  static constexpr unsigned kMsgTableSizePicked = 0x07E9;
  static constexpr unsigned kMsgSymbolPicked = 0x07EA;
  static constexpr unsigned kMsgChartKindPicked = 204;
  static constexpr unsigned kMsgDataProcess = 2992;
  static constexpr unsigned kMsgBorderPicked = 33072;
  // A command goes to the view first (its own, then its table and chart commands), then to the frame. False
  // when nobody knows the number.
  bool OnCommand(int id);
  // Whether a command's menu item and button are enabled and checked.
  CTableView::CommandState GetCommandState(int id) const;
  void OnUiMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam);

  // The context menu at a client point, by the control's ContextMenuType: 1 the standard menu of what is
  // selected, 2 the host's menu (FileNameOfCustomContextMenu: the menu text or the name of its file), others none.
  void ShowContextMenu(CPoint client);
  QMenu* ContextMenu() const { return m_contextMenu.get(); }
  // A chosen menu item: the host's items (33900..33999) are reported with their text and stored value, the
  // others run as the view's commands.
  void OnMenuCommand(int id, const QString& itemText);

  // One tick of the autoscroll timer (it runs every 100 ms while the left button is held).
  void AutoScrollTick();
  bool IsAutoScrolling() const { return m_autoScroll.isActive(); }

  // Scrolls the page at the index to the top of the window.
  void ScrollToPage(int index);
  // Lays the pages out again after a change of zoom or pages, and repaints.
  void RefreshLayout();

  // Where the caret is, for the input method's window.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void customEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void ShowWorkForm(CWorkForm* form);
  // Lets go of the shown document's work forms: no current work form, no undo history, sheet names from 1, and
  // nothing of the view's scrolling, caret, selection or typing state of it.
  void ForgetShownWorkForms();
  // Keeps the contents an open replaced until the event loop runs again, and deletes them then, after the
  // window's repaint (a person sees the new record without waiting for the old one's teardown), or at the next
  // open at the latest.
  void DeleteLater(std::unique_ptr<CPellonData> replaced);
  void DeleteReplacedContents();
  // The caret blinks while the frame has the focus: a change of the caret shows it at once and starts the
  // blinking again; the input method is told where it is.
  void OnCaretChanged();
  void OnCaretBlink();
  void PaintFeedback(QPainter& painter, const QRect& dirty);
  // What a key that edits text may change in the window besides the text's rows: when none of it changed, the
  // window repaints only the rows that changed (RepaintChangedRows), else all of it.
  struct WindowState {
    CPoint origin;
    int hPos = 0, vPos = 0, hRange = 0, vRange = 0;
    int pages = 0;
    int zoom = 0;
    int hisDeleteType = 0;
    const void* workForm = nullptr;
    bool textTool = false;
    bool inBodyText = false;  // the caret is in the body text
    bool operator==(const WindowState&) const = default;
  };
  WindowState CurrentWindowState() const;
  void RepaintChangedRows();
  std::string NextSheetName();
  void UpdateScrollBars();
  void SyncOrigin();
  void ConnectView();
  static bool IsTableCommand(int id);
  bool OnFrameCommand(int id);
  std::unique_ptr<QMenu> BuildStandardMenu();
  std::unique_ptr<QMenu> BuildHostMenu();
  QAction* AddMenuCommand(QMenu* menu, int id, const QString& text);
  void AddMenuEntries(QMenu* menu, const void* entries, int count);
  void FireChangeWorkForm(const std::string& name);
  unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
  // Types text as the keyboard would; the window is repainted unless the caller repaints it.
  void TypeText(const QString& text, bool repaint = true);

  std::unique_ptr<CPellonData> m_document;
  std::unique_ptr<CTableView> m_view;
  std::unique_ptr<CPellonData> m_replaced;  // the contents the last open replaced, not yet deleted
  Listener m_listener;
  QTimer m_autoScroll;
  QTimer m_caretBlink;
  bool m_caretBlinkOn = true;
  CRect m_paintedCaret;  // the caret's rectangle as last asked to be painted
  QWidget* m_preview = nullptr;
  CWorkFormTabBar* m_tabBar = nullptr;
  QLabel* m_overtypePane = nullptr;
  CRulerWnd* m_hRuler = nullptr;
  CRulerWnd* m_vRuler = nullptr;
  // Names the page under the vertical thumb while it is dragged (when the host's page counter is on).
  std::unique_ptr<CPageTipWnd> m_pageTip;
  void LayoutRulers();
  std::unique_ptr<QMenu> m_contextMenu;
  MenuCommandMap m_menuCommands;
  CPoint m_lastMouse;
  unsigned m_lastMouseFlags = 0;
  int m_sheetCounter = 1;   // the last sheet number given; names go on from it
  bool m_imported = false;  // made from a foreign file: the next save asks where
  std::set<const CWorkForm*> m_shownForms;  // shown since the document was made or opened (passwords asked)
  bool m_syncingScroll = false;
};

// The view command a key stands for (Insert, Shift+Tab, Alt+Home/End/PgUp/PgDn, the formatting keys Ctrl+B, I,
// U, L, E, R, J, M, [ and ], Alt+T and Alt+B); 0 for other keys.
int AcceleratorOf(const QKeyEvent* event);

}  // namespace pellon
