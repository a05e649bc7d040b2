/*
 * Takes a snapshot of a grid model as captions and rows of values, then either paints it as a
 * ruled table or writes it to a file. GridContentsOf makes the snapshot, and later steps work on
 * it without touching the model. For printing, PreviewGrid hands the preview's printer to
 * PaintGrid, which measures the text, works out the page split and draws each page. For export,
 * ExportGridAs picks a writer, builds the whole output in memory and only then saves it. The
 * number of captions sets the number of columns everywhere in the painting and in the HTML and
 * text writers.
 */
#include "main/nursing/GridPrint.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "main/workstation/FormSupport.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"

namespace velmora {
namespace {

// A row may hold fewer cells than there are captions; the missing ones read as empty. The row
// index is not checked, so callers must keep it below rows.size().
QString CellText(const GridContents& grid, size_t row, int column) {
  const std::vector<QVariant>& cells = grid.rows[row];
  return column < static_cast<int>(cells.size()) ? cells[column].toString() : QString();
}

QString HtmlEscaped(const QString& text) {
  QString escaped = text.toHtmlEscaped();  // & < > "
  // These replacements must follow toHtmlEscaped(), which would otherwise escape the ampersand of
  // the entity and the angle brackets of the line break.
  escaped.replace('\'', "&#39;");
  escaped.replace('\n', "<br>");
  return escaped;
}

// Column widths in proportion to the widest text of each column, filling `width`.
std::vector<int> ColumnWidths(const GridContents& grid, const QFontMetrics& metrics, int width) {
  const int columns = static_cast<int>(grid.captions.size());
  // Starting at 1 keeps the total above zero even if every text is empty, so the division below is
  // defined. With no captions the loops do not run and nothing is divided.
  std::vector<int> natural(columns, 1);
  for (int c = 0; c < columns; ++c) {
    natural[c] = std::max(natural[c], metrics.horizontalAdvance(grid.captions[c]));
    for (size_t r = 0; r < grid.rows.size(); ++r)
      natural[c] = std::max(natural[c], metrics.horizontalAdvance(CellText(grid, r, c)));
  }
  long long total = 0;
  for (int w : natural) total += w;
  std::vector<int> widths(columns);
  // The product is formed in 64 bits because text width times page width in printer pixels can be
  // large. Division rounds down, so the sum never exceeds `width`: natural widths 100, 200 and 400
  // on 1000 give 142, 285 and 571, together 998.
  for (int c = 0; c < columns; ++c) widths[c] = static_cast<int>(static_cast<long long>(natural[c]) * width / total);
  return widths;
}

void PaintRow(QPainter& painter, const std::vector<int>& widths, int left, int top, int height,
              const QStringList& cells) {
  int x = left;
  for (size_t c = 0; c < widths.size(); ++c) {
    const QRect cell(x, top, widths[c], height);
    // drawRect puts the right border at x + width, which is where the next cell starts, so
    // neighbours share one line.
    painter.drawRect(cell);
    const QString text = c < static_cast<size_t>(cells.size()) ? cells[static_cast<int>(c)] : QString();
    painter.drawText(cell.adjusted(height / 6, 0, -height / 6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    x += widths[c];
  }
}

}  // namespace

GridContents GridContentsOf(const QAbstractItemModel& model) {
  GridContents grid;
  const int columns = model.columnCount();
  for (int c = 0; c < columns; ++c) grid.captions << model.headerData(c, Qt::Horizontal).toString();
  for (int r = 0; r < model.rowCount(); ++r) {
    std::vector<QVariant> cells;
    cells.reserve(columns);
    // data() is asked for the display role, so the snapshot holds what the model shows, in the
    // model's own row order. Pass the sorting proxy, if there is one, to keep the order seen on
    // screen.
    for (int c = 0; c < columns; ++c) cells.push_back(model.data(model.index(r, c)));
    grid.rows.push_back(std::move(cells));
  }
  return grid;
}

QString FillFooter(const QString& pattern, int page, int pages, const QDate& date) {
  QString text = pattern;
  // The closing bracket is part of the placeholder, so this does not touch "&[pages]". Page 2 of 5
  // turns "&[page]/&[pages]" into "2/5".
  text.replace("&[page]", QString::number(page));
  text.replace("&[pages]", QString::number(pages));
  text.replace("&[date]", date.toString("yyyy-MM-dd"));
  return text;
}

int RowsPerPage(int bodyHeight, int rowHeight) {
  if (rowHeight <= 0) return 1;
  // A body of 1000 with rows of 60 holds 16 lines, which leaves 15 for data. The lower limit of 1
  // keeps PageCountFor from dividing by zero.
  return std::max(1, bodyHeight / rowHeight - 1);  // the title row comes first on every page
}

int PageCountFor(int rowCount, int rowsPerPage) {
  if (rowCount <= 0) return 1;
  // Rounds up: 31 rows at 15 per page give (31 + 14) / 15 = 3 pages. rowsPerPage must be at least
  // 1.
  return (rowCount + rowsPerPage - 1) / rowsPerPage;
}

int PaintGrid(QPainter& painter, QPagedPaintDevice& device, const GridContents& grid, const QString& header,
              const QString& footerPattern, const QDate& date) {
  const QRect page(0, 0, device.width(), device.height());
  QFont font("宋体");
  font.setPointSizeF(9);
  painter.setFont(font);
  // Measured against the target device, so that text widths and row heights are in the same pixels
  // as the page rectangle.
  const QFontMetrics metrics(painter.font(), &device);
  const int rowHeight = metrics.height() * 3 / 2;
  const int headerHeight = header.isEmpty() ? 0 : rowHeight * 2;
  const int footerHeight = rowHeight * 2;
  const int bodyHeight = page.height() - headerHeight - footerHeight;
  const int perPage = RowsPerPage(bodyHeight, rowHeight);
  const int rows = static_cast<int>(grid.rows.size());
  const int pages = PageCountFor(rows, perPage);
  // One pixel is held back because the last cell's right border is drawn one past its width and
  // would fall off the page.
  const std::vector<int> widths = ColumnWidths(grid, metrics, page.width() - 1);
  for (int p = 0; p < pages; ++p) {
    // The device already has its first page once painting has begun; a call for page 0 would put
    // out a blank sheet.
    if (p > 0) device.newPage();
    int y = 0;
    if (!header.isEmpty()) {
      QFont big = font;
      big.setPointSizeF(14);
      painter.setFont(big);
      painter.drawText(QRect(0, 0, page.width(), headerHeight), Qt::AlignCenter, header);
      painter.setFont(font);
      y = headerHeight;
    }
    PaintRow(painter, widths, 0, y, rowHeight, grid.captions);
    y += rowHeight;
    for (int r = p * perPage; r < std::min(rows, (p + 1) * perPage); ++r) {
      QStringList cells;
      for (int c = 0; c < static_cast<int>(widths.size()); ++c) cells << CellText(grid, r, c);
      PaintRow(painter, widths, 0, y, rowHeight, cells);
      y += rowHeight;
    }
    // Two row heights are reserved at the bottom and the footer uses the upper one, which leaves
    // an empty strip below it.
    const QRect footer(0, page.height() - footerHeight, page.width(), rowHeight);
    painter.drawText(footer, Qt::AlignCenter, FillFooter(footerPattern, p + 1, pages, date));
  }
  return pages;
}

void PreviewGrid(QWidget* parent, const GridContents& grid, const QString& header, const QString& footerPattern) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName("PrintDBGridEh1");
  // The preview may ask for its pages repeatedly, so each request paints from scratch with a new
  // painter. The lambda captures by reference, so the grid and both texts must outlive the dialog.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
    QPainter painter(target);
    PaintGrid(painter, *target, grid, header, footerPattern, QDate::currentDate());
  });
  ShowModal(preview);
}

