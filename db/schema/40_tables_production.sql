-- Production: sales orders, production orders (tabela_pcp) of a line and date with their items
-- and planned quantities, internal-label print records, individual internal labels and their
-- reversal log, production lots (boxes) with what hangs on them (current account, slaughter-lot
-- links, shelf slots, automatic production, second copies, the log of cancelled lots), traced
-- receipts, and the carcass and deboning weighings.

-- Sales orders (velox_ven).
CREATE TABLE velox_ven.ordem_venda (
  id_ordem_venda                numeric       PRIMARY KEY,
  codigo_empresa                numeric       NOT NULL REFERENCES velox_fis.empresa,
  data_emissao                  timestamp(0),
  codigo_cliente                numeric,
  numero_referencia_frigorifico varchar(30),
  shipping_marks                varchar(400),
  pais_destino                  numeric       REFERENCES velox_fis.pais,
  id_destino_abate              numeric       REFERENCES velox_pec.destino_abate
);

CREATE TABLE velox_ven.ordem_venda_item (
  id_ordem_venda_item   numeric       PRIMARY KEY,
  id_ordem_venda        numeric       NOT NULL REFERENCES velox_ven.ordem_venda,
  sequencial_produto    numeric       NOT NULL REFERENCES velox_ven.produto,
  quantidade            numeric,
  layout_interna        numeric       REFERENCES velox_ven.layout_exp,
  etiqueta_interna      varchar(400),
  id_imagem_etiqueta    numeric       REFERENCES velox_ven.imagem_etiqueta,
  arquivo_etiqueta      bytea,
  nome_arquivo_etiqueta varchar(255)
);
CREATE INDEX ordem_venda_item_ordem_ix ON velox_ven.ordem_venda_item (id_ordem_venda, sequencial_produto);

-- Receipts of traced raw material.
CREATE TABLE velox_ven.recepcao_produto (
  id_recepcao_produto numeric       PRIMARY KEY,
  codigo_empresa      numeric       REFERENCES velox_fis.empresa,
  data_recepcao       timestamp(0)  NOT NULL,
  fornecedor          varchar(100)
);

-- Production orders ("O.P"): one line, one scheduling date (midnight).
-- liberado 0 or null: not yet released; data_encerramento set: production closed.
CREATE TABLE velox_pcp.tabela_pcp (
  id_tabela_pcp     numeric       PRIMARY KEY,
  id_linha_producao numeric       NOT NULL REFERENCES velox_pcp.linha_producao,
  codigo_empresa    numeric       REFERENCES velox_fis.empresa,
  data_programacao  timestamp(0)  NOT NULL,
  operacao          varchar(1),
  liberado          numeric(1),
  data_encerramento timestamp(0),
  observacao        varchar(400)
);
CREATE INDEX tabela_pcp_linha_data_ix ON velox_pcp.tabela_pcp (id_linha_producao, data_programacao);

-- Working hours of a production order; an open period (data_fim null) means it is running.
CREATE TABLE velox_pcp.historico_horas_tabela_pcp (
  id_historico_horas_tabela_pcp numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_historico_horas_tabela_pcp'),
  id_tabela_pcp                 numeric       NOT NULL REFERENCES velox_pcp.tabela_pcp ON DELETE CASCADE,
  data_inicio                   timestamp(0)  NOT NULL,
  data_fim                      timestamp(0),
  usuario                       varchar(30)
);
CREATE INDEX historico_horas_tabela_pcp_ix ON velox_pcp.historico_horas_tabela_pcp (id_tabela_pcp);

