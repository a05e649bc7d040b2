/*
 * Shows a prepared report page by page in a dialog and lets the user search, zoom, print, export,
 * save or open another one. Changes of page, zoom or report end in ShowPage, which renders the
 * current page and then brings the toolbar in line with it. Commands that need a printer or a file
 * name ask through chooser functions held as members, and an empty name counts as cancelled. Run
 * normally shows the dialog modally, but hands the preview to the innermost interceptor when one
 * is installed.
 */
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/report/PreparedReportFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTableExport.h"
#include "platform/win/MessageBox.h"

namespace platform {
namespace {

// The interceptor created last; each one remembers its predecessor, which together form a stack.
ReportPreviewInterceptor* g_interceptor = nullptr;

struct ZoomChoice {
  const char16_t* caption;
  double zoom;  // 0: page width, -1: whole page
};
// The combo box is filled in this order, so an index there is an index here.
constexpr ZoomChoice kZoomChoices[] = {{u"50%", 0.5},  {u"75%", 0.75}, {u"100%", 1.0}, {u"150%", 1.5},
                                       {u"200%", 2.0}, {u"页宽", 0},   {u"整页", -1}};
// The position of 100% in the table above, which has to follow if the entries are reordered. It
// matches the zoom the first ShowPage is expected to show.
constexpr int kActualSizeChoice = 2;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

// A chosen file name without an extension takes the one of the file type the dialog offered, as a user who picked
// "PDF (*.pdf)" expects; a name with its own extension is kept.
QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  // An empty path means the dialog was cancelled and has to stay empty, or the caller would write
  // to a file named just ".pdf".
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + suffix;
}

bool DefaultPrinterChooser(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  // The dialog works on the caller's printer, so the chosen device and page range are found there
  // afterwards.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent) : QDialog(parent), report_(std::move(report)) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(report_.Title().isEmpty() ? QStringLiteral("打印预览") : report_.Title());
  resize(960, 760);
  // These defaults open the standard dialogs. The commands test a chooser before calling it, so an
  // empty one makes the command return false.
  choosePrinter_ = [this](QPrinter& printer) { return DefaultPrinterChooser(this, printer); };
  choosePdfPath_ = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
  };
  chooseSavePath_ = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("保存报表"), QString(), QStringLiteral("报表 (*.vrp)"));
  };
  chooseOpenPath_ = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("打开报表"), QString(), QStringLiteral("报表 (*.vrp)"));
  };
  chooseTablePath_ = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出表格"), QString(), QStringLiteral("CSV (*.csv)"));
  };
  BuildWindow();
  // Has to follow BuildWindow, since it uses the page label, the toolbar actions and the page box.
  ShowPage();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::BuildWindow() {
  auto* bar = new QToolBar(this);
  open_ = bar->addAction(QStringLiteral("打开"), this, [this] { OpenPrepared(); });
  save_ = bar->addAction(QStringLiteral("保存"), this, [this] { SavePrepared(); });
  bar->addSeparator();
  first_ = bar->addAction(QStringLiteral("首页"), this, [this] { SetCurrentPage(0); });
  previous_ = bar->addAction(QStringLiteral("上页"), this, [this] { SetCurrentPage(page_ - 1); });
  pageBox_ = new QSpinBox(bar);
  pageBox_->setObjectName(QStringLiteral("PageBox"));
  bar->addWidget(pageBox_);
  pageCount_ = new QLabel(bar);
  bar->addWidget(pageCount_);
  next_ = bar->addAction(QStringLiteral("下页"), this, [this] { SetCurrentPage(page_ + 1); });
  last_ = bar->addAction(QStringLiteral("末页"), this, [this] { SetCurrentPage(report_.PageCount() - 1); });
  bar->addSeparator();
  zoomBox_ = new QComboBox(bar);
  zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
  for (const ZoomChoice& choice : kZoomChoices) zoomBox_->addItem(QString::fromUtf16(choice.caption));
  zoomBox_->setCurrentIndex(kActualSizeChoice);
  bar->addWidget(zoomBox_);
  bar->addSeparator();
  findBox_ = new QLineEdit(bar);
  findBox_->setObjectName(QStringLiteral("FindBox"));
  findBox_->setMaximumWidth(160);
  bar->addWidget(findBox_);
  find_ = bar->addAction(QStringLiteral("查找"), this, [this] { FindText(findBox_->text()); });
  bar->addSeparator();
  print_ = bar->addAction(QStringLiteral("打印"), this, [this] { PrintReport(); });
  exportPdf_ = bar->addAction(QStringLiteral("导出PDF"), this, [this] { ExportPdf(); });
  exportTable_ = bar->addAction(QStringLiteral("导出表格"), this, [this] { ExportTable(); });
  close_ = bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  // Created without a parent because setWidget hands it to the scroll area, which then owns it.
  pageView_ = new QLabel;
  pageView_->setObjectName(QStringLiteral("PageView"));
  scroll_->setWidget(pageView_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(scroll_, 1);

  // Connected last, so the initial zoom choice above does not call ZoomChosen while the widgets it
  // needs do not yet exist. The page box counts from 1 and page_ from 0.
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int value) { SetCurrentPage(value - 1); });
  connect(zoomBox_, &QComboBox::currentIndexChanged, this, &ReportPreview::ZoomChosen);
  connect(findBox_, &QLineEdit::returnPressed, this, [this] { FindText(findBox_->text()); });
}

