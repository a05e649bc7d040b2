#pragma once
// The work-progress list's data side: the call of KV_WorkSpeed with its two text parameters "@LX" (the filter
// kind, "1" none, "2" main doctor, "3" department, "4" in-patient number, "5" record type, "6" overdue) and
// "@SRZ" (the filter value, "-1" for none), and the grid model that sorts the loaded rows by a clicked column and
// marks overdue rows.
//
// KV_WorkSpeed is the database's: a view of the same name with one row per record document (data/schema). The
// call picks its rows by the filter kind; the value is a bound parameter, cut to the parameters' 20 characters.

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class Query;
}

namespace velmora {

inline constexpr int kWorkSpeedParameterLength = 20;
inline const QString kOverdueColumn = QStringLiteral("是否超时");

struct WorkSpeedParameters {
  QString lx = "1";
  QString srz = "-1";
  bool operator==(const WorkSpeedParameters&) const = default;
};

// The filter names of the form, in order: 主治医师, 住院科室, 住院号, 病历类型, 是否超时.
const QStringList& WorkSpeedFilters();
// The parameters for a filter and a typed value: no value (after trimming) gives "1" and "-1"; a known filter
// its kind and the trimmed value; a filter name outside the list with a value: nothing (the query does not run).
std::optional<WorkSpeedParameters> WorkSpeedParametersFor(const QString& filter, const QString& value);

// Runs KV_WorkSpeed into `query` (its rows replaced). A kind outside "1" to "6" gives no rows.
void RunWorkSpeed(platform::Query& query, const WorkSpeedParameters& parameters);

// The grid's model over the result: sorts the loaded rows (SortBy), and gives every cell of a row whose
// 是否超时, trimmed, is "是" the tooltip background.
class WorkSpeedModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit WorkSpeedModel(QObject* parent = nullptr);
  // The sort of a title click: ascending the first time a column is clicked, then alternating; a query ends it.
  Qt::SortOrder SortBy(int column);
  void ClearSort();
  int SortedColumn() const { return sortColumn_; }
  bool IsOverdueRow(int row) const;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  int sortColumn_ = -1;
  Qt::SortOrder order_ = Qt::AscendingOrder;
};

}  // namespace velmora