-- Items of a production order. situacao: 'A' active, 'P' paused, 'C' concluded.
CREATE TABLE velox_pcp.item_tabela_pcp (
  id_item_tabela_pcp            numeric       PRIMARY KEY,
  id_tabela_pcp                 numeric       NOT NULL REFERENCES velox_pcp.tabela_pcp,
  sequencial_produto            numeric       NOT NULL REFERENCES velox_ven.produto,
  id_ordem_venda                numeric       REFERENCES velox_ven.ordem_venda,
  id_layout_exp                 numeric       REFERENCES velox_ven.layout_exp,
  id_layout_etq_interna         numeric       REFERENCES velox_ven.layout_exp,
  id_layout_etq_interna_sec     numeric       REFERENCES velox_ven.layout_exp,
  id_idioma                     numeric,
  data_producao                 timestamp(0),
  data_etiqueta                 timestamp(0),
  data_abate                    timestamp(0),
  dias_congelamento             numeric,
  rastreabilidade               varchar(100),
  observacao                    varchar(400),
  situacao                      varchar(1)    DEFAULT 'A',
  quantidade_produzir           numeric,
  quantidade_produzida          numeric       DEFAULT 0,
  tolerancia                    numeric,
  fator_rastreabilidade_desossa numeric
);
CREATE INDEX item_tabela_pcp_tabela_ix ON velox_pcp.item_tabela_pcp (id_tabela_pcp);
CREATE INDEX item_tabela_pcp_ordem_venda_ix ON velox_pcp.item_tabela_pcp (id_ordem_venda);
CREATE INDEX item_tabela_pcp_produto_ix ON velox_pcp.item_tabela_pcp (sequencial_produto);

-- Planned quantities of a production order (the planned label count derives from them).
CREATE TABLE velox_pcp.ordem_producao (
  id_ordem_producao  numeric PRIMARY KEY,
  id_tabela_pcp      numeric NOT NULL REFERENCES velox_pcp.tabela_pcp,
  sequencial_produto numeric REFERENCES velox_ven.produto,
  quantidade         numeric
);
CREATE INDEX ordem_producao_tabela_ix ON velox_pcp.ordem_producao (id_tabela_pcp);

-- Internal-label print runs: one row per run of an item with a layout.
CREATE TABLE velox_pcp.impressao_etiqueta_interna (
  id_impressao_etiqueta_interna numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_impressao_etiqueta_interna'),
  data                          timestamp(0)  NOT NULL,
  id_item_tabela_pcp            numeric       NOT NULL REFERENCES velox_pcp.item_tabela_pcp,
  quantidade_emitida            numeric       NOT NULL,
  usuario_impressao             varchar(30),
  id_layout_exp                 numeric       REFERENCES velox_ven.layout_exp,
  estacao_trabalho              varchar(60),
  -- Our own: where the run's one print stands (see etiqueta_interna.situacao_envio); used for
  -- runs of items without individually identified labels.
  situacao_envio                char(1)       NOT NULL DEFAULT 'E'
                                CHECK (situacao_envio IN ('R', 'E', 'C'))
);
CREATE INDEX impressao_etiqueta_interna_item_ix
  ON velox_pcp.impressao_etiqueta_interna (id_item_tabela_pcp, id_layout_exp);

