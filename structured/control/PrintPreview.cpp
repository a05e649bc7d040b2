/*
 * Builds the print preview window and drives its page view. SetEngine hands the engine to
 * StartPreview, which has the preview widget ask for its pages; PaintPages then paints the whole
 * document onto the widget's printer, one engine page after another. The tool bar actions only
 * move the current page, switch the view mode or zoom. ShownPages turns the widget's current page
 * and the checked state of the two-page action into the visible range, and the step buttons, their
 * enabled state and the label are all worked out from that range.
 */
#include "structured/control/PrintPreview.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "structured/control/EditorWnd.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"

namespace structured {

CPrintPreviewFrame::CPrintPreviewFrame(CPreviewHostDlg* host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      bar_(new QToolBar(this)),
      preview_(new QPrintPreviewWidget(this)),
      pageLabel_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar_);
  layout->addWidget(preview_, 1);
  layout->addWidget(pageLabel_);
  print_ = bar_->addAction(QString::fromUtf8("打印(&P)..."));
  print_->setData(kCmdPreviewPrint);
  previous_ = bar_->addAction(QString::fromUtf8("上一页(&V)"));
  next_ = bar_->addAction(QString::fromUtf8("下一页(&N)"));
  twoPages_ = bar_->addAction(QString::fromUtf8("两页(&T)"));
  onePage_ = bar_->addAction(QString::fromUtf8("一页(&O)"));
  QAction* zoomIn = bar_->addAction(QString::fromUtf8("放大(&I)"));
  QAction* zoomOut = bar_->addAction(QString::fromUtf8("缩小(&O)"));
  close_ = bar_->addAction(QString::fromUtf8("关闭(&C)"));
  close_->setData(kCmdPreviewClose);
  // paintRequested arrives whenever the widget regenerates its pages, so PaintPages must be able
  // to run repeatedly from the stored engine alone.
  connect(preview_, &QPrintPreviewWidget::paintRequested, this, &CPrintPreviewFrame::PaintPages);
  connect(preview_, &QPrintPreviewWidget::previewChanged, this, &CPrintPreviewFrame::UpdateButtons);
  // The page buttons step by what is shown: a page, or a pair of pages side by side.
  connect(previous_, &QAction::triggered, this, [this] {
    const int first = ShownPages().first;
    // A pair steps back by two: 4-5 goes to 2, while 2-3 would give 0 and is raised to page 1,
    // which stands alone. A single page needs no limit because UpdateButtons disables the action
    // on page 1.
    preview_->setCurrentPage(twoPages_->isChecked() ? std::max(1, first - 2) : first - 1);
    UpdateButtons();
  });
  connect(next_, &QAction::triggered, this, [this] {
    preview_->setCurrentPage(ShownPages().second + 1);
    UpdateButtons();
  });
  twoPages_->setCheckable(true);
  connect(twoPages_, &QAction::triggered, this, [this] {
    // The click has already toggled the checkable action, so a second click would clear it;
    // setting it again keeps the flag in step with the facing-pages view.
    twoPages_->setChecked(true);
    preview_->setViewMode(QPrintPreviewWidget::FacingPagesView);
    UpdateButtons();
  });
  connect(onePage_, &QAction::triggered, this, [this] {
    // ShownPages reads this flag as the view mode, so it is cleared before the buttons are
    // refreshed.
    twoPages_->setChecked(false);
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    UpdateButtons();
  });
  connect(zoomIn, &QAction::triggered, preview_, [this] { preview_->zoomIn(); });
  connect(zoomOut, &QAction::triggered, preview_, [this] { preview_->zoomOut(); });
  // Print: the preview closes first, then the editor's print command runs.
  connect(print_, &QAction::triggered, this, [this] {
    CEditorWnd* editor = host_->Editor();
    // The zero timer fires only after control returns to the event loop, by which time done(1) has
    // hidden the preview. The editor is the timer's context, so the call is dropped if the editor
    // is destroyed first.
    if (editor != nullptr) QTimer::singleShot(0, editor, [editor] { editor->Print(); });
    host_->done(1);
  });
  connect(close_, &QAction::triggered, this, [this] { host_->done(1); });
  preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
}

QAction* CPrintPreviewFrame::Action(int command) const {
  if (command == kCmdPreviewPrint) return print_;
  if (command == kCmdPreviewClose) return close_;
  return nullptr;
}

// The engine is stored before updatePreview, since that call triggers PaintPages, which reads the
// page count through it.
void CPrintPreviewFrame::StartPreview(CEditEngine* engine) {
  engine_ = engine;
  preview_->updatePreview();
  preview_->setCurrentPage(1);
  UpdateButtons();
}

int CPrintPreviewFrame::PageCount() const {
  const CDocBody* body = engine_ != nullptr ? engine_->GetCurrentDocument() : nullptr;
  return body != nullptr ? body->GetPageCount() : 0;
}

void CPrintPreviewFrame::PaintPages(QPrinter* printer) {
  const int count = PageCount();
  if (count == 0) return;
  // A nonzero count implies that engine_ is set. The printer is prepared before the device context
  // is built on it; a window that is not a CEditorWnd leaves the printer as the widget set it up.
  if (auto* editor = dynamic_cast<CEditorWnd*>(engine_->GetWindow())) editor->PreparePrinter(*printer);
  platform::DeviceContext dc(*printer);
  if (!dc.IsValid()) return;
  for (int page = 1; page <= count; ++page) {
    // The first page is already open when painting starts, so three pages need two NewPage calls.
    // A failed call ends the run with the pages painted so far.
    if (page > 1 && !dc.NewPage()) return;
    engine_->PaintPreviewPage(&dc, page);
  }
}

std::pair<int, int> CPrintPreviewFrame::ShownPages() const {
  const int page = preview_->currentPage();
  if (!twoPages_->isChecked()) return {page, page};
  // Two pages side by side show the first page alone on the right, then 2 and 3, 4 and 5, ...
  if (page <= 1) return {1, 1};
  // Pages 2 and 3 both give 2-3. With four pages in all, page 4 gives 4-4, because the end is held
  // to the page count.
  const int first = page % 2 == 0 ? page : page - 1;
  return {first, std::min(first + 1, preview_->pageCount())};
}

QString CPrintPreviewFrame::PageText() const {
  const auto [first, last] = ShownPages();
  if (last > first) return QString::fromUtf8("第 %1-%2 页").arg(first).arg(last);
  return QString::fromUtf8("第 %1 页").arg(first);
}

void CPrintPreviewFrame::UpdateButtons() {
  const auto [first, last] = ShownPages();
  previous_->setEnabled(first > 1);
  next_->setEnabled(last < preview_->pageCount());
  pageLabel_->setText(PageText());
}

// The frame receives this dialog while it is still under construction; it only stores the pointer
// and uses it later, when an action is triggered.
CPreviewHostDlg::CPreviewHostDlg(CEditorWnd* editor)
    : QDialog(editor), editor_(editor), frame_(new CPrintPreviewFrame(this, this)) {
  setWindowTitle(QString());
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame_);
  setWindowState(Qt::WindowMaximized);
}

void CPreviewHostDlg::SetEngine(CEditEngine* engine) { frame_->StartPreview(engine); }

}  // namespace structured
