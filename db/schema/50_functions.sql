-- Server code the label module calls. Each Oracle package procedure S.PKG_X.PROC is the function
-- s.pkg_x_proc(...) (procedures return void and are called with SELECT); package variables are
-- session settings (set_config(..., false)), so each connection has its own.
-- Number arguments are double precision: the module binds numbers as floating-point values, and
-- integer or numeric arguments convert to it implicitly; ids are compared as numeric inside.

-- Session language and formats. Dates typed as text by the module are day/month/year.
CREATE FUNCTION velox.set_nls_parameters() RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('datestyle', 'ISO, DMY', false);
END
$$;

-- Current company of the session (package variable of PKG_VELOX); 1 until one is set.
CREATE FUNCTION velox.pkg_velox_set_empresa(p_empresa double precision) RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('velox.empresa', coalesce(p_empresa::numeric::text, ''), false);
END
$$;

CREATE FUNCTION velox.pkg_velox_get_empresa() RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(nullif(current_setting('velox.empresa', true), '')::numeric, 1)
$$;

-- Turns a raw error text (as libpq reports it, possibly with words of the caller before it) into
-- the message for the user: the server's own text without its severity prefix, SQLSTATE and
-- detail/context/location lines; the common constraint violations worded in Portuguese.
-- Null in, null out.
CREATE FUNCTION velox.pkg_erro_mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
  v_texto    text;
  v_linha    text;
  v_campo    text := 'PRIMARIA';
  v_primaria text := '';
  v_detalhe  text := '';
  m          text[];
  d          text[];
