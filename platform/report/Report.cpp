/*
 * Loads a template, lays it out with the data set and the variables into a prepared report, and
 * draws the prepared pages into a picture, a printer job or a PDF file, or passes them to the
 * preview. LoadFromFile leads to LoadFromPath and that to LoadFromText, and failures on the way
 * end in Fail. A load, good or bad, drops the pages prepared before, so PrepareReport has to run
 * before PageImage, Print or ExportPdf have pages to work on; ShowReport calls it itself.
 */
#include "platform/report/Report.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

#include "platform/report/ReportDrawing.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplateReader.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace platform {
namespace {

// Judges the text alone, without looking at the disk. Backslashes are turned first so that one
// separator is enough for the tests. Only whole parts are compared with "..", so "sub/a..b" passes
// while "sub/../a" is refused.
bool StaysInsideFolder(QString name) {
  name.replace(u'\\', u'/');
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u':')) return false;
  for (const QString& part : name.split(u'/')) {
    if (part == u"..") return false;
  }
  return true;
}

// QPageSize takes the upright size and the orientation comes separately, so the shorter side is
// always given as the width: 2970 by 2100 tenths in landscape becomes 210 by 297 mm, turned. The
// margins are zero because positions count from the paper's corner.
QPageLayout LayoutFor(const ReportPage& page) {
  const QSizeF portrait(std::min(page.width, page.height) / 10.0, std::max(page.width, page.height) / 10.0);
  return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws pages first..last (0-based) on a paged device context, one device page each.
void DrawPages(DeviceContext& dc, const PreparedReport& report, int first, int last) {
  // The physical offset is the distance from the paper's edge to the printable area; the negative
  // origin moves the drawing back to the paper's corner.
  const Point origin(-dc.GetDeviceCaps(PHYSICALOFFSETX), -dc.GetDeviceCaps(PHYSICALOFFSETY));
  for (int page = first; page <= last; ++page) {
    // Called between pages only, so three pages need two calls. Ending the document is left to the
    // caller.
    if (page > first) dc.NewPage();
    DrawReportPage(dc, report, page, origin);
  }
}

}  // namespace

QString ReportTemplateFolder() { return QString::fromStdString(JoinPath(ProgramFolder(), "frx")); }

// Drops the prepared pages too, so a failed load cannot leave the former report to be shown or
// printed. The data set, callback and time are kept.
Report::LoadResult Report::Fail(LoadResult result, QString error) {
  template_.reset();
  prepared_ = PreparedReport();
  error_ = std::move(error);
  lastLoad_ = result;
  return result;
}

Report::LoadResult Report::LoadFromFile(const QString& fileName) {
  if (!StaysInsideFolder(fileName)) {
    return Fail(LoadResult::Missing, QStringLiteral("the template \"%1\" is not a name in the template folder").arg(fileName));
  }
  QString name = fileName;
  name.replace(u'\\', u'/');
  return LoadFromPath(QDir(ReportTemplateFolder()).filePath(name));
}

Report::LoadResult Report::LoadFromPath(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return Fail(LoadResult::Missing, QStringLiteral("the template \"%1\" does not exist").arg(path));
  std::string bytes;
  std::string readError;
  if (!ReadFileBytes(path.toStdString(), &bytes, &readError, static_cast<size_t>(kMaxTemplateBytes))) {
    return Fail(LoadResult::Damaged, QStringLiteral("the template \"%1\" could not be read: %2")
                                         .arg(path, QString::fromStdString(readError)));
  }
  const LoadResult result = LoadFromText(QByteArray::fromStdString(bytes), info.absolutePath());
  // Fail has stored the bare reason in error_; the path is known only here. Passing both values in
  // one arg call keeps a "%2" inside the path from being replaced.
  if (result == LoadResult::Damaged) error_ = QStringLiteral("the template \"%1\" is damaged: %2").arg(path, error_);
  return result;
}

// Parses into a new object and installs it only on success. A prepared report copied out earlier
// that shares the former template keeps it alive.
Report::LoadResult Report::LoadFromText(const QByteArray& text, const QString& pictureFolder) {
  auto loaded = std::make_shared<ReportTemplate>();
  QString error;
  if (!ReadReportTemplate(text, pictureFolder, loaded.get(), &error)) return Fail(LoadResult::Damaged, error);
  template_ = std::move(loaded);
  prepared_ = PreparedReport();
  error_.clear();
  lastLoad_ = LoadResult::Loaded;
  return LoadResult::Loaded;
}

