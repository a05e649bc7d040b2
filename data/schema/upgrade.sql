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
-- The archived records' list, a page at a time, the newest admission first with its records: the admissions are
-- read in that order from the index of their 序号, those of a name from the index of name and 序号, instead of
-- going through every admission of the name, or the whole archive, for one page. (The list was read by the
-- records' 序号 before, from KV_MedNoteOut_i3 and KV_PatBasInfOut_i2.)
CREATE INDEX IF NOT EXISTS KV_PatBasInfOut_i3 ON KV_PatBasInfOut (PatNo);
CREATE INDEX IF NOT EXISTS KV_PatBasInfOut_i4 ON KV_PatBasInfOut (PatName, PatNo);
DROP INDEX IF EXISTS KV_PatBasInfOut_i2;
DROP INDEX IF EXISTS KV_MedNoteOut_i3;