BEGIN
  IF p_mensagem IS NULL THEN
    RETURN NULL;
  END IF;
  v_texto := replace(replace(p_mensagem, E'\r\n', E'\n'), E'\r', E'\n');

  -- From the severity prefix on ("ERROR:  ", also in a Portuguese server).
  m := regexp_match(v_texto, '(?:^|\s)(?:ERROR|FATAL|PANIC|ERRO|PÂNICO):[ \t]*(.*)$');
  IF m IS NOT NULL THEN
    v_texto := m[1];
  END IF;
  -- SQLSTATE written by verbose error reports ("ERROR:  23505: ...").
  m := regexp_match(v_texto, '^([0-9A-Z]{5}):[ \t]+(.*)$');
  IF m IS NOT NULL AND m[1] ~ '[0-9]' THEN
    v_texto := m[2];
  END IF;

  -- Primary message up to the first field line; keep the DETAIL field.
  FOREACH v_linha IN ARRAY string_to_array(v_texto, E'\n') LOOP
    IF v_linha ~ '^(DETAIL|DETALHE):' THEN
      v_campo := 'DETALHE';
      v_linha := regexp_replace(v_linha, '^[A-Z]+:[ \t]*', '');
    ELSIF v_linha ~ '^(HINT|CONTEXT|QUERY|STATEMENT|LOCATION|DICA|CONTEXTO|CONSULTA|COMANDO|LOCAL):'
       OR v_linha ~ '^(LINE|LINHA) [0-9]+:'
       OR v_linha ~ '^(SCHEMA|TABLE|COLUMN|DATATYPE|CONSTRAINT) NAME:'
       OR v_linha ~ '^NOME D[OA] (ESQUEMA|TABELA|COLUNA|TIPO DE DADOS|RESTRIÇÃO):' THEN
      v_campo := 'OUTRO';
    END IF;
    IF v_campo = 'PRIMARIA' THEN
      v_primaria := v_primaria || CASE WHEN v_primaria = '' THEN '' ELSE E'\n' END || v_linha;
    ELSIF v_campo = 'DETALHE' THEN
      v_detalhe := v_detalhe || CASE WHEN v_detalhe = '' THEN '' ELSE E'\n' END || v_linha;
    END IF;
  END LOOP;
  v_primaria := btrim(v_primaria, E' \t\n');
  v_detalhe := btrim(v_detalhe, E' \t\n');

  -- Unique key.
  m := regexp_match(v_primaria, '^duplicate key value violates unique constraint "(.*)"$');
  IF m IS NOT NULL THEN
    d := regexp_match(v_detalhe, '^Key \((.*)\)=\((.*)\) already exists\.?$');
    IF d IS NOT NULL THEN
      RETURN 'Registro já cadastrado! Já existe um registro com ' || d[1] || ' = ' || d[2]
             || ' (restrição ' || m[1] || ').';
    END IF;
    RETURN 'Registro já cadastrado! A restrição ' || m[1] || ' não permite valores repetidos.';
  END IF;

  -- Foreign key, parent row missing.
  m := regexp_match(v_primaria, '^insert or update on table "(.*)" violates foreign key constraint "(.*)"$');
  IF m IS NOT NULL THEN
    d := regexp_match(v_detalhe, '^Key \((.*)\)=\((.*)\) is not present in table "(.*)"\.?$');
    IF d IS NOT NULL THEN
      RETURN 'Registro relacionado não encontrado! O valor ' || d[2] || ' informado em ' || d[1]
             || ' não existe na tabela ' || d[3] || ' (restrição ' || m[2] || ').';
    END IF;
    RETURN 'Registro relacionado não encontrado! A tabela ' || m[1]
           || ' referencia um registro que não existe (restrição ' || m[2] || ').';
  END IF;

  -- Foreign key, child rows still there.
  m := regexp_match(v_primaria, '^update or delete on table "(.*)" violates foreign key constraint "(.*)" on table "(.*)"$');
  IF m IS NOT NULL THEN
    RETURN 'Não é possível excluir ou alterar este registro da tabela ' || m[1]
           || ': existem registros dependentes na tabela ' || m[3] || ' (restrição ' || m[2] || ').';
  END IF;

  -- Mandatory column.
  m := regexp_match(v_primaria, '^null value in column "(.*)" of relation "(.*)" violates not-null constraint$');
  IF m IS NOT NULL THEN
    RETURN 'O campo ' || m[1] || ' da tabela ' || m[2] || ' é obrigatório e não foi informado!';
  END IF;
  m := regexp_match(v_primaria, '^null value in column "(.*)" violates not-null constraint$');
  IF m IS NOT NULL THEN
    RETURN 'O campo ' || m[1] || ' é obrigatório e não foi informado!';
  END IF;

  -- Value too long or too large.
  m := regexp_match(v_primaria, '^value too long for type (.*)$');
  IF m IS NOT NULL THEN
    RETURN 'O valor informado é maior que o tamanho permitido para o campo (' || m[1] || ')!';
  END IF;
  IF v_primaria = 'numeric field overflow' THEN
    RETURN 'O valor numérico informado é maior que o permitido para o campo!';
  END IF;

  -- Check constraint.
  m := regexp_match(v_primaria, '^new row for relation "(.*)" violates check constraint "(.*)"$');
  IF m IS NOT NULL THEN
    RETURN 'O valor informado não atende à regra ' || m[2] || ' da tabela ' || m[1] || '!';
  END IF;

  -- Anything else, including messages raised by server code: the server's own text.
  RETURN v_primaria;
END
$$;

-- Accounting inconsistencies (package PKG_INCONSISTENCIA_CONTABIL).
--
-- Server code that finds an accounting inconsistency records it with
-- velox_fis.pkg_inconsistencia_contabil_registrar(...) into the session's pending list and then
-- calls velox_fis.pkg_inconsistencia_contabil_verificar(), which raises an error whose text
-- starts with 'CTB_ONLINE' while the session has pending inconsistencies. An error undoes the
-- transaction it ends, so the recording must be committed before the error is raised (own
-- statement in autocommit, or an earlier transaction). The module's error handler then calls
-- grava_inconsistencia (pending list -> velox_fis.inconsistencia_contabilizacao, which it lists
-- and prints) and zera_inconsistencia (empties the pending list), and deletes the listed rows.
CREATE FUNCTION velox_fis.pkg_inconsistencia_contabil_registrar(
  p_codigo_empresa double precision,
  p_chave          double precision,
  p_especie        text,
  p_documento      text,
  p_descricao_erro text,
  p_data           timestamp DEFAULT localtimestamp(0)
) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  INSERT INTO velox_fis.inconsistencia_contabil_pendente
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  VALUES (p_codigo_empresa::numeric, p_data, p_chave::numeric, p_especie, p_documento, p_descricao_erro);
$$;

