-- velox.pkg_erro_mensagem_erro: the server's own text out of raw error texts in the shapes
-- libpq and callers produce (constraint wordings are checked with real errors in
-- rawerror_test.cpp).
DO $$
DECLARE
  c record;
  v text;
BEGIN
  FOR c IN SELECT * FROM (VALUES
    ('caller words before the prefix',
     E'Erro ao gravar: ERROR:  Saldo insuficiente para a caixa 00000123045\n',
     'Saldo insuficiente para a caixa 00000123045'),
    ('verbose report with SQLSTATE and location',
     E'ERROR:  P0001: Item em pausa\nCONTEXT:  PL/pgSQL function velox_pcp.x() line 3 at RAISE\nLOCATION:  exec_stmt_raise, pl_exec.c:3892\n',
     'Item em pausa'),
    ('statement position lines dropped',
     E'ERROR:  syntax error at or near "FRM"\nLINE 1: select 1 FRM dual\n                 ^\n',
     'syntax error at or near "FRM"'),
    ('user message over several lines kept whole',
     E'ERROR:  Problemas ao gerar Etiqueta Testeira!\nCaixa já existe.\nCONTEXT:  PL/pgSQL function inline_code_block line 1 at RAISE\n',
     E'Problemas ao gerar Etiqueta Testeira!\nCaixa já existe.'),
    ('CR LF line ends',
     E'ERROR:  Falha\r\nHINT:  Tente de novo\r\n',
     'Falha'),
    ('hint and detail of an unknown error dropped',
     E'ERROR:  division by zero\nDETAIL:  x\nHINT:  y\n',
     'division by zero'),
    ('server speaking Portuguese',
     E'ERRO:  relação "velox.nada" não existe\nLINHA 1: select * from velox.nada\n                      ^\n',
     'relação "velox.nada" não existe'),
    ('fatal connection error',
     E'FATAL:  terminating connection due to administrator command\n',
     'terminating connection due to administrator command'),
    ('text without any prefix',
     E'server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n',
     E'server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally'),
    ('unique violation without detail',
     E'ERROR:  duplicate key value violates unique constraint "etiqueta_interna_codigo_barra_uk"',
     'Registro já cadastrado! A restrição etiqueta_interna_codigo_barra_uk não permite valores repetidos.'),
    ('unique violation, verbose',
     E'ERROR:  23505: duplicate key value violates unique constraint "etiqueta_interna_item_sequencial_uk"\nDETAIL:  Key (id_item_tabela_pcp, sequencial)=(50012, 4) already exists.\nSCHEMA NAME:  velox_pcp\nLOCATION:  _bt_check_unique, nbtinsert.c:664\n',
     'Registro já cadastrado! Já existe um registro com id_item_tabela_pcp, sequencial = 50012, 4 (restrição etiqueta_interna_item_sequencial_uk).'),
    ('empty text', '', '')
  ) AS t(caso, bruto, esperado) LOOP
    v := velox.pkg_erro_mensagem_erro(c.bruto);
    IF v IS DISTINCT FROM c.esperado THEN
      RAISE EXCEPTION 'mensagem_erro, %: got [%], expected [%]', c.caso, v, c.esperado;
    END IF;
  END LOOP;

  IF velox.pkg_erro_mensagem_erro(NULL) IS NOT NULL THEN
    RAISE EXCEPTION 'mensagem_erro(null) is not null';
  END IF;
END
$$;

-- Errors raised by the server itself, rebuilt the way libpq prints them.
DO $$
DECLARE
  v_msg text; v_det text; v text;
BEGIN
  BEGIN
    INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto)
    VALUES (1, 987654, 101);
  EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS v_msg = MESSAGE_TEXT, v_det = PG_EXCEPTION_DETAIL;
  END;
  v := velox.pkg_erro_mensagem_erro('ERROR:  ' || v_msg || E'\nDETAIL:  ' || v_det || E'\n');
  IF v IS DISTINCT FROM 'Registro relacionado não encontrado! O valor 987654 informado em id_tabela_pcp não existe na tabela tabela_pcp (restrição item_tabela_pcp_id_tabela_pcp_fkey).' THEN
    RAISE EXCEPTION 'foreign key, parent missing: %', v;
  END IF;

  BEGIN
    UPDATE velox_ven.produto SET codigo_produto = repeat('9', 30) WHERE sequencial_produto = 101;
  EXCEPTION WHEN string_data_right_truncation THEN
    GET STACKED DIAGNOSTICS v_msg = MESSAGE_TEXT;
  END;
  v := velox.pkg_erro_mensagem_erro('ERROR:  ' || v_msg);
  IF v IS DISTINCT FROM 'O valor informado é maior que o tamanho permitido para o campo (character varying(20))!' THEN
    RAISE EXCEPTION 'value too long: %', v;
  END IF;
END
$$;
