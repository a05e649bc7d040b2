-- Storage settings of the record table (PostgreSQL), for a ward or a whole hospital on one server. The program runs
-- this at each login after upgrade.sql; it changes the table only when its settings are not yet these, so a login
-- takes no lock on a busy table. It may also run again by hand (psql -f) any number of times.
--
-- A save writes the record's document anew: the table's row is rewritten (room left on each page lets it stay
-- on its page, without new index entries: fillfactor), and the document itself, stored out of line, is written
-- as new pieces while the old version's pieces become free space once vacuumed. Autovacuum's default waits for a
-- fifth of the table to be dead, and the table holds years of records, so a hospital's saves would go on
-- appending to the table's end for hundreds of thousands of saves, every one waiting for its turn to extend the
-- file. Here the table is vacuumed after a fixed number of saves, whatever its history, and the next saves find
-- the room the old versions left. Column names, types and storage stay as they are (other programs read them).
DO '
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_class WHERE oid = ''kv_mednote''::regclass
                   AND reloptions @> ARRAY[''fillfactor=90'', ''autovacuum_vacuum_scale_factor=0'',
                                           ''autovacuum_vacuum_threshold=2000''])
     OR NOT EXISTS (SELECT 1 FROM pg_class c JOIN pg_class t ON t.oid = c.reltoastrelid
                      WHERE c.oid = ''kv_mednote''::regclass
                        AND t.reloptions @> ARRAY[''autovacuum_vacuum_scale_factor=0'',
                                                  ''autovacuum_vacuum_threshold=12000'']) THEN
    ALTER TABLE KV_MedNote SET (fillfactor = 90, autovacuum_vacuum_scale_factor = 0,
                                autovacuum_vacuum_threshold = 2000, toast.autovacuum_vacuum_scale_factor = 0,
                                toast.autovacuum_vacuum_threshold = 12000);
  END IF;
END';
