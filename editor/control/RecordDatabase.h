#pragma once
// The work form's record database as the record-database dialogs see it: an SQLite file (the work form gives
// its path) whose first table holds the records, shown and edited as a grid of texts. Table and column names
// from the file are checked against its catalogue and quoted; values are always bound.
//
// Each operation answers the empty text on success, else the message the dialogs show.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/RecordSet.h"

namespace pellon {

// The grid: its header row (the field names) and the rows below it, as texts.
struct RecordGrid {
  QStringList header;
  std::vector<QStringList> rows;
};

// Records read into a grid at most.
inline constexpr int kMaxGridRecords = 20000;
// The table a grid is written to.
inline constexpr const char kFirstTableName[] = "FirstTable";

// Reads the first table of an existing file into the grid (non-text values as their text, NULL as empty).
QString ReadRecordDatabase(const QString& path, RecordGrid* grid);
// Makes a new file holding the table "FirstTable" with the one text field "Week".
QString CreateRecordDatabase(const QString& path);
// Replaces the file's first table by "FirstTable": one text field per grid column, named by its header or
// "Col<index>" when that is empty; one record per grid row, empty cells stored as NULL. All or nothing.
QString WriteRecordDatabase(const QString& path, const RecordGrid& grid);
// The name a grid column's field gets.
QString GridFieldName(const RecordGrid& grid, int column);

// Finding a record by the value of one field, from the current record on.
class RecordFinder {
 public:
  // Reads the file's first table; false (the finder stays inert) when the file is missing or unreadable.
  bool Open(const QString& path);
  bool IsOpen() const { return m_open; }
  QStringList Fields() const { return m_fields; }
  int RecordCount() const { return m_rows.RecordCount(); }
  int Current() const { return m_current; }
  void MoveFirst() { m_current = 0; }
  // The first record after the current one (fromFirst: the first record at all) whose field equals the text;
  // it becomes current. -1 (the current record unchanged) when there is none or the field is unknown.
  int Find(const QString& field, const QString& text, bool fromFirst);

 private:
  platform::RecordSet m_rows;
  QStringList m_fields;
  int m_current = 0;
  bool m_open = false;
};

}  // namespace pellon
