-- Demo data, production: today's schedule (dates relative to the server's current date at load
-- time) on the lines of both companies, with sales orders, planned quantities, an item with a
-- secondary layout, an item requiring individual internal labels, a closed and an unreleased
-- production order, earlier print runs and individual labels, a box made from a label (it
-- cannot be reversed), lots, shelves, slaughter records and a traced receipt.

-- Slaughter destinations of sales orders.
INSERT INTO velox_pec.destino_abate (id_destino_abate, descricao, exige_etiqueta_interna, modelo_rastreabilidade,
                                     mercado_interno, tipo_destino) VALUES
  (1, 'Mercado interno', 0, 'N', 1, 'D'),
  (2, 'China - habilitação especial', 1, 'S', 0, 'E'),
  (3, 'Exportação geral', 0, 'B', 0, 'E');

INSERT INTO velox_ven.ordem_venda (id_ordem_venda, codigo_empresa, data_emissao, codigo_cliente,
                                   numero_referencia_frigorifico, shipping_marks, pais_destino, id_destino_abate) VALUES
  (9001, 1, current_date - 20, 3001, 'CT-0815/CN', 'MODELO / SHANGHAI / LOT 0815', 160, 2),
  (9002, 1, current_date - 12, 3002, 'CT-0822/CL', 'MODELO / SAN ANTONIO / LOT 0822', 158, 3);

INSERT INTO velox_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda, sequencial_produto, quantidade,
                                        layout_interna, etiqueta_interna, id_imagem_etiqueta,
                                        arquivo_etiqueta, nome_arquivo_etiqueta) VALUES
  (90011, 9001, 101, 1200, 3, 'Halal - exportação China, embalagem individual a vácuo', 1,
   decode('89504e470d0a1a0a0000000d49484452000000f00000008c0802000000cdd7b37f000001cf4944415478daeddcb10d83301445510f41cd240cc610ec'
    || '0c1d4246180a1b7dccb97a1524114a4e0552529224497ab155fa6c400b6809680968a936e86518cdc20e6803da0c6833a0cd8036a08136a0cd803603'
    || 'da0c68031a6803da0c6833a0cd8036a08136a0cd803603da0c68031a6803da0c6833a0cd8036a025ff6d27012d012d012da025a025a025a025a005f4'
    || 'b149bf0c68010db480065a40032da081061a68010db480f66045025a404b404b404b400b68a005b4d403e85981a31968a08116d0400b68a00534d040'
    || '03edb69d8096809680968016d0400b6809682906680f2f3c85015a40032da08116d040030db48076db4e025a025a40032da025a025a025a00534d002'
    || '5a025a025aaa0b7a3f7b7e71e143f62385b385e3c74fb87d6376303bf5f05dad2ffeeabbca8e34bdf827bf57ad8b071a68a081061a68a081061a68a0'
    || '81061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a0'
    || '81061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a081061a68a07f0f5a0a1e'
    || 'd0025a025a025a025a4003ad6e414b9224356b031d049b2affebd4650000000049454e44ae426082', 'hex'), 'arte_etiqueta_90011.png'),
  (90021, 9002, 104, 800, NULL, 'Costela para o Chile, caixa de 20 kg', 2, NULL, NULL);

-- Production orders. 5001 and 5002 are today's running orders of line 1; 5003 is closed,
-- 5004 not released; 5005 on line 2, 5006 on the branch's line, 5007 on the slaughter line;
-- 4990 was yesterday's, 5010 is tomorrow's.
INSERT INTO velox_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, data_programacao, operacao,
                                  liberado, data_encerramento, observacao) VALUES
  (5001, 1, 1, current_date, 'P', 1, NULL, 'Desossa do dia - mercado interno'),
  (5002, 1, 1, current_date, 'P', 1, NULL, 'Desossa do dia - exportação'),
  (5003, 1, 1, current_date, 'P', 1, localtimestamp(0) - interval '1 hour', 'Produção encerrada'),
  (5004, 1, 1, current_date, 'P', NULL, NULL, 'Aguardando liberação'),
  (5005, 2, 1, current_date, 'P', 1, NULL, 'Embalagem do dia'),
  (5006, 10, 2, current_date, 'P', 1, NULL, 'Desossa da filial'),
  (5007, 4, 1, current_date, 'A', 1, NULL, 'Abate do dia'),
  (4990, 1, 1, current_date - 1, 'P', 1, current_date - 1 + interval '18 hours', 'Desossa de ontem'),
  (5010, 1, 1, current_date + 1, 'P', 0, NULL, 'Programação de amanhã');

