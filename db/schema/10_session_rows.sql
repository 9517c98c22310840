-- Rows that belong to one database session only: the host's hand-over rows
-- (velox.velox_session), the temporary key lists (velox.clausula_in) and the accounting
-- inconsistencies of the session (velox_fis.inconsistencia_contabilizacao, with the pending
-- list that server code fills).
--
-- Each is a table whose rows carry the id of the session that wrote them (backend pid plus the
-- backend's start time, so a pid reused by a later session never sees old rows), behind a
-- security-barrier view that shows, and lets INSERT/UPDATE/DELETE touch, only the current
-- session's rows. The module and the host use the views with plain statements; the session
-- columns are filled by defaults. The tables themselves are not granted to velox_user.
-- Rows of ended sessions are removed by the first insert of each session.

-- Start time of the current backend; together with pg_backend_pid() it names the session.
CREATE FUNCTION velox.sessao_inicio() RETURNS timestamptz
LANGUAGE sql STABLE PARALLEL RESTRICTED
AS $$
  SELECT coalesce(a.backend_start, '-infinity'::timestamptz)
    FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
$$;

-- Statement trigger on the session tables: once per session and table, deletes the rows of
-- sessions that have ended (their pid is gone, or it is ours with another start time).
CREATE FUNCTION velox.limpa_sessoes_encerradas() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_flag text := 'velox.limpo_' || TG_TABLE_SCHEMA || '_' || TG_TABLE_NAME;
BEGIN
  IF coalesce(current_setting(v_flag, true), '') = '' THEN
    -- Fresh view of the running backends: the transaction may hold an older one.
    PERFORM pg_stat_clear_snapshot();
    EXECUTE format(
      'DELETE FROM %I.%I t
        WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(NULL) a WHERE a.pid = t.sessao_pid)
           OR (t.sessao_pid = pg_backend_pid() AND t.sessao_inicio <> velox.sessao_inicio())',
      TG_TABLE_SCHEMA, TG_TABLE_NAME);
    PERFORM set_config(v_flag, '1', false);
  END IF;
  RETURN NULL;
END
$$;

-- Host hand-over rows: one per session parameter, named "*BDE*" + parameter name.
CREATE TABLE velox.velox_session_dados (
  sessao_pid    integer     NOT NULL DEFAULT pg_backend_pid(),
  sessao_inicio timestamptz NOT NULL DEFAULT velox.sessao_inicio(),
  name          varchar(255),
  c_value       varchar(4000),
  n_value       numeric
);
CREATE INDEX velox_session_dados_ix ON velox.velox_session_dados (sessao_pid, sessao_inicio, name);
CREATE TRIGGER velox_session_dados_limpa BEFORE INSERT ON velox.velox_session_dados
  FOR EACH STATEMENT EXECUTE FUNCTION velox.limpa_sessoes_encerradas();

CREATE VIEW velox.velox_session WITH (security_barrier) AS
  SELECT name, c_value, n_value
    FROM velox.velox_session_dados
   WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = velox.sessao_inicio();

-- Temporary key lists: rows sharing CHAVE, one value each in NUMERO, DATA or CARACTER.
CREATE TABLE velox.clausula_in_dados (
  sessao_pid    integer     NOT NULL DEFAULT pg_backend_pid(),
  sessao_inicio timestamptz NOT NULL DEFAULT velox.sessao_inicio(),
  chave         numeric     NOT NULL,
  numero        numeric,
  caracter      varchar(4000),
  data          timestamp(0)
);
CREATE INDEX clausula_in_dados_ix ON velox.clausula_in_dados (sessao_pid, sessao_inicio, chave);
CREATE TRIGGER clausula_in_dados_limpa BEFORE INSERT ON velox.clausula_in_dados
  FOR EACH STATEMENT EXECUTE FUNCTION velox.limpa_sessoes_encerradas();

CREATE VIEW velox.clausula_in WITH (security_barrier) AS
  SELECT chave, numero, caracter, data
    FROM velox.clausula_in_dados
   WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = velox.sessao_inicio();

-- Accounting inconsistencies of the session, as the inconsistency report lists them.
CREATE TABLE velox_fis.inconsistencia_contabilizacao_dados (
  id_inconsistencia numeric     NOT NULL DEFAULT nextval('velox_fis.sq_inconsistencia_contabil') PRIMARY KEY,
  sessao_pid        integer     NOT NULL DEFAULT pg_backend_pid(),
  sessao_inicio     timestamptz NOT NULL DEFAULT velox.sessao_inicio(),
  codigo_empresa    numeric,
  data              timestamp(0),
  chave             numeric,
  especie           varchar(20),
  documento         varchar(60),
  descricao_erro    varchar(4000)
);
CREATE INDEX inconsistencia_contabilizacao_dados_ix
  ON velox_fis.inconsistencia_contabilizacao_dados (sessao_pid, sessao_inicio);
CREATE TRIGGER inconsistencia_contabilizacao_dados_limpa
  BEFORE INSERT ON velox_fis.inconsistencia_contabilizacao_dados
  FOR EACH STATEMENT EXECUTE FUNCTION velox.limpa_sessoes_encerradas();

CREATE VIEW velox_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM velox_fis.inconsistencia_contabilizacao_dados
   WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = velox.sessao_inicio();

-- Inconsistencies found by server code and not yet recorded for the report
-- (filled by velox_fis.pkg_inconsistencia_contabil_registrar, see 50_functions.sql).
-- Same columns, defaults, key and session index as the recorded ones.
CREATE TABLE velox_fis.inconsistencia_contabil_pendente
  (LIKE velox_fis.inconsistencia_contabilizacao_dados INCLUDING DEFAULTS INCLUDING CONSTRAINTS INCLUDING INDEXES);
CREATE TRIGGER inconsistencia_contabil_pendente_limpa
  BEFORE INSERT ON velox_fis.inconsistencia_contabil_pendente
  FOR EACH STATEMENT EXECUTE FUNCTION velox.limpa_sessoes_encerradas();