CREATE FUNCTION velox_fis.pkg_inconsistencia_contabil_verificar() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_qtde bigint;
BEGIN
  SELECT count(*) INTO v_qtde
    FROM velox_fis.inconsistencia_contabil_pendente
   WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = velox.sessao_inicio();
  IF v_qtde > 0 THEN
    RAISE EXCEPTION 'CTB_ONLINE: a contabilização encontrou % inconsistência(s). Verifique o relatório de inconsistências contábeis.', v_qtde;
  END IF;
END
$$;

CREATE FUNCTION velox_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  INSERT INTO velox_fis.inconsistencia_contabilizacao_dados
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM velox_fis.inconsistencia_contabil_pendente
   WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = velox.sessao_inicio()
   ORDER BY id_inconsistencia;
$$;

CREATE FUNCTION velox_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  DELETE FROM velox_fis.inconsistencia_contabil_pendente
   WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = velox.sessao_inicio();
$$;

-- Records that a layout was used now.
CREATE FUNCTION velox_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp double precision) RETURNS void
LANGUAGE sql
AS $$
  UPDATE velox_ven.layout_exp
     SET data_utilizacao = localtimestamp(0)
   WHERE id_layout_exp = p_id_layout_exp::numeric;
$$;

-- State of a production order: 'Encerrada' (closed), 'Iniciada' (a working period is open),
-- 'Parada' (worked on, no period open), 'Liberada' (released, not started), 'Não Liberada';
-- null for an unknown order.
CREATE FUNCTION velox_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(p_id_tabela_pcp double precision)
RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT CASE
           WHEN t.data_encerramento IS NOT NULL THEN 'Encerrada'
           WHEN EXISTS (SELECT 1 FROM velox_pcp.historico_horas_tabela_pcp h
                         WHERE h.id_tabela_pcp = t.id_tabela_pcp AND h.data_fim IS NULL) THEN 'Iniciada'
           WHEN EXISTS (SELECT 1 FROM velox_pcp.historico_horas_tabela_pcp h
                         WHERE h.id_tabela_pcp = t.id_tabela_pcp) THEN 'Parada'
           WHEN t.liberado = 1 THEN 'Liberada'
           ELSE 'Não Liberada'
         END
    FROM velox_pcp.tabela_pcp t
   WHERE t.id_tabela_pcp = p_id_tabela_pcp::numeric
$$;

-- Package variables of PKG_LOTE_ENTRADA, per connection: v_cancelando_impressao (1 while a label
-- is being cancelled) and v_motivo_nao_impressao (why it was not printed). The delete trigger of
-- velox_pcp.lote_entrada keeps the reason with the deleted lot while the first is 1.
CREATE FUNCTION velox_pcp.pkg_lote_entrada_set_cancelando_impressao(p_valor double precision) RETURNS void
LANGUAGE sql
AS $$
  SELECT set_config('velox_pcp.v_cancelando_impressao', coalesce(p_valor::numeric, 0)::text, false);
$$;

CREATE FUNCTION velox_pcp.pkg_lote_entrada_get_cancelando_impressao() RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(nullif(current_setting('velox_pcp.v_cancelando_impressao', true), '')::numeric, 0)
$$;

CREATE FUNCTION velox_pcp.pkg_lote_entrada_set_motivo_nao_impressao(p_motivo text) RETURNS void
LANGUAGE sql
AS $$
  SELECT set_config('velox_pcp.v_motivo_nao_impressao', coalesce(p_motivo, ''), false);
$$;

CREATE FUNCTION velox_pcp.pkg_lote_entrada_get_motivo_nao_impressao() RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT nullif(current_setting('velox_pcp.v_motivo_nao_impressao', true), '')
$$;

