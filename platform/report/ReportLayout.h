#pragma once
// Preparing a report: the template's bands are filled with the data set's rows and the caller's variables and
// laid out on pages.
//
// Pages: the title band (first page only), the page header, the column header, then one master-data band per
// row while they fit above the column footer and the page footer (and while the page holds fewer than the
// template's rows per page); the page ends with the column footer under the last row and the page footer at the
// bottom margin. The summary band follows the last column footer, on a page of its own (without column
// header) when it does not fit. A data band taller than a page is placed alone on its page and cut off there.
//
// Values of expressions, in this order:
//  - built-in names: #page, #pages, #row (number of the current row, from 1), #rows (number of rows),
//    #date and #time (when the report was prepared), #title (the template's title);
//  - what the caller's variable callback answers for the name;
//  - the column of that name in the current row: the row of a data band; for the title, page header and column
//    header the first row of the page; for the footers the last row of the page; for the summary the last row.
// A name none of them knows prints as empty text.

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataSet.h"

namespace platform {

// Answers a report variable by name, or std::nullopt to leave the name to the data set.
using ReportValueCallback = std::function<std::optional<QVariant>(const QString& name)>;

// Lays out `source` with the rows of `data`. A null template gives a report without pages.
PreparedReport LayOutReport(std::shared_ptr<const ReportTemplate> source, const ReportDataSet& data,
                            const ReportValueCallback& variables, const QDateTime& preparedAt);

}  // namespace platform
