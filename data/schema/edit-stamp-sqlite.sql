-- The save stamp of the record table (SQLite): EditStamp counts the changes of a record's document and its save
-- columns (MedNote, LastDateTime, SupSaveDataTime, SuperiorDoc). A workstation keeps the stamp it read with the
-- document and saves only over a row that still holds it, moving the stamp on by one in the same statement; any
-- other writer (an older workstation, another program) that changes those columns without moving the stamp has it
-- moved by the trigger, so the guard sees that change too. Other columns (print, lock, submit) leave the stamp as
-- it is, as they always left a save alone.
-- The program adds it at login to a database that lacks the column (SQLite cannot add a column only when it is
-- missing: run by hand, run it once).
ALTER TABLE KV_MedNote ADD COLUMN EditStamp INTEGER NOT NULL DEFAULT 0;

CREATE TRIGGER IF NOT EXISTS KV_MedNote_EditStamp
  AFTER UPDATE OF MedNote, LastDateTime, SupSaveDataTime, SuperiorDoc ON KV_MedNote
  FOR EACH ROW WHEN NEW.EditStamp = OLD.EditStamp AND (NEW.MedNote IS NOT OLD.MedNote
    OR NEW.LastDateTime IS NOT OLD.LastDateTime OR NEW.SupSaveDataTime IS NOT OLD.SupSaveDataTime
    OR NEW.SuperiorDoc IS NOT OLD.SuperiorDoc)
BEGIN
  UPDATE KV_MedNote SET EditStamp = OLD.EditStamp + 1 WHERE PatNo = NEW.PatNo;
END;