-- Production lots: one row per box.
CREATE TABLE velox_pcp.lote_entrada (
  id_lote_entrada           numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_lote_entrada'),
  numero_caixa              varchar(30),
  data_producao             timestamp(0),
  sequencial_produto        numeric       REFERENCES velox_ven.produto,
  peso                      numeric,
  tipo_movimento            numeric,
  especie_movimento         varchar(10),
  id_parametro_lote         numeric,
  data_validade             timestamp(0),
  quantidade                numeric,
  tipo_embalagem            numeric,
  tara_total                numeric,
  reimpressao               numeric,
  producao                  numeric,
  reprocessamento           numeric       DEFAULT 0,
  tara_embalagem            numeric,
  tara_caixa                numeric,
  id_tabela_pcp             numeric       REFERENCES velox_pcp.tabela_pcp,
  id_idioma                 numeric,
  id_item_tabela_pcp        numeric       REFERENCES velox_pcp.item_tabela_pcp,
  data_impressa             timestamp(0),
  data_abate                timestamp(0),
  id_lote_anterior          numeric,      -- the lot reprocessed; the scale may name one that is gone
  data_congelamento         timestamp(0),
  sexo                      varchar(10),
  codigo_sif                varchar(10),
  id_local_producao         numeric,
  id_linha_producao         numeric,
  id_ordem_venda            numeric,
  id_pallet                 numeric,
  nome_terminal             varchar(60),
  peso_padrao_real          numeric,
  id_processo               numeric,
  agruparprocesso           varchar(60),
  utiliza_processo_producao numeric,
  qtde_vara                 numeric,
  id_recipiente_industrial  numeric,
  tara_total_vara           numeric,
  peso_recipiente           numeric,
  id_recepcao_origem        numeric,
  id_rastreio_origem        numeric,
  codigo_almoxarifado       numeric,
  id_item_recepcao_produto  numeric,
  id_item_lote_devolucao    numeric,
  segunda_via               numeric(1)    DEFAULT 0,
  cancelado                 numeric(1)    DEFAULT 0,
  data_criacao              timestamp(0)  DEFAULT localtimestamp(0),
  usuario_criacao           varchar(30)   DEFAULT upper(session_user)
);
CREATE INDEX lote_entrada_caixa_ix ON velox_pcp.lote_entrada (numero_caixa);
CREATE INDEX lote_entrada_tabela_ix ON velox_pcp.lote_entrada (id_tabela_pcp);
CREATE INDEX lote_entrada_item_ix ON velox_pcp.lote_entrada (id_item_tabela_pcp);
CREATE INDEX lote_entrada_anterior_ix ON velox_pcp.lote_entrada (id_lote_anterior);
CREATE INDEX lote_entrada_rastreio_ix ON velox_pcp.lote_entrada (id_rastreio_origem);

-- Individual internal labels, each with its 22-character bar code (item, product, per-item
-- sequence). The unique keys keep sequences and bar codes unique when several stations print
-- the same item at once: the second insert of a sequence fails instead of duplicating it.
CREATE TABLE velox_pcp.etiqueta_interna (
  id_etiqueta_interna           numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_etiqueta_interna'),
  id_item_tabela_pcp            numeric       NOT NULL REFERENCES velox_pcp.item_tabela_pcp,
  codigo_barra                  varchar(22)   NOT NULL,
  data_impressao                timestamp(0),
  user_impressao                varchar(30),
  estacao_trabalho              varchar(60),
  id_impressao_etiqueta_interna numeric       REFERENCES velox_pcp.impressao_etiqueta_interna,
  sequencial                    numeric       NOT NULL,
  id_lote_entrada               numeric       REFERENCES velox_pcp.lote_entrada ON DELETE SET NULL,
  -- Our own: the label's life cycle. 'R' recorded (the row committed, the label not yet handed
  -- to the port: pending), 'E' sent (every byte written and the port closed without error),
  -- 'C' confirmed (the printer reported its buffer empty and no label left in its batch after
  -- the run). Rows written by other programs are taken as sent.
  situacao_envio                char(1)       NOT NULL DEFAULT 'E'
                                CHECK (situacao_envio IN ('R', 'E', 'C')),
  CONSTRAINT etiqueta_interna_item_sequencial_uk UNIQUE (id_item_tabela_pcp, sequencial),
  CONSTRAINT etiqueta_interna_codigo_barra_uk UNIQUE (codigo_barra)
);
CREATE INDEX etiqueta_interna_impressao_ix ON velox_pcp.etiqueta_interna (id_impressao_etiqueta_interna);
CREATE INDEX etiqueta_interna_lote_ix ON velox_pcp.etiqueta_interna (id_lote_entrada);
-- Pending labels of a station or an item are found without reading the sent ones.
CREATE INDEX etiqueta_interna_pendente_ix
  ON velox_pcp.etiqueta_interna (estacao_trabalho, id_item_tabela_pcp, id_impressao_etiqueta_interna)
  WHERE situacao_envio = 'R';

-- Reversal log of internal labels.
CREATE TABLE velox_pcp.etiqueta_interna_estorno (
  id_etiqueta_interna_estorno numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_etiqueta_interna_estorno'),
  id_item_tabela_pcp          numeric,
  data_impressao              timestamp(0),
  user_impressao              varchar(30),
  quantidade_emitida          numeric,
  id_layout_etq               numeric,
  data_estorno                timestamp(0),
  usuario_estorno             varchar(30),
  justificativa               text
);
CREATE INDEX etiqueta_interna_estorno_item_ix ON velox_pcp.etiqueta_interna_estorno (id_item_tabela_pcp);

