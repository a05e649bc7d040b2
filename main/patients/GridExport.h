#pragma once
// Exporting a grid's rows to a file: an Excel sheet (".xls", the plain worksheet stream with its text in code
// page 936) or an RTF document (".rtf", one table). The file is written through a temporary file and renamed, so
// a failed export leaves an existing file as it was.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>
#include <vector>

namespace velmora::patients {

struct GridContents {
  QStringList captions;                      // the column titles, the first row of the file
  std::vector<std::vector<QVariant>> rows;  // the cells, row by row
};

// The bytes of an Excel worksheet: titles and text cells as labels (at most 255 bytes each, cut at a character),
// numbers as numbers; at most 65535 rows.
std::string ExcelSheetBytes(const GridContents& grid);
// The text of an RTF document with one table.
std::string RtfTableText(const GridContents& grid);

// The name an export is saved under: the chosen name, with "." and the type appended unless it ends in the
// type's letters (letter case ignored).
QString ExportFileName(const QString& chosen, const QString& type);
// The name proposed in the save dialog: "导出文件-" + yyyymmdd + "日期".
QString ProposedExportName(const QDate& today);

// Writes `grid` as `type` ("xls" or "rtf") to `path`. False with *error when the file could not be written.
bool ExportGrid(const GridContents& grid, const QString& type, const QString& path, QString* error = nullptr);

}  // namespace velmora::patients
