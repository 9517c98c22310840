-- Server code with effects on tables: the lot cancellation and its log, the lot current
-- account, the layout's date of use, the production-order state and the accounting
-- inconsistencies.

-- Fixture: two fresh lots of today's item 50011.
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,
                                    quantidade, id_tabela_pcp, id_item_tabela_pcp)
VALUES (900001, '00000500045', current_date, 101, 10.5, 8, 5001, 50011),
       (900002, '00000501045', current_date, 101, 11.0, 9, 5001, 50011),
       (900003, '00000502045', current_date, 101, 12.0, 9, 5001, 50011);
UPDATE velox_pcp.etiqueta_interna SET id_lote_entrada = 900001 WHERE id_etiqueta_interna = 2002;
UPDATE velox_pcp.item_prateleira SET id_lote_entrada = 900001 WHERE id_item_prateleira = 12;

-- Cancelling a label: the lot goes, its reason stays in the log with the whole row, the flag is
-- back to 0, and what pointed at the lot lets go of it.
DO $$
DECLARE
  v record;
BEGIN
  PERFORM velox_pcp.pkg_lote_entrada_cancelar_impressao(900001, E'03-Erro ao Imprimir Etiqueta.\nLayout 4');
  IF EXISTS (SELECT 1 FROM velox_pcp.lote_entrada WHERE id_lote_entrada = 900001) THEN
    RAISE EXCEPTION 'cancelled lot still there';
  END IF;
  SELECT * INTO STRICT v FROM velox_pcp.lote_entrada_excluido WHERE id_lote_entrada = 900001;
  IF v.motivo_nao_impressao <> E'03-Erro ao Imprimir Etiqueta.\nLayout 4' OR v.numero_caixa <> '00000500045'
     OR (v.lote ->> 'peso')::numeric <> 10.5 OR v.usuario_exclusao <> upper(session_user) THEN
    RAISE EXCEPTION 'cancelled lot kept wrongly: %', row_to_json(v);
  END IF;
  IF velox_pcp.pkg_lote_entrada_get_cancelando_impressao() <> 0 THEN
    RAISE EXCEPTION 'flag still set after the cancellation';
  END IF;
  IF (SELECT id_lote_entrada FROM velox_pcp.etiqueta_interna WHERE id_etiqueta_interna = 2002) IS NOT NULL
     OR (SELECT id_lote_entrada FROM velox_pcp.item_prateleira WHERE id_item_prateleira = 12) IS NOT NULL THEN
    RAISE EXCEPTION 'label or shelf slot still points at the deleted lot';
  END IF;

  -- The same block written out with the variables, as the generator may send it.
  PERFORM velox_pcp.pkg_lote_entrada_set_cancelando_impressao(1);
  PERFORM velox_pcp.pkg_lote_entrada_set_motivo_nao_impressao('04-Falha na impressão');
  DELETE FROM velox_pcp.lote_entrada WHERE id_lote_entrada = 900002;
  PERFORM velox_pcp.pkg_lote_entrada_set_cancelando_impressao(0);
  IF (SELECT motivo_nao_impressao FROM velox_pcp.lote_entrada_excluido WHERE id_lote_entrada = 900002)
     IS DISTINCT FROM '04-Falha na impressão' THEN
    RAISE EXCEPTION 'reason of the second cancellation not kept';
  END IF;

  -- An ordinary delete leaves no trace.
  DELETE FROM velox_pcp.lote_entrada WHERE id_lote_entrada = 900003;
  IF EXISTS (SELECT 1 FROM velox_pcp.lote_entrada_excluido WHERE id_lote_entrada = 900003) THEN
    RAISE EXCEPTION 'ordinary delete logged as cancellation';
  END IF;
END
$$;

-- A cancellation whose delete fails raises the error and leaves the flag at 0.
CREATE FUNCTION pg_temp.recusa_exclusao() RETURNS trigger LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION 'exclusão recusada'; END $$;
CREATE TRIGGER recusa_exclusao BEFORE DELETE ON velox_pcp.lote_entrada
  FOR EACH ROW WHEN (OLD.id_lote_entrada = 800002) EXECUTE FUNCTION pg_temp.recusa_exclusao();
