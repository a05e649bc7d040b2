#pragma once
// The report engine as the program's forms use it: a template loaded by file name from the folder "frx" in
// the program folder, one data set, variables answered by a callback, then prepared and shown in the preview,
// printed or exported.
//
//   platform::Report report;
//   report.LoadFromFile(QStringLiteral("W_住院处方.rmf"));   // a missing file loads nothing, silently
//   report.SetDataSet(platform::ReportDataSet::FromRecordSet(query.Rows()));
//   report.SetValueCallback([&](const QString& name) -> std::optional<QVariant> {
//     if (name == u"yymc") return hospitalName;
//     return std::nullopt;                                  // every other name: the data set's column
//   });
//   report.ShowReport(this);                                // prepares and opens the modal preview
//
// A report whose template is missing or could not be read prepares into no pages: the preview shows an empty
// report and printing prints nothing. ShowReport says nothing about a missing template; a damaged one is
// reported in a message box (with ErrorText()) before the empty preview opens.

#include <QDateTime>
#include <QString>
#include <memory>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataSet.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"

class QImage;
class QPrinter;
class QWidget;

namespace platform {

// The folder the templates are loaded from: "frx" in the program folder.
QString ReportTemplateFolder();

class Report {
 public:
  enum class LoadResult { Loaded, Missing, Damaged };

  Report() = default;

  // Loads a template by its file name in the folder "frx" (a path below that folder is allowed; a name that
  // leaves it is Missing). Missing: the file does not exist (nothing is loaded, no message). Damaged: the file
  // could not be read as a template (ErrorText() tells why). Either way the previous template is dropped.
  LoadResult LoadFromFile(const QString& fileName);
  // Loads a template from any path (the designer's and the tests' way in).
  LoadResult LoadFromPath(const QString& path);
  // Loads a template from its text; pictures are read relative to pictureFolder.
  LoadResult LoadFromText(const QByteArray& text, const QString& pictureFolder = QString());
  bool IsLoaded() const { return static_cast<bool>(template_); }
  const QString& ErrorText() const { return error_; }
  const ReportTemplate* Template() const { return template_.get(); }

  void SetDataSet(ReportDataSet data) { data_ = std::move(data); }
  const ReportDataSet& DataSet() const { return data_; }
  void SetValueCallback(ReportValueCallback callback) { variables_ = std::move(callback); }
  // The time #date and #time show (default: when PrepareReport runs).
  void SetPreparedAt(const QDateTime& when) { preparedAt_ = when; }

  // Lays the report out into pages. Returns the number of pages (0 without a template).
  int PrepareReport();
  const PreparedReport& Prepared() const { return prepared_; }
  int PageCount() const { return prepared_.PageCount(); }

  // A prepared page drawn on a white picture at `dpi` dots per inch (a null image for a page that does not
  // exist).
  QImage PageImage(int pageIndex, int dpi = 96) const;
  // Prints every prepared page, or the pages first..last (1-based, inclusive; 0 = to the end). The printer
  // takes the template's paper size and orientation. False when the printer refused the job.
  bool Print(QPrinter& printer, int firstPage = 1, int lastPage = 0) const;
  // Writes the prepared pages as a PDF file (through a temporary file and a rename). False with *error.
  bool ExportPdf(const QString& path, QString* error = nullptr) const;

  // Prepares the report and shows it in a modal preview window (see ReportPreview for tests).
  void ShowReport(QWidget* parent = nullptr);
  // What the last load did (Missing before any load).
  LoadResult LastLoadResult() const { return lastLoad_; }

 private:
  LoadResult Fail(LoadResult result, QString error);

  std::shared_ptr<const ReportTemplate> template_;
  LoadResult lastLoad_ = LoadResult::Missing;
  QString error_;
  ReportDataSet data_;
  ReportValueCallback variables_;
  QDateTime preparedAt_;
  PreparedReport prepared_;
};

// A prepared page drawn on a white picture at `dpi` dots per inch (null for a page that does not exist).
QImage RenderPreparedPage(const PreparedReport& report, int pageIndex, int dpi = 96);
// Prints prepared pages first..last (1-based, inclusive; last 0 = to the end) on the printer, which takes the
// report's paper size and orientation. False when the printer refused the job; an empty report prints nothing.
bool PrintPreparedReport(const PreparedReport& report, QPrinter& printer, int first = 1, int last = 0);
// Writes every prepared page into a PDF file (through a temporary file and a rename). False with *error when
// the report has no pages or the file could not be written.
bool ExportPreparedReportToPdf(const PreparedReport& report, const QString& path, QString* error = nullptr);

}  // namespace platform