std::string HtmlTableText(const GridContents& grid) {
  QString html = "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n<table border=\"1\">\n";
  html += "<tr>";
  for (const QString& caption : grid.captions) html += "<th>" + HtmlEscaped(caption) + "</th>";
  html += "</tr>\n";
  for (size_t r = 0; r < grid.rows.size(); ++r) {
    html += "<tr>";
    for (int c = 0; c < grid.captions.size(); ++c) html += "<td>" + HtmlEscaped(CellText(grid, r, c)) + "</td>";
    html += "</tr>\n";
  }
  html += "</table>\n</body>\n</html>\n";
  return html.toStdString();
}

std::string PlainTableText(const GridContents& grid) {
  auto line = [](QStringList cells) {
    // A tab or line break inside a value would shift the columns or split the row, so each becomes
    // a space. The list is taken by value, which leaves the grid unchanged.
    for (QString& cell : cells) cell.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
    return platform::QStringToCp936(cells.join('\t')) + "\r\n";
  };
  std::string text = line(grid.captions);
  for (size_t r = 0; r < grid.rows.size(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid.captions.size(); ++c) cells << CellText(grid, r, c);
    text += line(cells);
  }
  return text;
}

bool ExportGridAs(const GridContents& grid, const QString& format, const QString& path, QString* error) {
  // The format name is matched without regard to case. An unknown one returns before `path` is
  // touched, so an existing file stays as it is.
  const QString kind = format.toLower();
  std::string bytes;
  if (kind == "xls") bytes = patients::ExcelSheetBytes(grid);
  else if (kind == "rtf") bytes = patients::RtfTableText(grid);
  else if (kind == "html") bytes = HtmlTableText(grid);
  else if (kind == "txt") bytes = PlainTableText(grid);
  else {
    if (error) *error = QString("不支持的导出格式“%1”").arg(format);
    return false;
  }
  std::string why;
  if (platform::SaveFileAtomically(path.toStdString(), bytes, &why)) return true;
  if (error) *error = QString::fromStdString(why);
  return false;
}

}  // namespace velmora
