#pragma once
// A prepared report as a table for spreadsheet programs: CSV in UTF-8 (with a byte-order mark so that they
// recognise it). Every page's texts become rows: texts that start at the same height form one row, ordered
// from left to right; pages follow one another.
//
// A cell that a spreadsheet would take for a formula (starting with '=', '@', or '+'/'-' without being a
// number) is written with a leading apostrophe, so that opening the file never runs anything.

#include <QByteArray>
#include <QString>

#include "platform/report/PreparedReport.h"

namespace platform {

QByteArray PreparedReportToCsv(const PreparedReport& report);
// Writes the table through a temporary file and a rename. False with *error when the report has no pages or
// the file could not be written.
bool ExportPreparedReportToCsv(const PreparedReport& report, const QString& path, QString* error = nullptr);

}  // namespace platform