INSERT INTO velox_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, data_fim, usuario) VALUES
  (5001, current_date + interval '6 hours', NULL, 'OPERADOR'),
  (4990, current_date - 1 + interval '6 hours', current_date - 1 + interval '17 hours', 'OPERADOR');

-- Items. 50012 requires individual labels (product 102) and has a secondary layout; 50021 and
-- 50022 belong to sales orders (50022 also with a secondary layout); 50016 has no layout and
-- 50017 an inactive one.
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_ordem_venda,
                                       id_layout_exp, id_layout_etq_interna, id_layout_etq_interna_sec, id_idioma,
                                       data_producao, data_etiqueta, data_abate, dias_congelamento,
                                       rastreabilidade, observacao, situacao, quantidade_produzir,
                                       quantidade_produzida, tolerancia, fator_rastreabilidade_desossa) VALUES
  (50011, 5001, 101, NULL, 10, 1, NULL, 1, current_date, current_date, current_date - 1, NULL,
   'BR-MT-0001', 'Embalagem a vácuo 1 kg', 'A', 600, 0, 5, 1),
  (50012, 5001, 102, NULL, 10, 1, 3, 1, current_date, current_date, current_date - 1, 2,
   'BR-MT-0002', 'Congelar em até 2 dias', 'A', 400, 0, 5, 1.5),
  (50013, 5001, 103, NULL, 10, 2, NULL, 1, current_date, NULL, current_date - 1, NULL,
   'BR-MT-0003', 'Lote informado na impressão', 'A', 300, 0, NULL, NULL),
  (50014, 5001, 104, NULL, 10, 4, NULL, 1, current_date, current_date, current_date - 1, 1,
   'BR-MT-0004', 'Etiqueta clássica', 'A', 200, 0, NULL, 1),
  (50015, 5001, 105, NULL, 10, 5, NULL, 1, current_date, current_date, current_date - 1, NULL,
   'BR-MT-0005', 'Etiqueta clássica com texto Unicode', 'A', 150, 0, NULL, 1),
  (50016, 5001, 106, NULL, 10, NULL, NULL, 1, current_date, NULL, current_date - 1, NULL,
   'BR-MT-0006', 'Item sem layout de etiqueta interna', 'A', 100, 0, NULL, 1),
  (50017, 5001, 101, NULL, 10, 7, NULL, 1, current_date, NULL, current_date - 1, NULL,
   'BR-MT-0007', 'Layout inativo', 'A', 50, 0, NULL, 1),
  (50021, 5002, 101, 9001, 10, 1, NULL, 3, current_date, current_date, current_date - 1, NULL,
   'BR-MT-0815', NULL, 'A', 1200, 0, 2, 1),
  (50022, 5002, 104, 9002, 10, 4, 1, 2, current_date, current_date, current_date - 1, 3,
   'BR-MT-0822', NULL, 'A', 800, 0, 2, 1),
  (50031, 5003, 101, NULL, 10, 1, NULL, 1, current_date, current_date, current_date - 1, NULL,
   'BR-MT-0031', 'O.P. encerrada', 'C', 100, 100, NULL, 1),
  (50041, 5004, 103, NULL, 10, 1, NULL, 1, current_date, current_date, NULL, NULL,
   'BR-MT-0041', 'O.P. não liberada', 'A', 100, 0, NULL, NULL),
  (50051, 5005, 101, NULL, 10, 1, NULL, 1, current_date, current_date, NULL, NULL,
   'BR-MT-0051', 'Reembalagem', 'A', 10, 0, NULL, 1),
  (50061, 5006, 101, NULL, 10, 6, NULL, 1, current_date, current_date, current_date - 1, NULL,
   'BR-GO-0061', 'Filial', 'A', 300, 0, NULL, 1),
  (50071, 5007, 102, NULL, 10, 1, NULL, 1, current_date, current_date, current_date, NULL,
   'BR-MT-0071', 'Abate', 'A', 40, 0, NULL, 1),
  (49901, 4990, 101, NULL, 10, 1, NULL, 1, current_date - 1, current_date - 1, current_date - 2, NULL,
   'BR-MT-4990', 'Produção de ontem', 'C', 500, 500, NULL, 1),
  (50101, 5010, 102, NULL, 10, 1, NULL, 1, current_date + 1, current_date + 1, current_date, 2,
   'BR-MT-5010', 'Programação de amanhã', 'A', 400, 0, NULL, 1.5);

-- Planned quantities (planned labels = sum of the order's quantities x product factor).
INSERT INTO velox_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto, quantidade) VALUES
  (1, 5001, 101, 60), (2, 5001, 102, 40),
  (3, 5002, 101, 30), (4, 5002, 104, 18),
  (5, 5003, 101, 100), (6, 5004, 103, 100),
  (7, 5005, 101, 0.2),
  (8, 5006, 101, 30), (9, 5007, 102, 40),
  (10, 4990, 101, 500), (11, 5010, 102, 400);

