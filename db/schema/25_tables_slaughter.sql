-- Slaughter floor (velox_pec): slaughter destinations of sales orders, cattle purchase orders,
-- slaughter lots and the slaughter records of each carcass tag. Carcass and deboning weighings,
-- which refer to production orders, are in 40_tables_production.sql.

-- modelo_rastreabilidade: 'N', 'S' or 'B'; tipo_destino 'D' marks a destination of its own kind
-- that, with mercado_interno 1, counts carcasses of items without sales order.
CREATE TABLE velox_pec.destino_abate (
  id_destino_abate       numeric      PRIMARY KEY,
  descricao              varchar(60)  NOT NULL,
  exige_etiqueta_interna numeric(1)   DEFAULT 0,
  modelo_rastreabilidade varchar(1),
  mercado_interno        numeric(1)   DEFAULT 0,
  tipo_destino           varchar(1)
);

CREATE TABLE velox_pec.ordem_compra_gado (
  id_ordem_compra_gado numeric      PRIMARY KEY,
  codigo_empresa       numeric      NOT NULL REFERENCES velox_fis.empresa,
  data_abate           timestamp(0) NOT NULL,
  fornecedor           varchar(100),
  quantidade_cabecas   numeric
);
CREATE INDEX ordem_compra_gado_abate_ix ON velox_pec.ordem_compra_gado (codigo_empresa, data_abate);

CREATE TABLE velox_pec.lote_abate (
  id_lote_abate        numeric      PRIMARY KEY,
  id_ordem_compra_gado numeric      REFERENCES velox_pec.ordem_compra_gado,
  codigo_empresa       numeric      NOT NULL REFERENCES velox_fis.empresa,
  data_abate           timestamp(0) NOT NULL,
  numero_lote          numeric,
  quantidade_cabecas   numeric
);
CREATE INDEX lote_abate_ordem_ix ON velox_pec.lote_abate (id_ordem_compra_gado);

-- One row per carcass tag (cracha); resultado_classificacao: 'EX' export, 'NR' not restricted, ...
CREATE TABLE velox_pec.registro_abate (
  id_registro_abate       numeric      PRIMARY KEY,
  id_lote_abate           numeric      REFERENCES velox_pec.lote_abate,
  codigo_empresa          numeric      NOT NULL REFERENCES velox_fis.empresa,
  data_abate              timestamp(0) NOT NULL,
  cracha                  varchar(20)  NOT NULL,
  resultado_classificacao varchar(2),
  imprimiu                numeric(1)   DEFAULT 0,
  segunda_via             numeric(1)   DEFAULT 0,
  usuario_segunda_via     varchar(30)
);
CREATE INDEX registro_abate_cracha_ix
  ON velox_pec.registro_abate (codigo_empresa, data_abate, substr(cracha, 1, 4));
CREATE INDEX registro_abate_lote_ix ON velox_pec.registro_abate (id_lote_abate);
