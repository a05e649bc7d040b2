-- The save stamp of the record table (PostgreSQL): EditStamp counts the changes of a record's document and its
-- save columns (MedNote, LastDateTime, SupSaveDataTime, SuperiorDoc). A workstation keeps the stamp it read with
-- the document and saves only over a row that still holds it, moving the stamp on by one in the same statement;
-- any other writer (an older workstation, another program) that changes those columns without moving the stamp
-- has it moved by the trigger, so the guard sees that change too. Other columns (print, lock, submit) leave the
-- stamp as it is, as they always left a save alone.
-- The program adds it at login to a database that lacks the column; every statement may also run again
-- (psql -f), on PostgreSQL 14 or later.
ALTER TABLE KV_MedNote ADD COLUMN IF NOT EXISTS EditStamp integer NOT NULL DEFAULT 0;

CREATE OR REPLACE FUNCTION KV_MedNote_EditStamp() RETURNS trigger LANGUAGE plpgsql AS '
BEGIN
  IF NEW.EditStamp = OLD.EditStamp AND (NEW.MedNote IS DISTINCT FROM OLD.MedNote
      OR NEW.LastDateTime IS DISTINCT FROM OLD.LastDateTime
      OR NEW.SupSaveDataTime IS DISTINCT FROM OLD.SupSaveDataTime
      OR NEW.SuperiorDoc IS DISTINCT FROM OLD.SuperiorDoc) THEN
    NEW.EditStamp := OLD.EditStamp + 1;
  END IF;
  RETURN NEW;
END';

CREATE OR REPLACE TRIGGER KV_MedNote_EditStamp
  BEFORE UPDATE OF MedNote, LastDateTime, SupSaveDataTime, SuperiorDoc ON KV_MedNote
  FOR EACH ROW EXECUTE FUNCTION KV_MedNote_EditStamp();