DO $$
DECLARE
  v_erro text;
BEGIN
  BEGIN
    PERFORM velox_pcp.pkg_lote_entrada_cancelar_impressao(800002, '05-x');
  EXCEPTION WHEN raise_exception THEN
    v_erro := SQLERRM;
  END;
  IF v_erro IS DISTINCT FROM 'exclusão recusada' THEN
    RAISE EXCEPTION 'failing delete did not raise its error: %', v_erro;
  END IF;
  IF velox_pcp.pkg_lote_entrada_get_cancelando_impressao() <> 0
     OR EXISTS (SELECT 1 FROM velox_pcp.lote_entrada_excluido WHERE id_lote_entrada = 800002)
     OR NOT EXISTS (SELECT 1 FROM velox_pcp.lote_entrada WHERE id_lote_entrada = 800002) THEN
    RAISE EXCEPTION 'failed cancellation left traces';
  END IF;
END
$$;
DROP TRIGGER recusa_exclusao ON velox_pcp.lote_entrada;

-- Current account: the generator's call (lot, five nulls, product, warehouse, box, date, weight,
-- lot again, movement type and kind, null, 'S', 0) writes one row with those values.
SELECT velox_pcp.pkg_conta_corrente_lote_incluir(800002::double precision, NULL, NULL, NULL, NULL, NULL,
         101::double precision, 10::double precision, '00000122045', (current_date - 1)::timestamp,
         15.2::double precision, 800002::double precision, 2::double precision, 'RPR', NULL, 'S', 0::double precision);
DO $$
DECLARE
  c record;
BEGIN
  SELECT * INTO STRICT c FROM velox_pcp.conta_corrente_lote
   WHERE id_lote_entrada = 800002 AND entrada_saida = 'S';
  IF c.sequencial_produto <> 101 OR c.codigo_almoxarifado <> 10 OR c.numero_caixa <> '00000122045'
     OR c.data_producao <> current_date - 1 OR c.peso <> 15.2 OR c.id_lote_origem <> 800002
     OR c.tipo_movimento <> 2 OR c.especie_movimento <> 'RPR' OR c.quantidade_peca <> 0
     OR c.id_nota_fiscal IS NOT NULL OR c.observacao IS NOT NULL
     OR c.data_criacao < localtimestamp(0) - interval '1 minute' OR c.usuario_criacao <> upper(session_user) THEN
    RAISE EXCEPTION 'current-account row: %', row_to_json(c);
  END IF;
END
$$;

-- Date of use: only the given layout, to the server's time.
UPDATE velox_ven.layout_exp SET data_utilizacao = NULL;
SELECT velox_ven.pkg_layout_exp_setar_data_utilizacao(3);
DO $$
BEGIN
  IF (SELECT data_utilizacao FROM velox_ven.layout_exp WHERE id_layout_exp = 3) < localtimestamp(0) - interval '1 minute'
     OR (SELECT data_utilizacao FROM velox_ven.layout_exp WHERE id_layout_exp = 3) IS NULL
     OR EXISTS (SELECT 1 FROM velox_ven.layout_exp WHERE id_layout_exp <> 3 AND data_utilizacao IS NOT NULL) THEN
    RAISE EXCEPTION 'date of use not recorded for layout 3 only';
  END IF;
END
$$;

-- Production-order state.
DO $$
DECLARE
  c record;
BEGIN
  FOR c IN SELECT * FROM (VALUES (5001, 'Iniciada'), (5002, 'Liberada'), (5003, 'Encerrada'),
                                 (5004, 'Não Liberada'), (5010, 'Não Liberada'), (4990, 'Encerrada'),
                                 (123456, NULL)) AS t(op, esperado) LOOP
    IF velox_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(c.op) IS DISTINCT FROM c.esperado THEN
      RAISE EXCEPTION 'state of order %: %', c.op, velox_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(c.op);
    END IF;
  END LOOP;
  UPDATE velox_pcp.historico_horas_tabela_pcp SET data_fim = localtimestamp(0) WHERE id_tabela_pcp = 5001;
  IF velox_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(5001) <> 'Parada' THEN
    RAISE EXCEPTION 'order with a closed period only is not Parada';
  END IF;
