-- Per-session state: current company, formats, the PKG_LOTE_ENTRADA variables, the rows of
-- velox.clausula_in / velox.velox_session (only the own session's, other and ended sessions'
-- rows hidden and never touched, ended sessions' rows removed), and the companies each
-- database user may see. Two real sessions are exercised in sessionrows_test.cpp.

-- Current company: 1 until set, then the value set; a null set goes back to the default.
DO $$
BEGIN
  IF velox.pkg_velox_get_empresa() <> 1 THEN
    RAISE EXCEPTION 'company before any set: %', velox.pkg_velox_get_empresa();
  END IF;
  PERFORM velox.pkg_velox_set_empresa(2);
  IF velox.pkg_velox_get_empresa() <> 2 THEN
    RAISE EXCEPTION 'company after set 2: %', velox.pkg_velox_get_empresa();
  END IF;
  PERFORM velox.pkg_velox_set_empresa(NULL);
  IF velox.pkg_velox_get_empresa() <> 1 THEN
    RAISE EXCEPTION 'company after set null: %', velox.pkg_velox_get_empresa();
  END IF;
END
$$;

-- Dates typed as text by the module ("dd/mm/yyyy hh:mm:ss") read as day/month/year.
SELECT velox.set_nls_parameters();
DO $$
BEGIN
  IF '05/03/2024 14:30:00'::timestamp <> timestamp '2024-03-05 14:30:00' THEN
    RAISE EXCEPTION 'date text not read as day/month/year';
  END IF;
END
$$;

-- Package variables of PKG_LOTE_ENTRADA.
DO $$
BEGIN
  IF velox_pcp.pkg_lote_entrada_get_cancelando_impressao() <> 0
     OR velox_pcp.pkg_lote_entrada_get_motivo_nao_impressao() IS NOT NULL THEN
    RAISE EXCEPTION 'lot variables not 0 / null before use';
  END IF;
  PERFORM velox_pcp.pkg_lote_entrada_set_cancelando_impressao(1);
  PERFORM velox_pcp.pkg_lote_entrada_set_motivo_nao_impressao('04-Falha na impressão');
  IF velox_pcp.pkg_lote_entrada_get_cancelando_impressao() <> 1
     OR velox_pcp.pkg_lote_entrada_get_motivo_nao_impressao() <> '04-Falha na impressão' THEN
    RAISE EXCEPTION 'lot variables not kept';
  END IF;
  PERFORM velox_pcp.pkg_lote_entrada_set_cancelando_impressao(0);
END
$$;

-- Session rows: another live session's rows, a dead session's rows and rows of an earlier
-- session with our pid stay invisible and untouched by our statements; the first insert of
-- this session removes the dead ones and keeps the live one.
DO $$
DECLARE
  v_outro integer;
  v_n     bigint;
  v_chave numeric;
BEGIN
  -- A server process that lives as long as the server (the checkpointer) stands for another live
  -- session: a client backend of a test running alongside could end before the check.
  SELECT pid INTO STRICT v_outro FROM pg_stat_activity WHERE backend_type = 'checkpointer';

  -- Written as other sessions would have written them, without this session's triggers.
  SET LOCAL session_replication_role = replica;
  INSERT INTO velox.clausula_in_dados (sessao_pid, sessao_inicio, chave, numero) VALUES
    (v_outro, now() - interval '1 hour', 99, 1),           -- live other session
    (2147483000, now() - interval '2 hours', 99, 2),      -- ended session
    (pg_backend_pid(), now() - interval '3 days', 99, 3); -- earlier session with our pid
  INSERT INTO velox.velox_session_dados (sessao_pid, sessao_inicio, name, c_value, n_value) VALUES
    (v_outro, now() - interval '1 hour', '*BDE*LANGUAGE', '2', 1),
    (pg_backend_pid(), now() - interval '3 days', '*BDE*LANGUAGE', '3', 1);
  SET LOCAL session_replication_role = origin;

  SELECT count(*) INTO v_n FROM velox.clausula_in;
  IF v_n <> 0 THEN RAISE EXCEPTION 'key-list rows of other sessions visible: %', v_n; END IF;
  SELECT count(*) INTO v_n FROM velox.velox_session;
  IF v_n <> 0 THEN RAISE EXCEPTION 'hand-over rows of other sessions visible: %', v_n; END IF;

  DELETE FROM velox.clausula_in WHERE chave = 99;
  DELETE FROM velox.velox_session WHERE name LIKE '*BDE*%';
  UPDATE velox.clausula_in SET numero = 0;

  INSERT INTO velox.clausula_in (chave, numero) VALUES (99, 10), (99, 11), (1, 5);
  INSERT INTO velox.clausula_in (chave, data) VALUES (1, '05/03/2024 00:00:00');
  INSERT INTO velox.velox_session (name, c_value, n_value) VALUES ('*BDE*DEFAULT COMPANY', '1', 2);

  SELECT count(*) INTO v_n FROM velox.clausula_in WHERE chave = 99;
  IF v_n <> 2 THEN RAISE EXCEPTION 'own rows under key 99: %', v_n; END IF;
  SELECT data INTO STRICT v_chave FROM (SELECT extract(day FROM data) AS data FROM velox.clausula_in WHERE chave = 1 AND data IS NOT NULL) x;
  IF v_chave <> 5 THEN RAISE EXCEPTION 'date in key list read as day %', v_chave; END IF;
  SELECT count(*) INTO v_n FROM velox.velox_session;
  IF v_n <> 1 THEN RAISE EXCEPTION 'own hand-over rows: %', v_n; END IF;

  -- Only the live other session's rows are left besides ours.
  SELECT count(*) INTO v_n FROM velox.clausula_in_dados
   WHERE NOT (sessao_pid = pg_backend_pid() AND sessao_inicio = velox.sessao_inicio());
  IF v_n <> 1 THEN RAISE EXCEPTION 'key-list rows of other sessions left: % (expected the live one)', v_n; END IF;
  IF NOT EXISTS (SELECT 1 FROM velox.clausula_in_dados WHERE sessao_pid = v_outro AND numero = 1) THEN
    RAISE EXCEPTION 'the live session''s row was touched';
  END IF;
  SELECT count(*) INTO v_n FROM velox.velox_session_dados WHERE sessao_pid = pg_backend_pid();
  IF v_n <> 1 THEN RAISE EXCEPTION 'hand-over rows of an earlier session with our pid left'; END IF;

  DELETE FROM velox.clausula_in WHERE chave = 99;
  SELECT count(*) INTO v_n FROM velox.clausula_in;
  IF v_n <> 2 THEN RAISE EXCEPTION 'delete by key removed %', 4 - v_n; END IF;
END
$$;

-- Companies the session user may see: the rows of that user only.
DELETE FROM velox.usuario_empresa WHERE usuario = 'OPERADOR' AND codigo_empresa = 2;
SET SESSION AUTHORIZATION operador;
DO $$
BEGIN
  IF (SELECT array_agg(codigo_empresa ORDER BY codigo_empresa) FROM velox.empresas_permitidas) IS DISTINCT FROM ARRAY[1::numeric] THEN
    RAISE EXCEPTION 'companies of OPERADOR: %', (SELECT array_agg(codigo_empresa) FROM velox.empresas_permitidas);
  END IF;
END
$$;
SET ROLE velox_user;
DO $$
BEGIN
  -- SET ROLE changes current_user, not the user the rows are kept for.
  IF (SELECT count(*) FROM velox.empresas_permitidas) <> 1 THEN
    RAISE EXCEPTION 'companies after SET ROLE: %', (SELECT count(*) FROM velox.empresas_permitidas);
  END IF;
END
$$;
RESET ROLE;
RESET SESSION AUTHORIZATION;
DO $$
BEGIN
  IF (SELECT count(*) FROM velox.empresas_permitidas) <> 2 THEN
    RAISE EXCEPTION 'companies of %: %', session_user, (SELECT count(*) FROM velox.empresas_permitidas);
  END IF;
END
$$;