-- Earlier print runs: without individual labels (1001, 1003, 1005, 990) and with them (1002,
-- 1004); the first label of 1002 already became a box (lot 800001).
INSERT INTO velox_pcp.impressao_etiqueta_interna (id_impressao_etiqueta_interna, data, id_item_tabela_pcp,
                                                  quantidade_emitida, usuario_impressao, id_layout_exp,
                                                  estacao_trabalho) VALUES
  (990, current_date - 1 + interval '14 hours', 49901, 50, 'OPERADOR', 1, 'ESTACAO-01'),
  (1001, current_date + interval '7 hours 15 minutes', 50011, 20, 'OPERADOR', 1, 'ESTACAO-01'),
  (1002, current_date + interval '7 hours 40 minutes', 50012, 3, 'OPERADOR', 1, 'ESTACAO-01'),
  (1003, current_date + interval '8 hours 5 minutes', 50012, 10, 'POSTGRES', 3, 'ESTACAO-02'),
  (1004, current_date + interval '8 hours 30 minutes', 50021, 2, 'OPERADOR', 3, 'ESTACAO-01'),
  (1005, current_date + interval '8 hours 45 minutes', 50014, 5, 'OPERADOR', 4, 'ESTACAO-01');

INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,
                                    tipo_movimento, especie_movimento, id_parametro_lote, data_validade, quantidade,
                                    tipo_embalagem, tara_total, reimpressao, producao, reprocessamento,
                                    tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma, id_item_tabela_pcp,
                                    data_impressa, data_abate, codigo_sif, id_linha_producao, nome_terminal,
                                    codigo_almoxarifado, utiliza_processo_producao, qtde_vara, tara_total_vara,
                                    peso_recipiente) VALUES
  (800001, '00000123045', current_date, 102, 18.75, 1, 'PRD', 1, current_date + 365, 12, 1, 0.95, 0, 1, 0,
   0.15, 0.80, 5001, 1, 50012, current_date, current_date - 1, '1234', 1, 'ESTACAO-01', 11, 0, 0, 0, 0),
  (800002, '00000122045', current_date - 1, 101, 15.20, 1, 'PRD', 1, current_date + 89, 10, 1, 0.90, 0, 1, 0,
   0.10, 0.80, 4990, 1, 49901, current_date - 1, current_date - 2, '1234', 1, 'ESTACAO-01', 10, 0, 0, 0, 0);

INSERT INTO velox_pcp.etiqueta_interna (id_etiqueta_interna, id_item_tabela_pcp, codigo_barra, data_impressao,
                                        user_impressao, estacao_trabalho, id_impressao_etiqueta_interna, sequencial,
                                        id_lote_entrada)
SELECT v.id, v.item, lpad(v.item::text, 10, '0') || lpad(p.codigo_produto, 8, '0') || lpad(v.seq::text, 4, '0'),
       v.quando, 'OPERADOR', 'ESTACAO-01', v.impressao, v.seq, v.lote
  FROM (VALUES (2001, 50012, 1, 1002, current_date + interval '7 hours 40 minutes', 800001),
               (2002, 50012, 2, 1002, current_date + interval '7 hours 40 minutes', NULL),
               (2003, 50012, 3, 1002, current_date + interval '7 hours 41 minutes', NULL),
               (2004, 50021, 1, 1004, current_date + interval '8 hours 30 minutes', NULL),
               (2005, 50021, 2, 1004, current_date + interval '8 hours 30 minutes', NULL))
       AS v(id, item, seq, impressao, quando, lote)
  JOIN velox_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = v.item
  JOIN velox_ven.produto p ON p.sequencial_produto = i.sequencial_produto;

INSERT INTO velox_pcp.etiqueta_interna_estorno (id_etiqueta_interna_estorno, id_item_tabela_pcp, data_impressao,
                                                user_impressao, quantidade_emitida, id_layout_etq, data_estorno,
                                                usuario_estorno, justificativa) VALUES
  (1, 49901, current_date - 1 + interval '13 hours', 'OPERADOR', 5, 1, current_date - 1 + interval '13 hours 20 minutes',
   'POSTGRES', 'Etiquetas impressas com a data errada; reimpressas.');

INSERT INTO velox_pcp.conta_corrente_lote (id_lote_entrada, sequencial_produto, codigo_almoxarifado, numero_caixa,
                                           data_producao, peso, id_lote_origem, tipo_movimento, especie_movimento,
                                           entrada_saida, quantidade_peca, data_criacao, usuario_criacao) VALUES
  (800001, 102, 11, '00000123045', current_date, 18.75, 800001, 1, 'PRD', 'E', 12,
   current_date + interval '7 hours 50 minutes', 'OPERADOR'),
  (800002, 101, 10, '00000122045', current_date - 1, 15.20, 800002, 1, 'PRD', 'E', 10,
   current_date - 1 + interval '15 hours', 'OPERADOR');