-- The cancellation block in one call: flag on, reason, delete the lot, flag off (also when the
-- delete fails, then the error goes on to the caller).
CREATE FUNCTION velox_pcp.pkg_lote_entrada_cancelar_impressao(p_id_lote_entrada double precision, p_motivo text)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM velox_pcp.pkg_lote_entrada_set_cancelando_impressao(1);
  PERFORM velox_pcp.pkg_lote_entrada_set_motivo_nao_impressao(p_motivo);
  DELETE FROM velox_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada::numeric;
  PERFORM velox_pcp.pkg_lote_entrada_set_cancelando_impressao(0);
EXCEPTION WHEN OTHERS THEN
  PERFORM velox_pcp.pkg_lote_entrada_set_cancelando_impressao(0);
  RAISE;
END
$$;

-- Records a stock movement of a lot (PKG_CONTA_CORRENTE_LOTE.INCLUIR), arguments in the order
-- the generator passes them: the lot, five document references (sales invoice, invoice item,
-- sales order, transfer, inventory), product, warehouse, box number, production date, weight,
-- originating lot, movement type and kind, remark, 'E' in or 'S' out, pieces.
CREATE FUNCTION velox_pcp.pkg_conta_corrente_lote_incluir(
  p_id_lote_entrada     double precision,
  p_id_nota_fiscal      double precision,
  p_id_item_nota_fiscal double precision,
  p_id_ordem_venda      double precision,
  p_id_transferencia    double precision,
  p_id_inventario       double precision,
  p_sequencial_produto  double precision,
  p_codigo_almoxarifado double precision,
  p_numero_caixa        text,
  p_data_producao       timestamp,
  p_peso                double precision,
  p_id_lote_origem      double precision,
  p_tipo_movimento      double precision,
  p_especie_movimento   text,
  p_observacao          text,
  p_entrada_saida       text,
  p_quantidade_peca     double precision
) RETURNS void
LANGUAGE sql
AS $$
  INSERT INTO velox_pcp.conta_corrente_lote
         (id_lote_entrada, id_nota_fiscal, id_item_nota_fiscal, id_ordem_venda, id_transferencia,
          id_inventario, sequencial_produto, codigo_almoxarifado, numero_caixa, data_producao, peso,
          id_lote_origem, tipo_movimento, especie_movimento, observacao, entrada_saida, quantidade_peca)
  VALUES (p_id_lote_entrada::numeric, p_id_nota_fiscal::numeric, p_id_item_nota_fiscal::numeric,
          p_id_ordem_venda::numeric, p_id_transferencia::numeric, p_id_inventario::numeric,
          p_sequencial_produto::numeric, p_codigo_almoxarifado::numeric, p_numero_caixa,
          p_data_producao, p_peso::numeric, p_id_lote_origem::numeric, p_tipo_movimento::numeric,
          p_especie_movimento, p_observacao, p_entrada_saida, p_quantidade_peca::numeric);
$$;

