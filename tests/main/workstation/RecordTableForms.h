#pragma once
// The two forms of the record table KV_MedNote on PostgreSQL: in partitions, as the program installs a database
// now, and of one piece, as earlier versions installed it (and as a database keeps it until converted by hand with
// data/schema/partition-postgresql.sql). SQLite has the one form.

#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora::test {

enum class RecordTableForm { OnePiece, Partitioned };
std::string RecordTableFormName(RecordTableForm form);

// The program's schema for `connection`'s engine with the record table of one piece (SQLite's: as it is). Fails
// the test when the schema's record table is not found as written.
QString SchemaWithOnePieceRecordTable(platform::Connection& connection);
// Installs the database as the program does (EnsureDatabaseInstalled) with the record table in `form`; an earlier
// version's database of one piece is installed with the schema of its time and upgraded by a login.
void InstallWithRecordTable(platform::Connection& connection, RecordTableForm form);

// The partitions of the record table (PostgreSQL), by name in lower case, sorted; empty for one piece.
QStringList RecordTablePartitions(platform::Connection& connection);
// Which partition holds each row (PostgreSQL): the number of different ones among the rows of these patients.
int PartitionsHolding(platform::Connection& connection, const QStringList& patIds);

// What psql said and how it ended, running data/schema/partition-postgresql.sql on the database as an
// administrator does.
struct ScriptRun {
  int exitCode = -1;
  QString output;
};
ScriptRun RunPartitionScript(const ScratchDatabase& db);

}  // namespace velmora::test
