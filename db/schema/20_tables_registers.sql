-- Master data: companies and who may see them, countries, warehouses and materials, product
-- groups, families and products, production lines and who may work on them, and the per-company
-- and per-station parameters the label module reads.

-- Companies (velox_fis).
CREATE TABLE velox_fis.empresa (
  codigo_empresa numeric       PRIMARY KEY,
  razao_social   varchar(100)  NOT NULL,
  nome_fantasia  varchar(60),
  cnpj           varchar(18),
  cidade         varchar(60),
  uf             varchar(2),
  sif            varchar(10)
);

CREATE TABLE velox_fis.pais (
  id_pais   numeric      PRIMARY KEY,
  descricao varchar(60)  NOT NULL,
  sigla     varchar(3)
);

-- Companies each database user may see (users in upper case, as USER returns them).
CREATE TABLE velox.usuario_empresa (
  usuario        varchar(30) NOT NULL,
  codigo_empresa numeric     NOT NULL REFERENCES velox_fis.empresa,
  PRIMARY KEY (usuario, codigo_empresa)
);

CREATE VIEW velox.empresas_permitidas AS
  SELECT codigo_empresa
    FROM velox.usuario_empresa
   WHERE usuario = upper(session_user);

-- Stock (velox_mat).
CREATE TABLE velox_mat.almoxarifado (
  codigo_almoxarifado numeric     PRIMARY KEY,
  codigo_empresa      numeric     NOT NULL REFERENCES velox_fis.empresa,
  descricao           varchar(60) NOT NULL
);
CREATE INDEX almoxarifado_empresa_ix ON velox_mat.almoxarifado (codigo_empresa);

CREATE TABLE velox_mat.parametro_materiais (
  codigo_empresa       numeric PRIMARY KEY REFERENCES velox_fis.empresa,
  dias_futuros_estoque numeric
);

CREATE TABLE velox_mat.material (
  codigo_material     numeric     PRIMARY KEY,
  descricao           varchar(100) NOT NULL,
  codigo_almoxarifado numeric     REFERENCES velox_mat.almoxarifado
);

-- Products (velox_ven): families, groups, products and their descriptions per label language.
CREATE TABLE velox_ven.familia (
  id_familia numeric      PRIMARY KEY,
  descricao  varchar(60)  NOT NULL
);

CREATE TABLE velox_ven.grupo (
  id_grupo   numeric      PRIMARY KEY,
  descricao  varchar(60)  NOT NULL,
  id_familia numeric      REFERENCES velox_ven.familia
);

CREATE TABLE velox_ven.produto (
  sequencial_produto            numeric       PRIMARY KEY,
  codigo_produto                varchar(20)   NOT NULL UNIQUE,
  descricao                     varchar(100)  NOT NULL,
  id_grupo                      numeric       REFERENCES velox_ven.grupo,
  codigo_material               numeric       REFERENCES velox_mat.material,
  codigo_almoxarifado           numeric       REFERENCES velox_mat.almoxarifado,
  codigo_unidade_medida         varchar(6),
  exige_etiqueta_interna        numeric(1)    DEFAULT 0,
  fator_rastreabilidade_desossa numeric,
  ativo                         numeric(1)    DEFAULT 1
);
CREATE INDEX produto_grupo_ix ON velox_ven.produto (id_grupo);
CREATE INDEX produto_material_ix ON velox_ven.produto (codigo_material);

CREATE TABLE velox_ven.produto_pcp (
  sequencial_produto numeric      NOT NULL REFERENCES velox_ven.produto,
  id_idioma          numeric      NOT NULL,
  descricao          varchar(200) NOT NULL,
  PRIMARY KEY (sequencial_produto, id_idioma)
);

-- Raw materials of a family, raw-material products of a group, and the groups or products
-- whose pieces count towards a product's composition (traceability checks of the generator).
CREATE TABLE velox_pcp.familia_materia_prima (
  id_familia      numeric NOT NULL REFERENCES velox_ven.familia,
  codigo_material numeric NOT NULL REFERENCES velox_mat.material,
  PRIMARY KEY (id_familia, codigo_material)
);

CREATE TABLE velox_pcp.grupo_materia_prima (
  id_grupo           numeric NOT NULL REFERENCES velox_ven.grupo,
  sequencial_produto numeric NOT NULL REFERENCES velox_ven.produto,
  PRIMARY KEY (id_grupo, sequencial_produto)
);

