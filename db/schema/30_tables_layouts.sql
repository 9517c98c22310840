-- Label layouts (velox_ven) and label images for printers (velox_pcp).
-- A layout of the new kind (novo_layout = 1) holds a parameterised statement (sql) and one ZPL
-- template per printer resolution; a classic layout is a list of records of formatted fields.

CREATE TABLE velox_ven.layout_exp (
  id_layout_exp          numeric       PRIMARY KEY,
  descricao              varchar(100)  NOT NULL,
  prefixo                varchar(20),
  extensao               varchar(10),
  tipo                   varchar(1),
  id_idioma              numeric,
  ativo                  numeric(1)    DEFAULT 1,
  novo_layout            numeric(1)    DEFAULT 0,
  sql                    text,
  layout_etiqueta        text,
  layout_etiqueta_300dpi text,
  layout_etiqueta_600dpi text,
  data_utilizacao        timestamp(0)
);

-- registro 'N': printed from the first data row only; fixo 1: fixed-width record.
CREATE TABLE velox_ven.layout_exp_registro (
  id_layout_exp_registro numeric     PRIMARY KEY,
  id_layout_exp          numeric     NOT NULL REFERENCES velox_ven.layout_exp ON DELETE CASCADE,
  ordem                  numeric     NOT NULL,
  nome                   varchar(60),
  registro               varchar(1),
  fixo                   numeric(1)  DEFAULT 0
);
CREATE INDEX layout_exp_registro_layout_ix ON velox_ven.layout_exp_registro (id_layout_exp, ordem);

-- tipo 'V': conteudo names a column of the layout's statement; 'U': the same, holding Unicode
-- text as hexadecimal UTF-16LE; anything else: conteudo is literal text.
CREATE TABLE velox_ven.layout_exp_campo (
  id_layout_exp_campo    numeric       PRIMARY KEY,
  id_layout_exp_registro numeric       NOT NULL REFERENCES velox_ven.layout_exp_registro ON DELETE CASCADE,
  ordem                  numeric       NOT NULL,
  nome                   varchar(60),
  tipo                   varchar(1),
  formato                varchar(60),
  tamanho                numeric,
  conteudo               varchar(4000),
  elimina_espaco_vazio   numeric(1)    DEFAULT 0
);
CREATE INDEX layout_exp_campo_registro_ix ON velox_ven.layout_exp_campo (id_layout_exp_registro, ordem);

-- Image packages and their printer-ready files (ZPL graphic downloads).
CREATE TABLE velox_pcp.pacote_grf (
  id_pacote_grf numeric      PRIMARY KEY,
  descricao     varchar(100) NOT NULL
);

CREATE TABLE velox_pcp.arquivos_grf (
  id_arquivos_grf numeric      PRIMARY KEY,
  id_pacote_grf   numeric      NOT NULL REFERENCES velox_pcp.pacote_grf ON DELETE CASCADE,
  nome_arquivo    varchar(255) NOT NULL,
  arquivo         text
);
CREATE INDEX arquivos_grf_pacote_ix ON velox_pcp.arquivos_grf (id_pacote_grf);

-- Packages each layout needs in the printer's memory.
CREATE TABLE velox_ven.layout_exp_grf (
  id_layout_exp numeric NOT NULL REFERENCES velox_ven.layout_exp ON DELETE CASCADE,
  id_pacote_grf numeric NOT NULL REFERENCES velox_pcp.pacote_grf ON DELETE CASCADE,
  PRIMARY KEY (id_layout_exp, id_pacote_grf)
);
CREATE INDEX layout_exp_grf_pacote_ix ON velox_ven.layout_exp_grf (id_pacote_grf);

-- Log of image files sent to printers.
CREATE TABLE velox_pcp.arquivos_grf_impressao (
  id_arquivos_grf_impressao numeric      PRIMARY KEY DEFAULT nextval('velox_pcp.sq_arquivos_grf_impressao'),
  id_arquivos_grf           numeric      REFERENCES velox_pcp.arquivos_grf ON DELETE SET NULL,
  descricao_pacote          varchar(100),
  nome_arquivo              varchar(255),
  data_impressao            timestamp(0),
  usuario_impressao         varchar(30),
  estacao_trabalho          varchar(60),
  porta_impressao           varchar(255)
);
CREATE INDEX arquivos_grf_impressao_arquivo_ix ON velox_pcp.arquivos_grf_impressao (id_arquivos_grf);
