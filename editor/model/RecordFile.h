#pragma once
// Changing a work form's record database: the SQLite file the work form names (CWorkForm::GetFormDatabasePath),
// whose first table holds the records in the order they were added. Every step opens the file, does its work and
// closes it again. Table and field names come from the file's catalogue and are quoted; values are bound.
//
// Two kinds of failure: a missing file, a file that cannot be opened or a file without a table ends the step
// quietly (the answer false); a failure after that (a record that does not exist, a field the table lacks, the
// engine refusing a change) throws platform::DbError, whose text the command that started the step shows.

#include <optional>
#include <string>
#include <vector>

namespace pellon {

// The first table of a record file as texts (code page 936): its field names and its records.
struct RecordTable {
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;
};

// Reads the first table of the file (a file-system path); nothing when it is missing or cannot be read.
std::optional<RecordTable> ReadRecordTable(const std::string& path);

// Writes the text (code page 936) into the field named like `field` (letter case aside) of record `record`
// (0-based); an empty text is written as NULL. False when the file, its table or any record is missing.
bool WriteRecordField(const std::string& path, int record, const std::string& field, const std::string& text);

// Appends a record with every field NULL. False when the file or its table is missing; DbError when the engine
// refuses the new record.
bool AppendEmptyRecord(const std::string& path);

// Deletes record `record` (0-based); an empty table loses nothing. False when the file or its table is missing.
bool DeleteRecordAt(const std::string& path, int record);

}  // namespace pellon
