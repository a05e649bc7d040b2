#pragma once
// Pouring the records of a database table into a table of the document, and the catalogue steps that the data
// import and record-database dialogs share: the named data sources, the tables of a connection, and reading a
// listed table. Table names come from the connection's catalogue and are checked again before they go into a
// statement; values never go into statement text.

#include <QString>
#include <QStringList>
#include <string>

namespace platform {
class Connection;
class RecordSet;
}  // namespace platform

namespace pellon {

class CTableView;
class CTableFrame;

// Bounds of one read: records and columns beyond them are not read.
inline constexpr int kMaxImportRecords = 2000;
inline constexpr int kMaxImportColumns = 200;

// Code-page text without control characters: tab, CR, printable and double-byte characters are kept.
std::string StripControlChars(const std::string& cp936);

// The names of the data sources in the data-source file (DataSources.ini), in file order.
QStringList DataSourceNames(const std::string& registryPath = {});

// The tables of the connection (no views), sorted. DbError when the database cannot be reached.
QStringList ListTables(platform::Connection& connection);

// Reads the records of a listed table (its name checked against the catalogue) into `rows`, at most
// kMaxImportRecords records and kMaxImportColumns columns. DbError on failure.
void ReadTable(platform::Connection& connection, const QString& table, platform::RecordSet* rows);

// Fills a table of the view's document from the records: the selected table (undo and redo lists emptied;
// from its current cell when it is being edited), or a new table of 2 rows and 2 columns placed and selected.
// The column names go into the start row; each record appends a row and fills row k (k from 1); records past
// the greatest size a table can reach are left out. Returns the table filled, or null when there is none.
CTableFrame* PourRecordsetIntoTable(CTableView* view, const platform::RecordSet& rows);

}  // namespace pellon