-- Shelves: two product shelves for product 101 in aisle 1, one loose shelf in aisle 2.
INSERT INTO velox_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto, descricao) VALUES
  (1, 1, 1, 101, 'Picanha - prateleira 1'), (2, 2, 1, 101, 'Picanha - prateleira 2'), (3, 1, 2, NULL, 'Avulsos');
INSERT INTO velox_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada)
SELECT p * 10 + o, p, o, CASE WHEN p = 1 AND o = 1 THEN 800002 END
  FROM generate_series(1, 3) p CROSS JOIN generate_series(1, 6) o;

-- Slaughter of the day: one purchase order, one slaughter lot, four carcass tags.
INSERT INTO velox_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate, fornecedor, quantidade_cabecas)
VALUES (1, 1, current_date, 'Fazenda Santa Rita', 40);
INSERT INTO velox_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate, numero_lote, quantidade_cabecas)
VALUES (1, 1, 1, current_date, 1, 40);
INSERT INTO velox_pec.registro_abate (id_registro_abate, id_lote_abate, codigo_empresa, data_abate, cracha,
                                      resultado_classificacao, imprimiu, segunda_via) VALUES
  (1, 1, 1, current_date, 'ABCD0001', 'EX', 0, 0), (2, 1, 1, current_date, 'ABCD0002', 'EX', 0, 0),
  (3, 1, 1, current_date, 'ABCD0003', 'NR', 0, 0), (4, 1, 1, current_date, 'ABCE0004', 'EX', 0, 0);
INSERT INTO velox_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, id_lote_abate, id_linha_producao,
                                       id_item_tabela_pcp, banda, peso, data_pesagem) VALUES
  (1, 1, 1, 4, 50071, 1, 131.4, current_date + interval '5 hours'),
  (2, 1, 1, 4, 50071, 2, 129.8, current_date + interval '5 hours'),
  (3, 2, 1, 4, 50071, 1, 140.2, current_date + interval '5 hours 10 minutes'),
  (4, 3, 1, 4, 50071, 1, 125.0, current_date + interval '5 hours 20 minutes');
INSERT INTO velox_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca)
VALUES (1, 800001, 1, 12);
INSERT INTO velox_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, id_linha_producao, sequencial_produto, peso, data_pesagem)
VALUES (1, 1, 1, 900, 245.5, current_date + interval '6 hours 30 minutes'),
       (2, 1, 1, 900, 251.0, current_date + interval '6 hours 45 minutes');

-- A traced receipt of raw material.
INSERT INTO velox_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao, fornecedor)
VALUES (1, 1, current_date - 1, 'Frigorífico Parceiro S.A.');
INSERT INTO velox_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, sequencial_produto, peso, ignorar_recepcao)
VALUES (1, 1, 900, 5000, 0);

-- Images already sent to a printer yesterday.
INSERT INTO velox_pcp.arquivos_grf_impressao (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo,
                                              data_impressao, usuario_impressao, estacao_trabalho, porta_impressao)
VALUES (1, 2, 'Selos de inspeção', 'SIF.GRF', current_date - 1 + interval '6 hours', 'OPERADOR', 'ESTACAO-01', 'LPT1');

-- Sequences continue after the demo rows.
SELECT setval('velox_pcp.sq_numero_caixa', 123);
SELECT setval('velox_pcp.sq_lote_entrada', (SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada)::bigint);
SELECT setval('velox_pcp.sq_lote_entrada_lote_abate', (SELECT max(id_lote_entrada_lote_abate) FROM velox_pcp.lote_entrada_lote_abate)::bigint);
SELECT setval('velox_pcp.sq_impressao_etiqueta_interna', (SELECT max(id_impressao_etiqueta_interna) FROM velox_pcp.impressao_etiqueta_interna)::bigint);
SELECT setval('velox_pcp.sq_etiqueta_interna', (SELECT max(id_etiqueta_interna) FROM velox_pcp.etiqueta_interna)::bigint);
SELECT setval('velox_pcp.sq_etiqueta_interna_estorno', (SELECT max(id_etiqueta_interna_estorno) FROM velox_pcp.etiqueta_interna_estorno)::bigint);
SELECT setval('velox_pcp.sq_arquivos_grf_impressao', (SELECT max(id_arquivos_grf_impressao) FROM velox_pcp.arquivos_grf_impressao)::bigint);