int Report::PrepareReport() {
  // Without a set time, every run takes the current one anew.
  const QDateTime when = preparedAt_.isValid() ? preparedAt_ : QDateTime::currentDateTime();
  prepared_ = LayOutReport(template_, data_, variables_, when);
  return prepared_.PageCount();
}

QImage Report::PageImage(int pageIndex, int dpi) const {
  if (pageIndex < 0 || pageIndex >= prepared_.PageCount() || dpi <= 0) return {};
  return RenderPreparedPage(prepared_, pageIndex, dpi);
}

bool Report::Print(QPrinter& printer, int firstPage, int lastPage) const {
  return PrintPreparedReport(prepared_, printer, firstPage, lastPage);
}

bool Report::ExportPdf(const QString& path, QString* error) const {
  return ExportPreparedReportToPdf(prepared_, path, error);
}

void Report::ShowReport(QWidget* parent) {
  if (lastLoad_ == LoadResult::Damaged) {
    ShowMessage(QStringLiteral("报表模板有误，无法使用：\n%1").arg(error_), QStringLiteral("提示"), MB_OK | MB_ICONWARNING, parent);
  }
  PrepareReport();
  ReportPreview preview(prepared_, parent);
  preview.Run();
}

QImage RenderPreparedPage(const PreparedReport& report, int pageIndex, int dpi) {
  if (pageIndex < 0 || pageIndex >= report.PageCount() || dpi <= 0) return {};
  const ReportPage& page = report.PageSetup();
  // There are 254 tenths of a millimetre to the inch: a width of 2100 at 96 dpi gives 793.7, so
  // 794 dots. The minimum of 1 avoids a null image.
  const QSize size(std::max(1, static_cast<int>(std::lround(page.width * dpi / 254.0))),
                   std::max(1, static_cast<int>(std::lround(page.height * dpi / 254.0))));
  QImage image(size, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  // A new QImage has undefined pixels, so the paper must be filled before drawing.
  image.fill(Qt::white);
  DeviceContext dc(image);
  DrawReportPage(dc, report, pageIndex);
  dc.EndDoc();
  return image;
}

bool PrintPreparedReport(const PreparedReport& report, QPrinter& printer, int first, int last) {
  // Has to come before the clamps, which need an upper bound of at least 1.
  if (report.IsEmpty()) return true;
  const int from = std::clamp(first, 1, report.PageCount());
  // With 5 pages, a last of 9 becomes 5, and first 4 with last 2 prints page 4 alone.
  const int to = last <= 0 ? report.PageCount() : std::clamp(last, from, report.PageCount());
  printer.setFullPage(true);
  printer.setPageLayout(LayoutFor(report.PageSetup()));
  if (!report.Title().isEmpty()) printer.setDocName(report.Title());
  DeviceContext dc(printer);
  if (!dc.IsValid()) return false;
  DrawPages(dc, report, from - 1, to - 1);
  return dc.EndDoc();
}

bool ExportPreparedReportToPdf(const PreparedReport& report, const QString& path, QString* error) {
  if (report.IsEmpty()) {
    if (error != nullptr) *error = QStringLiteral("the report has no pages");
    return false;
  }
  // The PDF is built in memory, so the file at path is not touched unless the pages have been
  // drawn.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The context and then the writer are destroyed at the end of this block, which completes the
    // PDF before the buffer is read.
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(LayoutFor(report.PageSetup()));
    writer.setTitle(report.Title());
    DeviceContext dc(writer);
    if (!dc.IsValid()) {
      if (error != nullptr) *error = QStringLiteral("the PDF could not be started");
      return false;
    }
    DrawPages(dc, report, 0, report.PageCount() - 1);
    dc.EndDoc();
  }
  std::string saveError;
  if (!SaveFileAtomically(path.toStdString(), std::string_view(buffer.data().constData(), buffer.data().size()), &saveError)) {
    if (error != nullptr) *error = QString::fromStdString(saveError);
    return false;
  }
  return true;
}

}  // namespace platform