-- Records the next internal label of a schedule item for a print record and returns its
-- sequence and bar code; the print record counts one label more. The item's row stays locked to the end of the caller's transaction, and
-- each statement here reads what was committed before it ran, so runs of several workstations
-- get contiguous, distinct sequences. Bar code: the item id (10), the product code (8) and the
-- sequence (4), each left-padded with zeros and cut to its width, as Oracle's LPAD does. The
-- sequence therefore stops at 9999 (the 10,000th label would repeat the 1,000th's bar code): the
-- print run refuses such a quantity beforehand, and a label past it is refused here.
CREATE FUNCTION velox_pcp.pkg_etiqueta_interna_registrar(
  p_id_item_tabela_pcp            double precision,
  p_codigo_produto                text,
  p_id_impressao_etiqueta_interna double precision,
  p_estacao_trabalho              text,
  p_enviadas                      text[] DEFAULT NULL,
  OUT sequencial                  numeric,
  OUT codigo_barra                text
)
LANGUAGE plpgsql
AS $$
BEGIN
  -- The labels of the run sent since its last call ride on this one: no round trip of their own.
  IF p_enviadas IS NOT NULL THEN
    UPDATE velox_pcp.etiqueta_interna e SET situacao_envio = 'E'
     WHERE e.codigo_barra = ANY (p_enviadas) AND e.situacao_envio = 'R';
  END IF;
  PERFORM 1 FROM velox_pcp.item_tabela_pcp
   WHERE id_item_tabela_pcp = p_id_item_tabela_pcp::numeric FOR NO KEY UPDATE;
  SELECT coalesce(max(e.sequencial), 0) + 1 INTO sequencial
    FROM velox_pcp.etiqueta_interna e
   WHERE e.id_item_tabela_pcp = p_id_item_tabela_pcp::numeric;
  IF sequencial > 9999 THEN
    RAISE EXCEPTION 'O item % já tem 9999 etiquetas internas, o limite da sequência do código de barras.',
      trim_scale(p_id_item_tabela_pcp::numeric)
      USING ERRCODE = 'check_violation';
  END IF;
  codigo_barra := lpad(trim_scale(p_id_item_tabela_pcp::numeric)::text, 10, '0')
               || lpad(p_codigo_produto, 8, '0')
               || lpad(trim_scale(sequencial)::text, 4, '0');
  INSERT INTO velox_pcp.etiqueta_interna
         (id_etiqueta_interna, id_item_tabela_pcp, codigo_barra, data_impressao, user_impressao,
          estacao_trabalho, id_impressao_etiqueta_interna, sequencial, situacao_envio)
  VALUES (nextval('velox_pcp.sq_etiqueta_interna'), p_id_item_tabela_pcp::numeric, codigo_barra,
          localtimestamp(0), trim(upper(session_user)), p_estacao_trabalho,
          p_id_impressao_etiqueta_interna::numeric, sequencial, 'R');
  -- The print record counts its label rows in the same transaction, so that no failure (not
  -- even the end of the process) leaves the two apart.
  UPDATE velox_pcp.impressao_etiqueta_interna
     SET quantidade_emitida = quantidade_emitida + 1
   WHERE id_impressao_etiqueta_interna = p_id_impressao_etiqueta_interna::numeric;
END
$$;

-- Moves internal labels along their life cycle: p_situacao 'E' (sent) for recorded ones, 'C'
-- (confirmed) for sent ones, 'R' back to pending for sent ones the printer still held when it
-- stopped. Returns how many changed.
CREATE FUNCTION velox_pcp.pkg_etiqueta_interna_marcar(p_codigos text[], p_situacao text)
RETURNS integer
LANGUAGE plpgsql
AS $$
DECLARE
  v_n integer;
BEGIN
  UPDATE velox_pcp.etiqueta_interna e SET situacao_envio = p_situacao
   WHERE e.codigo_barra = ANY (p_codigos)
     AND e.situacao_envio = CASE p_situacao WHEN 'E' THEN 'R' WHEN 'C' THEN 'E' ELSE 'E' END;
  GET DIAGNOSTICS v_n = ROW_COUNT;
  RETURN v_n;
END
$$;

-- Takes back an internal label that was recorded but never sent to the printer (its print run
-- failed before it): the label row goes and its print record counts one label less. 1 when the
-- label was there.
CREATE FUNCTION velox_pcp.pkg_etiqueta_interna_retirar(p_codigo_barra text) RETURNS integer
LANGUAGE plpgsql
AS $$
DECLARE
  v_impressao numeric;
BEGIN
  DELETE FROM velox_pcp.etiqueta_interna WHERE codigo_barra = p_codigo_barra
  RETURNING id_impressao_etiqueta_interna INTO v_impressao;
  IF NOT FOUND THEN
    RETURN 0;
  END IF;
  UPDATE velox_pcp.impressao_etiqueta_interna
     SET quantidade_emitida = quantidade_emitida - 1
   WHERE id_impressao_etiqueta_interna = v_impressao;
  RETURN 1;
END
$$;
