#pragma once
// A table model over a query's rows for grids: cells show and edit the values, new and removed rows go into
// the record set's pending batch. Captions replace field names in the header; read-only fields refuse edits.
// After the query is reopened call Reload() so the grid follows.

#include <QAbstractTableModel>
#include <QString>
#include <map>
#include <set>

#include "platform/db/Query.h"

namespace platform {

class RecordSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit RecordSetModel(Query& query, QObject* parent = nullptr);

  void Reload();  // the rows changed under the model (Open, UpdateBatch, CancelBatch)
  void SetCaption(const QString& field, const QString& caption);
  void SetReadOnly(const QString& field, bool readOnly = true);
  void SetAllReadOnly(bool readOnly) { allReadOnly_ = readOnly; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

 private:
  Query& query_;
  std::map<QString, QString> captions_;  // lower-case field → caption
  std::set<QString> readOnly_;           // lower-case fields
  bool allReadOnly_ = false;
};

}  // namespace platform
