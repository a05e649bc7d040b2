#pragma once
// The print preview of the current document, shown in its own modal window: CPreviewHostDlg holds the preview
// frame, the frame holds the preview's tool bar (print, close, page steps, one or two pages, zoom) and the page
// view, and the pages are painted by the engine exactly as they print. Print closes the preview and then runs
// the editor's print command.

#include <QDialog>
#include <QWidget>
#include <utility>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

namespace structured {

class CEditEngine;
class CEditorWnd;
class CPreviewHostDlg;

// The frame inside the host window: tool bar, page view and the page text.
class CPrintPreviewFrame : public QWidget {
 public:
  // Command numbers of the preview's Print and Close buttons.
  static constexpr int kCmdPreviewPrint = 58116;
  static constexpr int kCmdPreviewClose = 58112;

  CPrintPreviewFrame(CPreviewHostDlg* host, QWidget* parent);

  // Starts the preview of the engine's current document.
  void StartPreview(CEditEngine* engine);
  QPrintPreviewWidget* PreviewWidget() const { return preview_; }
  QAction* Action(int command) const;
  QAction* NextPageAction() const { return next_; }
  QAction* PreviousPageAction() const { return previous_; }
  QAction* TwoPagesAction() const { return twoPages_; }
  // The page text of the status line ("第 1 页" with one page shown, "第 1-2 页" with two).
  QString PageText() const;
  // The first and last page in view.
  std::pair<int, int> ShownPages() const;
  int PageCount() const;

 private:
  void PaintPages(QPrinter* printer);
  void UpdateButtons();

  CPreviewHostDlg* host_;
  CEditEngine* engine_ = nullptr;
  QToolBar* bar_;
  QPrintPreviewWidget* preview_;
  QLabel* pageLabel_;
  QAction* print_;
  QAction* close_;
  QAction* previous_;
  QAction* next_;
  QAction* onePage_;
  QAction* twoPages_;
};

class CPreviewHostDlg : public QDialog {
 public:
  explicit CPreviewHostDlg(CEditorWnd* editor);
  // The engine whose document is previewed; starts the preview.
  void SetEngine(CEditEngine* engine);
  CPrintPreviewFrame* GetPreviewFrame() const { return frame_; }
  CEditorWnd* Editor() const { return editor_; }

 private:
  CEditorWnd* editor_;
  CPrintPreviewFrame* frame_;
};

}  // namespace structured
