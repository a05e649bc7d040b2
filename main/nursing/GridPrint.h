#pragma once
// Printing and exporting what a result grid shows: its titles and rows taken from the grid's model (in the
// order the grid shows them), a print of those rows as a ruled table over as many pages as they need with a
// page footer, and the writers of the export formats that the patient part does not have (HTML, plain text).

#include <QDate>
#include <QString>
#include <string>

#include "main/patients/GridExport.h"

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace velmora {

using patients::GridContents;

// Titles (the header's display text) and every row's display values of a model.
GridContents GridContentsOf(const QAbstractItemModel& model);

// A footer pattern with "&[page]", "&[pages]" and "&[date]" filled in (the date as yyyy-MM-dd).
QString FillFooter(const QString& pattern, int page, int pages, const QDate& date);

// How many rows fit on a page below the title row, for a page body of `bodyHeight` and rows of `rowHeight`
// (device pixels); at least one.
int RowsPerPage(int bodyHeight, int rowHeight);
// The number of pages the rows need (one page for no rows).
int PageCountFor(int rowCount, int rowsPerPage);

// Paints the grid on `device` through `painter`, one page after another (the device's newPage between pages):
// an optional header line, the title row on every page, the rows, and the footer pattern at the bottom.
// Returns the number of pages painted.
int PaintGrid(QPainter& painter, QPagedPaintDevice& device, const GridContents& grid, const QString& header,
              const QString& footerPattern, const QDate& date);

// The print preview of a grid (shown modally), from which the user prints.
void PreviewGrid(QWidget* parent, const GridContents& grid, const QString& header, const QString& footerPattern);

// The table as an HTML document (UTF-8, every value escaped).
std::string HtmlTableText(const GridContents& grid);
// The table as plain text in code page 936: the titles, then one line per row, values separated by tabs, lines
// ended by CR LF.
std::string PlainTableText(const GridContents& grid);

// Writes the grid as "xls", "html", "rtf" or "txt" to `path` (through a temporary file). False with *error on
// failure or for another format.
bool ExportGridAs(const GridContents& grid, const QString& format, const QString& path, QString* error = nullptr);

}  // namespace velmora
