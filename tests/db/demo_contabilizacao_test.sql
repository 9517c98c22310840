-- The demo's accounting check: a reversal passes without pending inconsistencies and fails
-- with CTB_ONLINE (leaving nothing written) once the session has some.
INSERT INTO velox_pcp.etiqueta_interna_estorno (id_item_tabela_pcp, quantidade_emitida, justificativa)
VALUES (1, 1, 'sem inconsistências pendentes');

SELECT velox_fis.pkg_inconsistencia_contabil_registrar(1, 10, 'ETQ', 'DOC-1', 'Conta contábil não informada');

DO $$
DECLARE
  v_antes bigint;
BEGIN
  SELECT count(*) INTO v_antes FROM velox_pcp.etiqueta_interna_estorno;
  BEGIN
    INSERT INTO velox_pcp.etiqueta_interna_estorno (id_item_tabela_pcp, quantidade_emitida, justificativa)
    VALUES (1, 1, 'com inconsistência pendente');
    RAISE EXCEPTION 'the reversal passed the accounting check';
  EXCEPTION WHEN others THEN
    IF position('CTB_ONLINE' IN SQLERRM) = 0 THEN
      RAISE;
    END IF;
  END;
  IF (SELECT count(*) FROM velox_pcp.etiqueta_interna_estorno) <> v_antes THEN
    RAISE EXCEPTION 'a failed reversal left its log row';
  END IF;
END
$$;

-- The error handler's steps leave the session clean, and reversals pass again.
SELECT velox_fis.pkg_inconsistencia_contabil_grava_inconsistencia();
DO $$
BEGIN
  IF (SELECT count(*) FROM velox_fis.inconsistencia_contabilizacao) <> 1 THEN
    RAISE EXCEPTION 'grava_inconsistencia did not list the pending inconsistency';
  END IF;
END
$$;
SELECT velox_fis.pkg_inconsistencia_contabil_zera_inconsistencia();
DELETE FROM velox_fis.inconsistencia_contabilizacao;
INSERT INTO velox_pcp.etiqueta_interna_estorno (id_item_tabela_pcp, quantidade_emitida, justificativa)
VALUES (1, 1, 'depois da limpeza');