END
$$;

-- Accounting inconsistencies: recorded ones make the check raise CTB_ONLINE; grava lists them
-- for the report, zera empties the pending list, the report's delete empties the list.
SELECT velox_fis.pkg_inconsistencia_contabil_registrar(1, 800001, 'NF', '000123', 'Conta contábil não parametrizada para o produto 1002');
SELECT velox_fis.pkg_inconsistencia_contabil_registrar(1, 800002, 'NF', '000124', repeat('x', 300));
DO $$
DECLARE
  v_erro text;
BEGIN
  BEGIN
    PERFORM velox_fis.pkg_inconsistencia_contabil_verificar();
  EXCEPTION WHEN raise_exception THEN
    v_erro := SQLERRM;
  END;
  IF v_erro IS NULL OR position('CTB_ONLINE' IN v_erro) = 0 THEN
    RAISE EXCEPTION 'check did not raise CTB_ONLINE: %', v_erro;
  END IF;

  IF EXISTS (SELECT 1 FROM velox_fis.inconsistencia_contabilizacao) THEN
    RAISE EXCEPTION 'inconsistencies listed before grava';
  END IF;
  PERFORM velox_fis.pkg_inconsistencia_contabil_grava_inconsistencia();
  PERFORM velox_fis.pkg_inconsistencia_contabil_zera_inconsistencia();
  IF (SELECT count(*) FROM velox_fis.inconsistencia_contabilizacao) <> 2
     OR (SELECT length(descricao_erro) FROM velox_fis.inconsistencia_contabilizacao WHERE chave = 800002) <> 300
     OR (SELECT especie || documento FROM velox_fis.inconsistencia_contabilizacao WHERE chave = 800001) <> 'NF000123' THEN
    RAISE EXCEPTION 'grava did not list the two inconsistencies';
  END IF;
  PERFORM velox_fis.pkg_inconsistencia_contabil_verificar();  -- nothing pending any more

  DELETE FROM velox_fis.inconsistencia_contabilizacao;
  IF EXISTS (SELECT 1 FROM velox_fis.inconsistencia_contabilizacao_dados) THEN
    RAISE EXCEPTION 'rows left after the report''s delete';
  END IF;
END
$$;

-- An item's sequence stops at 9999, the last its 22-character bar code can hold: the 9,999th
-- label is recorded, the 10,000th (whose bar code would repeat the 1,000th's) is refused.
DO $$
DECLARE
  v record;
BEGIN
  INSERT INTO velox_pcp.etiqueta_interna (id_item_tabela_pcp, codigo_barra, sequencial)
  VALUES (50011, 'ANTERIOR', 9998);
  SELECT * INTO v FROM velox_pcp.pkg_etiqueta_interna_registrar(50011, '1001', NULL, 'WS-LIMITE');
  IF v.sequencial <> 9999 OR v.codigo_barra <> '0000050011000010019999' THEN
    RAISE EXCEPTION 'the 9,999th label: % %', v.sequencial, v.codigo_barra;
  END IF;
  BEGIN
    PERFORM velox_pcp.pkg_etiqueta_interna_registrar(50011, '1001', NULL, 'WS-LIMITE');
    RAISE EXCEPTION 'the 10,000th label was recorded';
  EXCEPTION WHEN check_violation THEN
    IF SQLERRM <> 'O item 50011 já tem 9999 etiquetas internas, o limite da sequência do código de barras.' THEN
      RAISE;
    END IF;
  END;
  IF (SELECT count(*) FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 50011 AND sequencial > 9999) <> 0 THEN
    RAISE EXCEPTION 'a label past 9999 is left';
  END IF;
END $$;
