#pragma once
// The one data set a report receives: rows of values with named columns. Column names are found with letter
// case ignored, as the database reports them.
//
//   platform::Query query(connection);
//   query.SetSql(...); query.Open();
//   report.SetDataSet(platform::ReportDataSet::FromRecordSet(query.Rows()));

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace platform {

class RecordSet;

class ReportDataSet {
 public:
  ReportDataSet() = default;
  // Rows shorter than the column list read as null in the missing columns; extra values are ignored.
  ReportDataSet(QStringList columns, std::vector<std::vector<QVariant>> rows);

  // Every row of the record set (deleted rows excluded), in its order.
  static ReportDataSet FromRecordSet(const RecordSet& rows);

  const QStringList& Columns() const { return columns_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }
  int ColumnIndex(const QString& name) const;  // -1 when missing
  // The value of a row's column; an invalid QVariant for an unknown column or a row out of range.
  QVariant Value(int row, int column) const;
  QVariant Value(int row, const QString& column) const { return Value(row, ColumnIndex(column)); }

  void AppendRow(std::vector<QVariant> values) { rows_.push_back(std::move(values)); }

 private:
  QStringList columns_;
  QHash<QString, int> index_;  // lower-case name → first column of that name
  std::vector<std::vector<QVariant>> rows_;
};

}  // namespace platform
