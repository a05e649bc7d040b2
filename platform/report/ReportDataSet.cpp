/*
 * Keeps a report's rows and finds columns by their lower-cased names. FromRecordSet copies the
 * values row by row through the constructor, which builds the name index. Value accepts the -1
 * that ColumnIndex gives for an unknown name and answers with an invalid QVariant.
 */
#include "platform/report/ReportDataSet.h"

#include "platform/db/RecordSet.h"

namespace platform {

ReportDataSet::ReportDataSet(QStringList columns, std::vector<std::vector<QVariant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
  // Runs backwards because insert replaces an earlier entry: for the columns ID, Name, id the key
  // "id" gets 2 first and ends as 0.
  for (int i = static_cast<int>(columns_.size()) - 1; i >= 0; --i) index_.insert(columns_[i].toLower(), i);
}

ReportDataSet ReportDataSet::FromRecordSet(const RecordSet& records) {
  std::vector<std::vector<QVariant>> rows;
  rows.reserve(static_cast<size_t>(records.RecordCount()));
  for (int row = 0; row < records.RecordCount(); ++row) {
    std::vector<QVariant> values;
    values.reserve(static_cast<size_t>(records.FieldCount()));
    for (int field = 0; field < records.FieldCount(); ++field) values.push_back(records.ValueAt(row, field));
    rows.push_back(std::move(values));
  }
  return ReportDataSet(records.FieldNames(), std::move(rows));
}

int ReportDataSet::ColumnIndex(const QString& name) const {
  return index_.value(name.toLower(), -1);
}

QVariant ReportDataSet::Value(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0) return {};
  const std::vector<QVariant>& values = rows_[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < values.size() ? values[static_cast<size_t>(column)] : QVariant();
}

}  // namespace platform