-- A row lists, for the product sequencial_produto, a group (id_grupo_composicao) whose products
-- make it up; or, for the group id_grupo, a product (sequencial_produto_composicao).
CREATE TABLE velox_pcp.familia_composicao_produto (
  id_familia_composicao_produto numeric PRIMARY KEY,
  sequencial_produto            numeric REFERENCES velox_ven.produto,
  id_grupo_composicao           numeric REFERENCES velox_ven.grupo,
  id_grupo                      numeric REFERENCES velox_ven.grupo,
  sequencial_produto_composicao numeric REFERENCES velox_ven.produto
);
CREATE INDEX familia_composicao_produto_ix ON velox_pcp.familia_composicao_produto (sequencial_produto);
CREATE INDEX familia_composicao_grupo_ix ON velox_pcp.familia_composicao_produto (id_grupo);

-- Production lines. tipo_processo: 'D' deboning, 'M' slaughter, 'T' box-label (testeira) lines.
CREATE TABLE velox_pcp.linha_producao (
  id_linha_producao           numeric      PRIMARY KEY,
  codigo_empresa              numeric      NOT NULL REFERENCES velox_fis.empresa,
  descricao                   varchar(60)  NOT NULL,
  ativa                       numeric(1)   DEFAULT 1,
  codigo_fabrica              varchar(10),
  tipo_processo               varchar(1),
  ativar_controle_qtd_etq_int numeric(1)
);
CREATE INDEX linha_producao_empresa_ix ON velox_pcp.linha_producao (codigo_empresa);

-- Lines each database user may work on (users in upper case).
CREATE TABLE velox_pcp.usuario_linha_producao (
  usuario           varchar(30) NOT NULL,
  id_linha_producao numeric     NOT NULL REFERENCES velox_pcp.linha_producao,
  PRIMARY KEY (usuario, id_linha_producao)
);
CREATE INDEX usuario_linha_producao_linha_ix ON velox_pcp.usuario_linha_producao (id_linha_producao);

-- Production parameters per company.
CREATE TABLE velox_pcp.parametros (
  codigo_empresa                numeric    PRIMARY KEY REFERENCES velox_fis.empresa,
  permite_inf_par_ad_imp_eq_int numeric(1)
);

-- Scale and printer settings per company and workstation.
-- resolucao_impressora_zebra: '1' 203 dpi, '2' 300 dpi, '3' 600 dpi.
CREATE TABLE velox_pcp.parametro_balanca (
  id_parametro_balanca       numeric     PRIMARY KEY,
  codigo_empresa             numeric     NOT NULL REFERENCES velox_fis.empresa,
  estacao                    varchar(60) NOT NULL,
  descricao                  varchar(60),
  resolucao_impressora_zebra varchar(1)
);
CREATE UNIQUE INDEX parametro_balanca_estacao_uk ON velox_pcp.parametro_balanca (codigo_empresa, estacao);
CREATE INDEX parametro_balanca_estacao_upper_ix ON velox_pcp.parametro_balanca (upper(estacao));

-- Box numbering per company: formato_numero_caixa is a number pattern ('0' digit always
-- written, '#' digit when significant); imprime_empresa 1 appends the line's factory code.
CREATE TABLE velox_pcp.parametro_numero_etiqueta (
  codigo_empresa       numeric     PRIMARY KEY REFERENCES velox_fis.empresa,
  formato_numero_caixa varchar(30),
  imprime_empresa      numeric(1)
);

-- Production lot numbers.
CREATE TABLE velox_pcp.parametro_lote (
  id_parametro_lote numeric     PRIMARY KEY,
  numero_lote       numeric     NOT NULL,
  codigo_empresa    numeric     REFERENCES velox_fis.empresa,
  descricao         varchar(60),
  data_inicio       timestamp(0),
  data_fim          timestamp(0)
);
CREATE INDEX parametro_lote_numero_ix ON velox_pcp.parametro_lote (numero_lote);

-- Reasons for a second copy of a box label.
CREATE TABLE velox_pcp.motivo_segunda_via (
  id_motivo_segunda_via numeric     PRIMARY KEY,
  descricao             varchar(60) NOT NULL
);

-- Label images of sales-order items (printer-ready text, sent before the first label).
CREATE TABLE velox_ven.imagem_etiqueta (
  id_imagem_etiqueta        numeric      PRIMARY KEY,
  descricao                 varchar(60)  NOT NULL,
  arquivo_imagem            text,
  descricao_arquivo_imagem  varchar(255)
);
