#pragma once
// The archive procedure KV_BRGD of the clinical database: archives one admission (in-patient number and
// admission time) with its record documents. The admission row moves from KV_PatBasInf to KV_PatBasInfOut,
// marked "9" with the archive time in PigeonholeDT, and the admission's record documents move from the ward's
// record table to the archive's record table. On PostgreSQL the database's own function KV_BRGD does it; the
// SQLite file has no stored procedures, so the same steps run here in one transaction. Either way a return
// without error means the admission is archived; an unknown record table or a missing admission throws DbError
// and nothing has moved.

#include <QString>

namespace platform {
class Connection;
}

namespace velmora::patients {

void CallArchiveProcedure(platform::Connection& connection, const QString& zyh, const QString& ryrq,
                          const QString& medNoteTableIn, const QString& medNoteTableOut);

}  // namespace velmora::patients
