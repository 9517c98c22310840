-- Privileges of velox_user, the role the module works as: read everything, write the tables
-- the module writes, draw from every sequence, run the server code. Master data, the user
-- permission tables and the tables behind the session views are not writable (the session
-- views are the only way to their rows).

GRANT USAGE ON SCHEMA velox, velox_fis, velox_mat, velox_pcp, velox_pec, velox_ven TO velox_user;

GRANT SELECT ON ALL TABLES IN SCHEMA velox, velox_fis, velox_mat, velox_pcp, velox_pec, velox_ven
  TO velox_user;
REVOKE ALL ON velox.velox_session_dados, velox.clausula_in_dados,
              velox_fis.inconsistencia_contabilizacao_dados,
              velox_fis.inconsistencia_contabil_pendente
  FROM velox_user;

-- Session rows (the host writes the hand-over rows with the same role).
GRANT SELECT, INSERT, UPDATE, DELETE ON velox.velox_session, velox.clausula_in TO velox_user;
GRANT SELECT, DELETE ON velox_fis.inconsistencia_contabilizacao TO velox_user;

-- Print records, labels, reversals and the image send log.
GRANT INSERT, UPDATE, DELETE ON velox_pcp.impressao_etiqueta_interna, velox_pcp.etiqueta_interna
  TO velox_user;
GRANT INSERT ON velox_pcp.etiqueta_interna_estorno, velox_pcp.arquivos_grf_impressao TO velox_user;
GRANT UPDATE (data_utilizacao) ON velox_ven.layout_exp TO velox_user;

-- Production lots and what the label generator records with them.
GRANT INSERT, UPDATE, DELETE ON velox_pcp.lote_entrada, velox_pcp.conta_corrente_lote,
                                velox_pcp.lote_entrada_lote_abate TO velox_user;
GRANT INSERT ON velox_pcp.producao_automatica TO velox_user;
-- A second copy that is not printed takes its record back.
GRANT INSERT, DELETE ON velox_pcp.segunda_via TO velox_user;
GRANT UPDATE (id_lote_entrada) ON velox_pcp.item_prateleira TO velox_user;
GRANT UPDATE (situacao) ON velox_pcp.item_tabela_pcp TO velox_user;
GRANT UPDATE (imprimiu, segunda_via, usuario_segunda_via) ON velox_pec.registro_abate TO velox_user;

GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA velox, velox_fis, velox_mat, velox_pcp, velox_pec, velox_ven
  TO velox_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA velox, velox_fis, velox_mat, velox_pcp, velox_pec, velox_ven
  TO velox_user;
