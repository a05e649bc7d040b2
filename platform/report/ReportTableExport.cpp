/*
 * Turns the text items of a prepared report into CSV bytes and saves them to a file. Each page's
 * items are grouped by top edge, sorted by left edge and joined into lines, every cell passing the
 * formula check before it is quoted. The file export adds the empty-report check and the atomic
 * save.
 */
#include "platform/report/ReportTableExport.h"

#include <algorithm>
#include <map>

#include "platform/win/AtomicFile.h"

namespace platform {
namespace {

bool LooksLikeFormula(const QString& cell) {
  if (cell.isEmpty()) return false;
  const QChar first = cell[0];
  if (first == u'=' || first == u'@' || first == u'\t' || first == u'\r') return true;
  // "-12.5" parses as a number and stays as it is; "-A1" does not, so it counts as a formula.
  if (first != u'+' && first != u'-') return false;
  bool number = false;
  cell.toDouble(&number);
  return !number;
}

QString CsvCell(QString cell) {
  // Done before quoting, so that the apostrophe lands inside the quotes: =A1,B1 becomes "'=A1,B1".
  if (LooksLikeFormula(cell)) cell.prepend(u'\'');
  if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
    cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + cell + u'"';
  }
  return cell;
}

}  // namespace

QByteArray PreparedReportToCsv(const PreparedReport& report) {
  QString out;
  for (int page = 0; page < report.PageCount(); ++page) {
    // The map's key order puts rows top to bottom; a new map per page keeps equal heights on
    // different pages apart.
    std::map<int, std::vector<const PreparedItem*>> rows;  // top → texts of that row
    for (const PreparedItem& item : report.Page(page).items) {
      if (item.source != nullptr && item.source->kind == ObjectKind::Text && !item.text.isEmpty()) {
        rows[item.box.top].push_back(&item);
      }
    }
    for (auto& [top, items] : rows) {
      std::stable_sort(items.begin(), items.end(),
                       [](const PreparedItem* a, const PreparedItem* b) { return a->box.left < b->box.left; });
      QStringList cells;
      for (const PreparedItem* item : items) cells << CsvCell(item->text);
      out += cells.join(u',') + QStringLiteral("\r\n");
    }
  }
  return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool ExportPreparedReportToCsv(const PreparedReport& report, const QString& path, QString* error) {
  if (report.IsEmpty()) {
    if (error != nullptr) *error = QStringLiteral("the report has no pages");
    return false;
  }
  const QByteArray bytes = PreparedReportToCsv(report);
  std::string saveError;
  if (!SaveFileAtomically(path.toStdString(), std::string_view(bytes.constData(), bytes.size()), &saveError)) {
    if (error != nullptr) *error = QString::fromStdString(saveError);
    return false;
  }
  return true;
}

}  // namespace platform
