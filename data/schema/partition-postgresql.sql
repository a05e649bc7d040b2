-- Converts the record table KV_MedNote of a PostgreSQL database installed before the partitions (one table) into
-- the form new databases are installed in (postgresql.sql): 16 partitions by the hash of the in-patient number,
-- KV_MedNote_p00 … KV_MedNote_p15, each with its own out-of-line storage of the documents. Run by hand in a
-- maintenance window, with no workstation logged in, as the table's owner (or a superuser):
--
--   psql -h SERVER -U OWNER -d DATABASE -f partition-postgresql.sql
--
-- Everything happens in one transaction: the rows are copied with their record numbers (PatNo) and the numbering
-- goes on where it stood; the save stamp EditStamp and its trigger, the indexes, the storage settings, the table's
-- owner, grants and comment, and the views that read the table (with their owners and grants) are carried over,
-- and the old table is dropped. Any error leaves the database as it was. The copy needs the table's size free on
-- disk (more for the server's log while it runs), and holds the table locked until the end.
--
-- It refuses, and changes nothing, when the table is partitioned already (a second run is harmless), when a record
-- row has no in-patient number (the partitions are chosen by it), or when something depends on the table that
-- the conversion does not carry: foreign keys, other triggers, rules, other constraints, unique indexes other
-- than plain ones over columns that include PatId (the partitions' key; those are carried, one record of a type
-- per admission among them),
-- policies, publications, statistics objects, materialized views, functions or columns of its row type,
-- inheritance. The refusal lists what; drop or move that, run again, and make it again afterwards.
--
-- Afterwards run VACUUM (ANALYZE) KV_MedNote once: the copied rows are then known to every later reader as
-- visible, and each partition has its own statistics.

\set ON_ERROR_STOP on
BEGIN;

DO $check$
DECLARE
  parts integer;
BEGIN
  IF to_regclass('kv_mednote') IS NULL THEN
    RAISE EXCEPTION 'this database has no record table KV_MedNote: nothing was changed';
  END IF;
  IF (SELECT relkind FROM pg_class WHERE oid = 'kv_mednote'::regclass) = 'p' THEN
    SELECT count(*) INTO parts FROM pg_inherits WHERE inhparent = 'kv_mednote'::regclass;
    RAISE EXCEPTION 'KV_MedNote is partitioned already (% partitions): nothing was changed', parts;
  END IF;
END
$check$;

-- No workstation may write while the rows are copied; a table still in use is reported rather than waited for.
SET LOCAL lock_timeout = '30s';
LOCK TABLE KV_MedNote IN ACCESS EXCLUSIVE MODE;
SET LOCAL lock_timeout = 0;

DO $convert$
DECLARE
  tab constant oid := 'kv_mednote'::regclass;
  schema_name constant text := (SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                                 WHERE c.oid = 'kv_mednote'::regclass);
  owner_name constant text := (SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = 'kv_mednote'::regclass);
  numbering constant text := pg_get_serial_sequence('kv_mednote', 'patno');
  old_name constant text := 'kv_mednote_unpartitioned';
  new_table text;
  readers oid[];
  problems text[];
  view_names text[];
  view_options text[];
  view_defs text[];
  view_owners text[];
  view_comments text[];
  view_grants text[];
  index_defs text[];
  trigger_defs text[];
  disabled_triggers text[];
  storage text;
  next_number bigint;
  copied bigint;
  columns_list text;
  statement text;
  item record;
BEGIN
  -- The views that read the table, directly or through other views, each with its depth (1: reads the table).
  WITH RECURSIVE reading(view_oid, depth) AS (
    SELECT r.ev_class, 1 FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid JOIN pg_class v ON v.oid = r.ev_class
      WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass AND d.refobjid = tab
        AND v.relkind = 'v'
    UNION ALL
    SELECT r.ev_class, reading.depth + 1 FROM reading
      JOIN pg_depend d ON d.refclassid = 'pg_class'::regclass AND d.refobjid = reading.view_oid
                      AND d.classid = 'pg_rewrite'::regclass
      JOIN pg_rewrite r ON r.oid = d.objid JOIN pg_class v ON v.oid = r.ev_class
      WHERE r.ev_class <> reading.view_oid AND v.relkind = 'v'
  )
  SELECT array_agg(view_oid ORDER BY depth, view_oid) INTO readers
    FROM (SELECT view_oid, max(depth) AS depth FROM reading GROUP BY view_oid) deepest;
  readers := coalesce(readers, '{}');

  -- What depends on the table, on the views that read it or on their row types, and is not carried over.
  SELECT array_agg(DISTINCT pg_describe_object(d.classid, d.objid, 0)) INTO problems
    FROM pg_depend d
    WHERE d.deptype <> 'e'
      AND ((d.refclassid = 'pg_class'::regclass AND d.refobjid = ANY (readers || tab))
           OR (d.refclassid = 'pg_type'::regclass
               AND d.refobjid IN (SELECT reltype FROM pg_class WHERE oid = ANY (readers || tab))))
      AND NOT CASE d.classid
        WHEN 'pg_class'::regclass THEN EXISTS (
          SELECT 1 FROM pg_class c LEFT JOIN pg_index i ON i.indexrelid = c.oid
            WHERE c.oid = d.objid
              AND (c.oid = ANY (readers || tab)
                   OR c.relkind = 't'
                   OR (c.relkind = 'i' AND i.indrelid = tab AND (i.indisprimary OR NOT i.indisunique
                       OR (i.indexprs IS NULL AND i.indpred IS NULL AND EXISTS (
                             SELECT 1 FROM pg_attribute a WHERE a.attrelid = tab AND a.attname = 'patid'
                               AND a.attnum = ANY (i.indkey::int2[])))))
                   OR (c.relkind = 'S' AND c.oid = to_regclass(numbering))))
        WHEN 'pg_constraint'::regclass THEN EXISTS (
          SELECT 1 FROM pg_constraint k WHERE k.oid = d.objid AND k.conrelid = tab AND k.contype = 'p')
        WHEN 'pg_trigger'::regclass THEN EXISTS (
          SELECT 1 FROM pg_trigger t WHERE t.oid = d.objid
            AND (t.tgisinternal OR (t.tgrelid = tab AND t.tgname = 'kv_mednote_editstamp')))
        WHEN 'pg_rewrite'::regclass THEN EXISTS (
          SELECT 1 FROM pg_rewrite r JOIN pg_class c ON c.oid = r.ev_class
            WHERE r.oid = d.objid AND r.rulename = '_RETURN' AND c.relkind = 'v')
        WHEN 'pg_type'::regclass THEN EXISTS (
          SELECT 1 FROM pg_type t WHERE t.oid = d.objid
            AND (t.typrelid = ANY (readers || tab)
                 OR t.typelem IN (SELECT reltype FROM pg_class WHERE oid = ANY (readers || tab))))
        WHEN 'pg_attrdef'::regclass THEN EXISTS (
          SELECT 1 FROM pg_attrdef a WHERE a.oid = d.objid AND a.adrelid = tab)
        ELSE false
      END;
  problems := coalesce(problems, '{}');
  IF EXISTS (SELECT 1 FROM pg_inherits WHERE inhrelid = tab) THEN
    problems := problems || 'KV_MedNote inherits from another table'::text;
  END IF;
  IF numbering IS NULL OR (SELECT attidentity FROM pg_attribute WHERE attrelid = tab AND attname = 'patno') = '' THEN
    problems := problems || 'KV_MedNote.PatNo is not numbered by the database (an identity column)'::text;
  END IF;
  IF EXISTS (SELECT 1 FROM kv_mednote WHERE patid IS NULL) THEN
    problems := problems || format('%s record rows have no in-patient number (PatId)',
                                   (SELECT count(*) FROM kv_mednote WHERE patid IS NULL));
  END IF;
  IF cardinality(problems) > 0 THEN
    RAISE EXCEPTION 'KV_MedNote was not converted: nothing was changed'
      USING DETAIL = 'What the conversion does not carry over:' || E'\n  ' || array_to_string(problems, E'\n  '),
            HINT = 'Drop or move these, run the conversion again, and make them again afterwards.';
  END IF;

  -- What is made again: the views (their definitions as the server holds them), the indexes and the stamp's
  -- trigger (their definitions name the table, which the new one is called again).
  SELECT array_agg(format('%I.%I', n.nspname, c.relname) ORDER BY o.ordinality),
         array_agg(coalesce(' WITH (' || array_to_string(c.reloptions, ', ') || ')', '') ORDER BY o.ordinality),
         array_agg(pg_get_viewdef(c.oid) ORDER BY o.ordinality),
         array_agg(pg_get_userbyid(c.relowner) ORDER BY o.ordinality),
         array_agg(obj_description(c.oid, 'pg_class') ORDER BY o.ordinality)
    INTO view_names, view_options, view_defs, view_owners, view_comments
    FROM unnest(readers) WITH ORDINALITY o(view_oid, ordinality)
    JOIN pg_class c ON c.oid = o.view_oid JOIN pg_namespace n ON n.oid = c.relnamespace;
  view_grants := ARRAY(
    SELECT format('GRANT %s ON %I.%I TO %s%s', a.privilege_type, n.nspname, c.relname,
                  CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END,
                  CASE WHEN a.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END)
      FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, aclexplode(c.relacl) a
      WHERE c.oid = ANY (readers) AND a.grantee <> c.relowner);
  index_defs := ARRAY(SELECT pg_get_indexdef(indexrelid) FROM pg_index WHERE indrelid = tab AND NOT indisprimary
                        ORDER BY indexrelid);
  trigger_defs := ARRAY(SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgrelid = tab AND NOT tgisinternal);
  disabled_triggers := ARRAY(SELECT tgname FROM pg_trigger WHERE tgrelid = tab AND NOT tgisinternal
                               AND tgenabled = 'D');
  -- The storage settings of the table and of its out-of-line storage, for each partition.
  SELECT string_agg(format('%s = %L', split_part(o, '=', 1), substr(o, strpos(o, '=') + 1)), ', ')
    INTO storage
    FROM (SELECT unnest(c.reloptions) AS o FROM pg_class c WHERE c.oid = tab
          UNION ALL
          SELECT 'toast.' || unnest(t.reloptions) FROM pg_class c JOIN pg_class t ON t.oid = c.reltoastrelid
            WHERE c.oid = tab) options;
  -- The next record number: where the numbering stands, and never one a row holds already.
  EXECUTE format('SELECT CASE WHEN s.is_called THEN s.last_value + q.seqincrement ELSE s.last_value END
                    FROM %s s, pg_sequence q WHERE q.seqrelid = %L::regclass', numbering, numbering)
    INTO next_number;
  next_number := greatest(next_number, (SELECT coalesce(max(patno), 0) + 1 FROM kv_mednote));

  -- The views go first (they hold the table); the old table and its indexes and numbering step aside.
  FOR i IN REVERSE cardinality(readers)..1 LOOP
    EXECUTE format('DROP VIEW %s', view_names[i]);
  END LOOP;
  EXECUTE format('ALTER TABLE %I.kv_mednote RENAME TO %I', schema_name, old_name);
  EXECUTE format('ALTER SEQUENCE %s RENAME TO %I', numbering, old_name || '_patno_seq');
  FOR item IN SELECT c.oid::regclass AS index_name, c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid
                WHERE i.indrelid = tab LOOP
    EXECUTE format('ALTER INDEX %s RENAME TO %I', item.index_name, left('unpartitioned_' || item.relname, 63));
  END LOOP;

  -- The partitioned table: the same columns, types, defaults, numbering and storage.
  new_table := format('%I.kv_mednote', schema_name);
  EXECUTE format('CREATE TABLE %s (LIKE %I.%I INCLUDING DEFAULTS INCLUDING IDENTITY INCLUDING STORAGE
                    INCLUDING COMPRESSION INCLUDING COMMENTS) PARTITION BY HASH (patid)',
                 new_table, schema_name, old_name);
  FOR i IN 0..15 LOOP
    EXECUTE format('CREATE TABLE %I.%I PARTITION OF %s FOR VALUES WITH (MODULUS 16, REMAINDER %s)%s', schema_name,
                   'kv_mednote_p' || lpad(i::text, 2, '0'), new_table, i,
                   coalesce(' WITH (' || storage || ')', ''));
    -- Each partition counts its PatId as distinct, as the login sets it (upgrade-postgresql.sql says why).
    EXECUTE format('ALTER TABLE %I.%I ALTER COLUMN patid SET (n_distinct = -1)', schema_name,
                   'kv_mednote_p' || lpad(i::text, 2, '0'));
  END LOOP;
  SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO columns_list
    FROM pg_attribute WHERE attrelid = tab AND attnum > 0 AND NOT attisdropped;
  EXECUTE format('INSERT INTO %s (%s) OVERRIDING SYSTEM VALUE SELECT %s FROM %I.%I', new_table, columns_list,
                 columns_list, schema_name, old_name);
  GET DIAGNOSTICS copied = ROW_COUNT;
  PERFORM setval(pg_get_serial_sequence(new_table, 'patno'), next_number, false);

  -- Key, indexes and trigger, built once the rows are in.
  EXECUTE format('ALTER TABLE %s ADD PRIMARY KEY (patno, patid)', new_table);
  FOREACH statement IN ARRAY index_defs || trigger_defs LOOP
    EXECUTE statement;
  END LOOP;
  FOREACH statement IN ARRAY disabled_triggers LOOP
    EXECUTE format('ALTER TABLE %s DISABLE TRIGGER %I', new_table, statement);
  END LOOP;

  -- Owner (of the table and of each partition), grants and comment as they were.
  EXECUTE format('ALTER TABLE %s OWNER TO %I', new_table, owner_name);
  FOR i IN 0..15 LOOP
    EXECUTE format('ALTER TABLE %I.%I OWNER TO %I', schema_name, 'kv_mednote_p' || lpad(i::text, 2, '0'),
                   owner_name);
  END LOOP;
  FOR item IN SELECT a.privilege_type, a.grantee, a.is_grantable
                FROM pg_class c, aclexplode(c.relacl) a WHERE c.oid = tab AND a.grantee <> c.relowner LOOP
    EXECUTE format('GRANT %s ON %s TO %s%s', item.privilege_type, new_table,
                   CASE WHEN item.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(item.grantee)) END,
                   CASE WHEN item.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END);
  END LOOP;
  IF obj_description(tab, 'pg_class') IS NOT NULL THEN
    EXECUTE format('COMMENT ON TABLE %s IS %L', new_table, obj_description(tab, 'pg_class'));
  END IF;

  -- The views again, in the order they read one another, with their owners, grants and comments.
  FOR i IN 1..cardinality(readers) LOOP
    EXECUTE format('CREATE VIEW %s%s AS %s', view_names[i], view_options[i], view_defs[i]);
    EXECUTE format('ALTER VIEW %s OWNER TO %I', view_names[i], view_owners[i]);
    IF view_comments[i] IS NOT NULL THEN
      EXECUTE format('COMMENT ON VIEW %s IS %L', view_names[i], view_comments[i]);
    END IF;
  END LOOP;
  FOREACH statement IN ARRAY view_grants LOOP
    EXECUTE statement;
  END LOOP;

  EXECUTE format('DROP TABLE %I.%I', schema_name, old_name);
  RAISE NOTICE 'KV_MedNote converted: % record rows in 16 partitions, the next record number is %, % view(s) made again',
    copied, next_number, cardinality(readers);
END
$convert$;

ANALYZE KV_MedNote;
COMMIT;
