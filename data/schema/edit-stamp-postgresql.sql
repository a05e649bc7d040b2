-- The save stamp of the record table (PostgreSQL): EditStamp counts the changes of a record's document and its
-- save columns (MedNote, LastDateTime, SupSaveDataTime, SuperiorDoc). A workstation keeps the stamp it read with
-- the document and saves only over a row that still holds it, moving the stamp on by one in the same statement;
-- any other writer (an older workstation, another program) that changes those columns without moving the stamp
-- has it moved by the trigger, so the guard sees that change too. Other columns (print, lock, submit) leave the
-- stamp as it is, as they always left a save alone.
-- The program runs this at login on a database that lacks the column or still has the earlier trigger (one that
-- ran before each update); every statement may also run again (psql -f), on PostgreSQL 14 or later.
ALTER TABLE KV_MedNote ADD COLUMN IF NOT EXISTS EditStamp integer NOT NULL DEFAULT 0;

-- The trigger runs after the row is written and only for a writer that changed those columns without moving
-- the stamp: a row trigger that ran before every update would first lock and log the row once more for each save
-- of every workstation, the busiest statement of a hospital's server.
-- On a table in partitions the trigger runs on the partition that holds the row (TG_TABLE_NAME names it), and the
-- stamp is moved there, the row found by its number within that one partition. A statement that also changes a
-- row's in-patient number (PatId) moves the row to another partition: PostgreSQL makes that a delete and an insert
-- and runs no update trigger, so such a writer must move the stamp itself (the program changes a number only with
-- no change of the document).
CREATE OR REPLACE FUNCTION KV_MedNote_EditStamp() RETURNS trigger LANGUAGE plpgsql AS '
BEGIN
  EXECUTE format(''UPDATE %I.%I SET EditStamp = EditStamp + 1 WHERE PatNo = $1'', TG_TABLE_SCHEMA, TG_TABLE_NAME)
    USING NEW.PatNo;
  RETURN NULL;
END';

CREATE OR REPLACE TRIGGER KV_MedNote_EditStamp
  AFTER UPDATE OF MedNote, LastDateTime, SupSaveDataTime, SuperiorDoc ON KV_MedNote
  FOR EACH ROW
  WHEN (NEW.EditStamp = OLD.EditStamp AND (NEW.MedNote IS DISTINCT FROM OLD.MedNote
        OR NEW.LastDateTime IS DISTINCT FROM OLD.LastDateTime
        OR NEW.SupSaveDataTime IS DISTINCT FROM OLD.SupSaveDataTime
        OR NEW.SuperiorDoc IS DISTINCT FROM OLD.SuperiorDoc))
  EXECUTE FUNCTION KV_MedNote_EditStamp();
