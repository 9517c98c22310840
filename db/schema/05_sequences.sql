-- Sequences. The first eight are the ones the module draws from by name; the others number
-- rows the module inserts without naming an id (they are column defaults of their tables).

CREATE SEQUENCE velox_pcp.sq_numero_caixa;
CREATE SEQUENCE velox_pcp.sq_lote_entrada;
CREATE SEQUENCE velox_pcp.sq_lote_entrada_lote_abate;
CREATE SEQUENCE velox_pcp.sq_impressao_etiqueta_interna;
CREATE SEQUENCE velox_pcp.sq_etiqueta_interna;
CREATE SEQUENCE velox_pcp.sq_etiqueta_interna_estorno;
CREATE SEQUENCE velox_pcp.sq_producao_automatica;
CREATE SEQUENCE velox_pcp.sq_arquivos_grf_impressao;

CREATE SEQUENCE velox_pcp.sq_conta_corrente_lote;
CREATE SEQUENCE velox_pcp.sq_segunda_via;
CREATE SEQUENCE velox_pcp.sq_lote_entrada_excluido;
CREATE SEQUENCE velox_pcp.sq_historico_horas_tabela_pcp;
CREATE SEQUENCE velox_fis.sq_inconsistencia_contabil;
