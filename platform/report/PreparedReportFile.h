#pragma once
// Saving a prepared report and opening it again, so that a sheet can be shown and printed later exactly as it
// was prepared. The file is our own small XML form:
//
//   <prepared-report version="1">
//     <template>…the template file's text…</template>
//     <page><item object="3" left="100" top="420" right="2000" bottom="500">text</item>…</page>…
//   </prepared-report>
//
// object numbers the template's objects (bands in their order, objects in theirs); positions are tenths of a
// millimetre on the page. Opening reads the template again (pictures from the folder given) and is bounded
// like every reader of outside files: size, pages, items and texts have limits, and anything out of place
// fails with a message naming the line and column.

#include <QString>

#include "platform/report/PreparedReport.h"

namespace platform {

inline constexpr qint64 kMaxPreparedReportBytes = 64 * 1024 * 1024;
inline constexpr int kMaxPreparedPages = 10000;
inline constexpr int kMaxPreparedItems = 2'000'000;

QByteArray PreparedReportToXml(const PreparedReport& report);
bool PreparedReportFromXml(const QByteArray& bytes, const QString& pictureFolder, PreparedReport* out, QString* error);

// Through a temporary file and a rename. False with *error when the report has no pages or cannot be written.
bool SavePreparedReport(const PreparedReport& report, const QString& path, QString* error = nullptr);
// Pictures are read from the template folder ("frx" in the program folder).
bool OpenPreparedReport(const QString& path, PreparedReport* out, QString* error = nullptr);

}  // namespace platform
