#pragma once
// The preview window of a prepared report: the page as printed, page navigation, zoom, searching, printing
// and export to PDF and to a spreadsheet table, saving the prepared report and opening a saved one.
//
// Run() shows the window modally. Tests and headless runs never wait on it: while a ReportPreviewInterceptor
// exists, Run() hands the window to it instead of showing it; without one, on the offscreen platform Run()
// returns at once. The print and export buttons ask for a printer and a file name through choosers that a
// test replaces (SetPrinterChooser and the Set…PathChooser functions).

#include <QDialog>
#include <functional>
#include <vector>

#include "platform/report/PreparedReport.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace platform {

class ReportPreview : public QDialog {
  Q_OBJECT

 public:
  explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
  ~ReportPreview() override;

  // Shows the window modally (see above).
  void Run();

  const PreparedReport& Report() const { return report_; }
  int CurrentPage() const { return page_; }  // 0-based; 0 for an empty report
  void SetCurrentPage(int index);
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);  // 0.25 to 4; 1 = actual size on a 96-dpi screen
  // Finds the text on the pages after the current one (then from the first page), case ignored, and turns to
  // that page. False when no page holds it.
  bool FindText(const QString& text);
  // Prints on the printer the chooser set up (by default the print dialog); false when cancelled or refused.
  bool PrintReport();
  // Writes a PDF to the path the chooser gives (by default a save dialog); false when cancelled or failed.
  bool ExportPdf();
  // Writes the pages' texts as a spreadsheet table (CSV) to the path the chooser gives.
  bool ExportTable();
  // Saves the prepared report to the path the chooser gives, or opens a saved one in its place.
  bool SavePrepared();
  bool OpenPrepared();

  using PrinterChooser = std::function<bool(QPrinter& printer)>;
  using PathChooser = std::function<QString()>;
  void SetPrinterChooser(PrinterChooser chooser) { choosePrinter_ = std::move(chooser); }
  void SetPdfPathChooser(PathChooser chooser) { choosePdfPath_ = std::move(chooser); }
  void SetTablePathChooser(PathChooser chooser) { chooseTablePath_ = std::move(chooser); }
  void SetSavePathChooser(PathChooser chooser) { chooseSavePath_ = std::move(chooser); }
  void SetOpenPathChooser(PathChooser chooser) { chooseOpenPath_ = std::move(chooser); }

  // The picture of the current page as the window shows it.
  QLabel* PageView() const { return pageView_; }
  QAction* FirstPageAction() const { return first_; }
  QAction* PreviousPageAction() const { return previous_; }
  QAction* NextPageAction() const { return next_; }
  QAction* LastPageAction() const { return last_; }
  QAction* PrintAction() const { return print_; }
  QAction* ExportPdfAction() const { return exportPdf_; }
  QAction* ExportTableAction() const { return exportTable_; }
  QAction* SaveAction() const { return save_; }
  QAction* OpenAction() const { return open_; }
  QComboBox* ZoomBox() const { return zoomBox_; }
  QSpinBox* PageBox() const { return pageBox_; }
  QLineEdit* FindBox() const { return findBox_; }

 private:
  void BuildWindow();
  void ShowPage();
  void UpdateControls();
  void ZoomChosen(int index);

  PreparedReport report_;
  int page_ = 0;
  double zoom_ = 1.0;
  PrinterChooser choosePrinter_;
  PathChooser choosePdfPath_;
  PathChooser chooseTablePath_;
  PathChooser chooseSavePath_;
  PathChooser chooseOpenPath_;

  QScrollArea* scroll_ = nullptr;
  QLabel* pageView_ = nullptr;
  QLabel* pageCount_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  QAction* first_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* next_ = nullptr;
  QAction* last_ = nullptr;
  QAction* print_ = nullptr;
  QAction* exportPdf_ = nullptr;
  QAction* exportTable_ = nullptr;
  QAction* save_ = nullptr;
  QAction* open_ = nullptr;
  QAction* find_ = nullptr;
  QAction* close_ = nullptr;
};

// While one exists, ReportPreview::Run() does not show its window but calls the handler (when set) with it and
// records a copy of the prepared report. For tests of forms that print.
class ReportPreviewInterceptor {
 public:
  using Handler = std::function<void(ReportPreview& preview)>;
  explicit ReportPreviewInterceptor(Handler handler = {});
  ~ReportPreviewInterceptor();
  ReportPreviewInterceptor(const ReportPreviewInterceptor&) = delete;
  ReportPreviewInterceptor& operator=(const ReportPreviewInterceptor&) = delete;

  const std::vector<PreparedReport>& Shown() const { return shown_; }

 private:
  friend class ReportPreview;
  void Intercept(ReportPreview& preview);

  Handler handler_;
  std::vector<PreparedReport> shown_;
  ReportPreviewInterceptor* previous_ = nullptr;
};

}  // namespace platform