-- Stock movements of lots (written by velox_pcp.pkg_conta_corrente_lote_incluir).
-- entrada_saida: 'E' in, 'S' out.
CREATE TABLE velox_pcp.conta_corrente_lote (
  id_conta_corrente_lote numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_conta_corrente_lote'),
  id_lote_entrada        numeric       NOT NULL REFERENCES velox_pcp.lote_entrada ON DELETE CASCADE,
  id_nota_fiscal         numeric,
  id_item_nota_fiscal    numeric,
  id_ordem_venda         numeric,
  id_transferencia       numeric,
  id_inventario          numeric,
  sequencial_produto     numeric,
  codigo_almoxarifado    numeric,
  numero_caixa           varchar(30),
  data_producao          timestamp(0),
  peso                   numeric,
  id_lote_origem         numeric,
  tipo_movimento         numeric,
  especie_movimento      varchar(10),
  observacao             varchar(400),
  entrada_saida          varchar(1),
  quantidade_peca        numeric,
  data_criacao           timestamp(0)  NOT NULL DEFAULT localtimestamp(0),
  usuario_criacao        varchar(30)   DEFAULT upper(session_user)
);
CREATE INDEX conta_corrente_lote_lote_ix ON velox_pcp.conta_corrente_lote (id_lote_entrada, data_criacao);

-- Slaughter lots a box's pieces come from.
CREATE TABLE velox_pcp.lote_entrada_lote_abate (
  id_lote_entrada_lote_abate numeric PRIMARY KEY DEFAULT nextval('velox_pcp.sq_lote_entrada_lote_abate'),
  id_lote_entrada            numeric NOT NULL REFERENCES velox_pcp.lote_entrada ON DELETE CASCADE,
  id_lote_abate              numeric NOT NULL REFERENCES velox_pec.lote_abate,
  quantidade_peca            numeric,
  CONSTRAINT lote_entrada_lote_abate_uk UNIQUE (id_lote_entrada, id_lote_abate)
);
CREATE INDEX lote_entrada_lote_abate_abate_ix ON velox_pcp.lote_entrada_lote_abate (id_lote_abate);

-- Boxes recorded automatically from a scale or PLC reading.
CREATE TABLE velox_pcp.producao_automatica (
  id_producao_automatica numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_producao_automatica'),
  id_linha_producao      numeric,
  id_pre_etiqueta        numeric,
  id_lote_entrada        numeric       REFERENCES velox_pcp.lote_entrada ON DELETE SET NULL,
  data_producao          timestamp(0),
  data_criacao           timestamp(0),
  usuario_criacao        varchar(30),
  string_plc             varchar(400),
  mensagem_erro          varchar(4000),
  id_tabela_pcp          numeric,
  origem_automatica      numeric
);
CREATE INDEX producao_automatica_lote_ix ON velox_pcp.producao_automatica (id_lote_entrada);

-- Shelves (product shelves have sequencial_produto, loose shelves not) and their slots.
CREATE TABLE velox_pcp.prateleira (
  id_prateleira      numeric      PRIMARY KEY,
  numero_prateleira  numeric      NOT NULL,
  corredor           numeric,
  sequencial_produto numeric      REFERENCES velox_ven.produto,
  descricao          varchar(60)
);
CREATE INDEX prateleira_produto_ix ON velox_pcp.prateleira (sequencial_produto);

CREATE TABLE velox_pcp.item_prateleira (
  id_item_prateleira numeric PRIMARY KEY,
  id_prateleira      numeric NOT NULL REFERENCES velox_pcp.prateleira ON DELETE CASCADE,
  ordem              numeric NOT NULL,
  id_lote_entrada    numeric REFERENCES velox_pcp.lote_entrada ON DELETE SET NULL
);
CREATE INDEX item_prateleira_prateleira_ix ON velox_pcp.item_prateleira (id_prateleira, ordem);
-- A box occupies one slot at most, whatever workstations place boxes at the same moment.
CREATE UNIQUE INDEX item_prateleira_lote_uk ON velox_pcp.item_prateleira (id_lote_entrada);

