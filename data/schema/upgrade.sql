-- Brings an installed database of either engine up to what this program version expects; every statement may
-- run again on a database that has it already. The program runs it at each login, after installing an empty
-- database; an administrator may run it beforehand (psql -f / sqlite3), which on a large database saves the
-- first login the time of building the indexes.
-- The record table's save stamp needs statements of each engine's own: edit-stamp-postgresql.sql and
-- edit-stamp-sqlite.sql, which the program runs after this script when KV_MedNote lacks the column.

-- The lists of admissions read the admission state (PigeonholeTag: in hospital, returned, discharged) with the
-- ward and the doctor: the patient tree, the count of returned records at login, the in-hospital and discharged
-- searches by ward or by doctor.
CREATE INDEX IF NOT EXISTS KV_PatBasInf_i3 ON KV_PatBasInf (MedOffice, PigeonholeTag, MainDoctor);
CREATE INDEX IF NOT EXISTS KV_PatBasInf_i4 ON KV_PatBasInf (MainDoctor, PigeonholeTag, MedOffice);
-- The searches by name within one admission state, in the order of their lists (the discharged patients newest
-- first, a page at a time: the page is read from the index without sorting every admission of the name).
CREATE INDEX IF NOT EXISTS KV_PatBasInf_i7 ON KV_PatBasInf (PatName, PigeonholeTag, PatNo);
DROP INDEX IF EXISTS KV_PatBasInf_i5;
-- The hospital-wide lists of the admissions in hospital (the work-progress list), joined to their records.
CREATE INDEX IF NOT EXISTS KV_PatBasInf_i6 ON KV_PatBasInf (PigeonholeTag, PatId);
-- The archived records' list, newest first a page at a time: the page is read from the index of 序号 instead of
-- sorting every record document the hospital ever archived (the transfer log's 序号 is its primary key); a name
-- few archived admissions have is found by the name index instead of going through the whole archive for a page.
CREATE INDEX IF NOT EXISTS KV_MedNoteOut_i3 ON KV_MedNoteOut (PatNo);
CREATE INDEX IF NOT EXISTS KV_PatBasInfOut_i2 ON KV_PatBasInfOut (PatName);