// The interceptor is asked first, so it also works on the offscreen platform. There the dialog is
// otherwise not shown, because exec would wait for a user who cannot close it.
void ReportPreview::Run() {
  if (g_interceptor != nullptr) {
    g_interceptor->Intercept(*this);
    return;
  }
  if (QGuiApplication::platformName() == u"offscreen") return;
  exec();
}

void ReportPreview::SetCurrentPage(int index) {
  // Clamping lets the buttons pass page_ - 1 or page_ + 1 without checking, and a report without
  // pages stays at 0.
  page_ = report_.IsEmpty() ? 0 : std::clamp(index, 0, report_.PageCount() - 1);
  ShowPage();
}

void ReportPreview::SetZoom(double zoom) {
  // The limits also catch a fitted zoom from a very small window, which may come out near zero or
  // below.
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  ShowPage();
}

void ReportPreview::ZoomChosen(int index) {
  // Qt reports -1 when the combo box has no current item.
  if (index < 0 || index >= static_cast<int>(std::size(kZoomChoices))) return;
  const double chosen = kZoomChoices[index].zoom;
  if (chosen > 0) {
    SetZoom(chosen);
    return;
  }
  // Fit the page's width (or the whole page) into the visible part of the window.
  const ReportPage& page = report_.PageSetup();
  // Eight pixels are left free in each direction so that the page does not touch the edges of the
  // view.
  const QSize room = scroll_->viewport()->size() - QSize(8, 8);
  // Page sizes are tenths of a millimetre, 254 to the inch, and 100% means 96 pixels per inch. A
  // page 2100 wide takes about 794 pixels, so a room of 600 gives a zoom of about 0.76.
  const double pageWidth = page.width * 96.0 / 254.0;
  const double pageHeight = page.height * 96.0 / 254.0;
  double zoom = room.width() / pageWidth;
  // The whole page needs the smaller of the two ratios; page width ignores the height and leaves
  // it to scrolling.
  if (chosen < 0) zoom = std::min(zoom, room.height() / pageHeight);
  SetZoom(zoom);
}

void ReportPreview::ShowPage() {
  if (report_.IsEmpty()) {
    pageView_->clear();
    pageView_->resize(0, 0);
  } else {
    // Zoom becomes resolution, so text is drawn afresh at each size rather than scaled as an
    // image: 1.5 renders at 144 dots per inch.
    const int dpi = std::max(1, static_cast<int>(std::lround(96 * zoom_)));
    const QImage image = RenderPreparedPage(report_, page_, dpi);
    pageView_->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not size its widget here, so the label has to take the image's size
    // itself.
    pageView_->resize(image.size());
  }
  UpdateControls();
}

void ReportPreview::UpdateControls() {
  const int count = report_.PageCount();
  const bool any = count > 0;
  first_->setEnabled(any && page_ > 0);
  previous_->setEnabled(any && page_ > 0);
  next_->setEnabled(any && page_ < count - 1);
  last_->setEnabled(any && page_ < count - 1);
  print_->setEnabled(any);
  exportPdf_->setEnabled(any);
  exportTable_->setEnabled(any);
  save_->setEnabled(any);
  find_->setEnabled(any);
  // Setting the range or the value may emit valueChanged, which would lead back through
  // SetCurrentPage to ShowPage and render the page a second time.
  const QSignalBlocker block(pageBox_);
  // Without pages the range is 0 to 0, so the box can show 0; otherwise it starts at 1.
  pageBox_->setRange(any ? 1 : 0, count);
  pageBox_->setValue(any ? page_ + 1 : 0);
  pageBox_->setEnabled(any);
  pageCount_->setText(QStringLiteral(" / %1 ").arg(count));
}

