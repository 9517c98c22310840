-- Sequences of the contract, the unique keys that keep internal-label sequences and bar codes
-- unique, and what the module's role may and may not do.

DO $$
DECLARE
  s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['VELOX_PCP.SQ_NUMERO_CAIXA', 'velox_pcp.sq_lote_entrada',
    'VELOX_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE', 'VELOX_PCP.SQ_IMPRESSAO_ETIQUETA_INTERNA',
    'VELOX_PCP.SQ_ETIQUETA_INTERNA', 'VELOX_PCP.SQ_ETIQUETA_INTERNA_ESTORNO',
    'velox_pcp.sq_producao_automatica', 'velox_pcp.sq_arquivos_grf_impressao'] LOOP
    IF to_regclass(s) IS NULL THEN
      RAISE EXCEPTION 'sequence % missing', s;
    END IF;
  END LOOP;
  -- Drawn numbers continue after the demo rows.
  IF nextval('velox_pcp.sq_etiqueta_interna') <= (SELECT max(id_etiqueta_interna) FROM velox_pcp.etiqueta_interna)
     OR nextval('velox_pcp.sq_impressao_etiqueta_interna') <= (SELECT max(id_impressao_etiqueta_interna) FROM velox_pcp.impressao_etiqueta_interna)
     OR nextval('velox_pcp.sq_lote_entrada') <= (SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada) THEN
    RAISE EXCEPTION 'a sequence would hand out an id already used by the demo';
  END IF;
END
$$;

-- A second label with an item's sequence, or with a bar code already given, is refused.
DO $$
DECLARE
  c record;
  v_state text;
BEGIN
  FOR c IN SELECT * FROM (VALUES
      ('same item and sequence', 50012, 3, '0000050012000010029999'),
      ('same bar code', 50011, 1, '0000050012000010020001')) AS t(caso, item, seq, barra) LOOP
    v_state := NULL;
    BEGIN
      INSERT INTO velox_pcp.etiqueta_interna (id_item_tabela_pcp, codigo_barra, data_impressao, user_impressao,
                                              estacao_trabalho, id_impressao_etiqueta_interna, sequencial)
      VALUES (c.item, c.barra, localtimestamp(0), 'OPERADOR', 'ESTACAO-01', 1002, c.seq);
    EXCEPTION WHEN unique_violation THEN
      v_state := 'refused';
    END;
    IF v_state IS NULL THEN
      RAISE EXCEPTION '% was accepted', c.caso;
    END IF;
  END LOOP;
END
$$;

-- The module's role: a login granted velox_user, working as velox_user.
SET SESSION AUTHORIZATION operador;
SET ROLE velox_user;
DO $$
DECLARE
  c record;
  v_ok boolean;
BEGIN
  -- What the module writes.
  INSERT INTO velox_pcp.impressao_etiqueta_interna (id_impressao_etiqueta_interna, data, id_item_tabela_pcp,
         quantidade_emitida, usuario_impressao, id_layout_exp, estacao_trabalho)
  VALUES (nextval('velox_pcp.sq_impressao_etiqueta_interna'), localtimestamp(0), 50012, 1, upper(session_user), 1, 'T');
  INSERT INTO velox_pcp.etiqueta_interna (id_etiqueta_interna, id_item_tabela_pcp, codigo_barra, data_impressao,
         user_impressao, estacao_trabalho, id_impressao_etiqueta_interna, sequencial)
  VALUES (nextval('velox_pcp.sq_etiqueta_interna'), 50012, '0000050012000010020004', localtimestamp(0),
          upper(session_user), 'T', currval('velox_pcp.sq_impressao_etiqueta_interna'), 4);
  INSERT INTO velox.clausula_in (chave, numero) VALUES (99, 1);
  INSERT INTO velox.velox_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1);
  PERFORM velox_ven.pkg_layout_exp_setar_data_utilizacao(1);
  PERFORM velox.pkg_velox_get_empresa();
  PERFORM 1 FROM dual;

  -- What it must not: master data, permissions, layouts' content, other sessions' rows.
  FOR c IN SELECT * FROM (VALUES
      ('UPDATE velox_ven.produto SET descricao = ''x'''),
      ('INSERT INTO velox_pcp.usuario_linha_producao VALUES (''OPERADOR'', 3)'),
      ('INSERT INTO velox.usuario_empresa VALUES (''OPERADOR'', 2)'),
      ('UPDATE velox_ven.layout_exp SET sql = ''SELECT 1'''),
      ('SELECT * FROM velox.clausula_in_dados'),
      ('SELECT * FROM velox.velox_session_dados'),
      ('DELETE FROM velox_fis.inconsistencia_contabil_pendente')) AS t(stmt) LOOP
    v_ok := true;
    BEGIN
      EXECUTE c.stmt;
    EXCEPTION WHEN insufficient_privilege THEN
      v_ok := false;
    END;
    IF v_ok THEN
      RAISE EXCEPTION 'velox_user may run: %', c.stmt;
    END IF;
  END LOOP;
END
$$;
RESET ROLE;
RESET SESSION AUTHORIZATION;