-- Second copies of box labels.
CREATE TABLE velox_pcp.segunda_via (
  id_segunda_via        numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_segunda_via'),
  id_lote_entrada       numeric       REFERENCES velox_pcp.lote_entrada ON DELETE SET NULL,
  id_motivo_segunda_via numeric       REFERENCES velox_pcp.motivo_segunda_via,
  estacao               varchar(60),
  data                  timestamp(0)  DEFAULT localtimestamp(0),
  usuario               varchar(30)   DEFAULT upper(session_user)
);
CREATE INDEX segunda_via_lote_ix ON velox_pcp.segunda_via (id_lote_entrada);

-- Lots deleted while a label was being cancelled, with the reason it was not printed
-- (written by the trigger of velox_pcp.lote_entrada, see 60_triggers.sql).
CREATE TABLE velox_pcp.lote_entrada_excluido (
  id_lote_entrada_excluido numeric       PRIMARY KEY DEFAULT nextval('velox_pcp.sq_lote_entrada_excluido'),
  id_lote_entrada          numeric       NOT NULL,
  numero_caixa             varchar(30),
  sequencial_produto       numeric,
  id_tabela_pcp            numeric,
  id_item_tabela_pcp       numeric,
  peso                     numeric,
  motivo_nao_impressao     varchar(4000),
  data_exclusao            timestamp(0)  NOT NULL DEFAULT localtimestamp(0),
  usuario_exclusao         varchar(30)   DEFAULT upper(session_user),
  lote                     jsonb
);
CREATE INDEX lote_entrada_excluido_lote_ix ON velox_pcp.lote_entrada_excluido (id_lote_entrada);

-- Traced receipt items (raw material whose balance production consumes).
CREATE TABLE velox_pcp.recepcao_item_rastreado (
  id_recepcao_item_rastreado numeric     PRIMARY KEY,
  id_recepcao_produto        numeric     NOT NULL REFERENCES velox_ven.recepcao_produto,
  sequencial_produto         numeric     REFERENCES velox_ven.produto,
  peso                       numeric,
  ignorar_recepcao           numeric(1)
);
CREATE INDEX recepcao_item_rastreado_recepcao_ix ON velox_pcp.recepcao_item_rastreado (id_recepcao_produto);

-- Carcass weighings on slaughter lines and deboning weighings (velox_pec).
CREATE TABLE velox_pec.carcaca_pesagem (
  id_carcaca_pesagem numeric       PRIMARY KEY,
  id_registro_abate  numeric       REFERENCES velox_pec.registro_abate,
  id_lote_abate      numeric       REFERENCES velox_pec.lote_abate,
  id_linha_producao  numeric       REFERENCES velox_pcp.linha_producao,
  id_item_tabela_pcp numeric       REFERENCES velox_pcp.item_tabela_pcp,
  banda              numeric,
  peso               numeric,
  data_pesagem       timestamp(0)
);
CREATE INDEX carcaca_pesagem_item_ix ON velox_pec.carcaca_pesagem (id_item_tabela_pcp);
CREATE INDEX carcaca_pesagem_lote_ix ON velox_pec.carcaca_pesagem (id_lote_abate);
CREATE INDEX carcaca_pesagem_registro_ix ON velox_pec.carcaca_pesagem (id_registro_abate);

CREATE TABLE velox_pec.pesagem_desossa (
  id_pesagem_desossa numeric       PRIMARY KEY,
  id_ordem_producao  numeric       NOT NULL REFERENCES velox_pcp.ordem_producao,
  id_linha_producao  numeric       REFERENCES velox_pcp.linha_producao,
  sequencial_produto numeric       REFERENCES velox_ven.produto,
  peso               numeric,
  data_pesagem       timestamp(0)
);
CREATE INDEX pesagem_desossa_ordem_ix ON velox_pec.pesagem_desossa (id_ordem_producao);
