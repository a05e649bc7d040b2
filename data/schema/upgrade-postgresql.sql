-- Storage settings of the record table (PostgreSQL), for a ward or a whole hospital on one server. The program runs
-- this at each login after upgrade.sql; it changes the table only when its settings are not yet these, so a login
-- takes no lock on a busy table. It may also run again by hand (psql -f) any number of times.
--
-- A save writes the record's document anew. The table's own row is small (the document is stored out of line, in
-- pieces of about 2 KB): half of each page is left free (fillfactor 50), so the row's next versions stay on its
-- page without new index entries, and the records of the patients in hospital, written and read all day, share
-- each page with half as many others; the table's pages are a small part of its size beside the documents. The
-- old version's pieces become free space once vacuumed, but autovacuum's default waits for a fifth of the table
-- to be dead, and the table holds years of records: a hospital's saves would go on appending to the end of the
-- file for hundreds of thousands of saves, every one waiting its turn to extend it. Here the table and its
-- documents are vacuumed after a fixed number of saves (about 2,000), whatever their history, and the next saves
-- find the room the old versions left. Pages written before keep their rows until these are next saved. Column
-- names, types and storage stay as they are (other programs read them).
--
-- A table in partitions (postgresql.sql) holds no rows of its own and takes none of these settings: each partition
-- gets them, and each is vacuumed after that many of its own saves. A table of one piece (a database installed
-- before, not converted) gets them itself.
--
-- A list that joins the admissions to their records (the ward's tree, the work progress) looks up each patient's
-- records by PatId. The planner does not know that one patient's records all lie in one partition: from each
-- partition's statistics it expects a patient's full count of records in every one of them, sixteen times what
-- there is, and then reads every record of every partition instead of each patient's few. Each partition's PatId
-- is therefore counted as distinct in each partition (one row a patient there), so the sixteen together expect
-- sixteen rows of a patient, near the ten or so there are. It takes effect at the next ANALYZE.
DO '
DECLARE
  part regclass;
BEGIN
  FOR part IN
    SELECT c.oid::regclass FROM pg_class c
      WHERE c.oid = ''kv_mednote''::regclass AND c.relkind = ''r''
    UNION ALL
    SELECT i.inhrelid::regclass FROM pg_inherits i
      WHERE i.inhparent = ''kv_mednote''::regclass
  LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_class WHERE oid = part
                     AND reloptions @> ARRAY[''fillfactor=50'', ''autovacuum_vacuum_scale_factor=0'',
                                             ''autovacuum_vacuum_threshold=2000''])
       OR NOT EXISTS (SELECT 1 FROM pg_class c JOIN pg_class t ON t.oid = c.reltoastrelid
                        WHERE c.oid = part
                          AND t.reloptions @> ARRAY[''autovacuum_vacuum_scale_factor=0'',
                                                    ''autovacuum_vacuum_threshold=12000'']) THEN
      EXECUTE format(''ALTER TABLE %s SET (fillfactor = 50, autovacuum_vacuum_scale_factor = 0,
                                           autovacuum_vacuum_threshold = 2000,
                                           toast.autovacuum_vacuum_scale_factor = 0,
                                           toast.autovacuum_vacuum_threshold = 12000)'', part);
    END IF;
    IF EXISTS (SELECT 1 FROM pg_class WHERE oid = part AND relispartition)
       AND NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = part AND attname = ''patid''
                         AND attoptions @> ARRAY[''n_distinct=-1'']) THEN
      EXECUTE format(''ALTER TABLE %s ALTER COLUMN PatId SET (n_distinct = -1)'', part);
    END IF;
  END LOOP;
END';