bool ReportPreview::FindText(const QString& text) {
  if (text.isEmpty() || report_.IsEmpty()) return false;
  const int count = report_.PageCount();
  // The search starts on the next page and wraps round to end on the current one, so repeating it
  // moves from hit to hit. With 5 pages and page_ at 3 the order is 4, 0, 1, 2, 3.
  for (int step = 1; step <= count; ++step) {
    const int candidate = (page_ + step) % count;
    if (report_.PageText(candidate).contains(text, Qt::CaseInsensitive)) {
      SetCurrentPage(candidate);
      return true;
    }
  }
  return false;
}

bool ReportPreview::PrintReport() {
  if (report_.IsEmpty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  // Set before the chooser runs, so the print dialog opens with the report's real page range.
  printer.setFromTo(1, report_.PageCount());
  if (!choosePrinter_ || !choosePrinter_(printer)) return false;
  // Page numbers for printing count from 1. Unless the user chose a range or the current page, 1
  // and 0 are passed on as they stand.
  int first = 1;
  int last = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage();
    last = printer.toPage();
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    // page_ counts from 0, hence the added 1.
    first = last = page_ + 1;
  }
  return PrintPreparedReport(report_, printer, first, last);
}

bool ReportPreview::ExportPdf() {
  if (report_.IsEmpty() || !choosePdfPath_) return false;
  const QString path = WithDefaultSuffix(choosePdfPath_(), QStringLiteral("pdf"));
  // Cancelling returns false without a message, while a failed export below returns false after
  // showing its error. Saving and the table export follow the same pattern.
  if (path.isEmpty()) return false;
  QString error;
  if (ExportPreparedReportToPdf(report_, path, &error)) return true;
  ShowMessage(QStringLiteral("导出PDF失败：%1").arg(error), QStringLiteral("提示"), MB_OK | MB_ICONWARNING, this);
  return false;
}

bool ReportPreview::SavePrepared() {
  if (report_.IsEmpty() || !chooseSavePath_) return false;
  // The suffix matches the file type that OpenPrepared's default dialog filters by, so a saved
  // report is listed there.
  const QString path = WithDefaultSuffix(chooseSavePath_(), QStringLiteral("vrp"));
  if (path.isEmpty()) return false;
  QString error;
  if (SavePreparedReport(report_, path, &error)) return true;
  ShowMessage(QStringLiteral("保存报表失败：%1").arg(error), QStringLiteral("提示"), MB_OK | MB_ICONWARNING, this);
  return false;
}

// Also works while no report is loaded, unlike the other file commands.
bool ReportPreview::OpenPrepared() {
  if (!chooseOpenPath_) return false;
  const QString path = chooseOpenPath_();
  if (path.isEmpty()) return false;
  // Read into a local report first, so a file that cannot be opened leaves the shown report and
  // its page untouched.
  PreparedReport opened;
  QString error;
  if (!OpenPreparedReport(path, &opened, &error)) {
    ShowMessage(QStringLiteral("打开报表失败：%1").arg(error), QStringLiteral("提示"), MB_OK | MB_ICONWARNING, this);
    return false;
  }
  report_ = std::move(opened);
  if (!report_.Title().isEmpty()) setWindowTitle(report_.Title());
  // Reset before rendering, because the opened report may have fewer pages than the old page
  // number.
  page_ = 0;
  ShowPage();
  return true;
}

bool ReportPreview::ExportTable() {
  if (report_.IsEmpty() || !chooseTablePath_) return false;
  const QString path = WithDefaultSuffix(chooseTablePath_(), QStringLiteral("csv"));
  if (path.isEmpty()) return false;
  QString error;
  if (ExportPreparedReportToCsv(report_, path, &error)) return true;
  ShowMessage(QStringLiteral("导出表格失败：%1").arg(error), QStringLiteral("提示"), MB_OK | MB_ICONWARNING, this);
  return false;
}

// Takes over from the interceptor active so far. Interceptors have to be destroyed in reverse
// order of creation, or the global pointer would go back to the wrong one.
ReportPreviewInterceptor::ReportPreviewInterceptor(Handler handler)
    : handler_(std::move(handler)), previous_(g_interceptor) {
  g_interceptor = this;
}

ReportPreviewInterceptor::~ReportPreviewInterceptor() { g_interceptor = previous_; }

void ReportPreviewInterceptor::Intercept(ReportPreview& preview) {
  // Recorded before the handler runs, so the handler already finds this report in the list, and
  // what it does to the preview comes after the recording.
  shown_.push_back(preview.Report());
  // Without a handler the preview is just recorded, and Run returns at once.
  if (handler_) handler_(preview);
}

}  // namespace platform
