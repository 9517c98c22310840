-- Demo data for production box labels on today's schedule: line 1 (deboning, origin 'D') boxes
-- item 50011 (product 1001) of the started order 5001, line 2 (box-label line, origin 'T') boxes
-- item 50051 of order 5005. Company 1 numbers boxes with eight digits and the line's factory
-- code (line 1: 45, line 2: 46); the branch with six digits and no code. Boxes of product 1001
-- go to its two product shelves in aisle 1 (kind 'P'), others to the loose shelf (kind 'A');
-- their pieces come from today's slaughter lots 1 and 2. The traced receipt 1 has 5000 kg
-- received and nothing produced yet. Yield control finds product 1001 through family 1's raw
-- material (material 500). Products have their descriptions per label language (10_...).

INSERT INTO velox_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES
  (2, '000000', 0);

-- A second slaughter lot of today's purchase order, with its tags.
INSERT INTO velox_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate, numero_lote, quantidade_cabecas)
VALUES (2, 1, 1, current_date, 2, 20);
INSERT INTO velox_pec.registro_abate (id_registro_abate, id_lote_abate, codigo_empresa, data_abate, cracha,
                                      resultado_classificacao, imprimiu, segunda_via) VALUES
  (5, 2, 1, current_date, 'BCDE0005', 'EX', 0, 0), (6, 2, 1, current_date, 'BCDE0006', 'NR', 0, 0);

-- The traced receipt's own lot: what was received.
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,
                                    quantidade, id_rastreio_origem, id_item_recepcao_produto, codigo_almoxarifado,
                                    producao, reprocessamento)
VALUES (800010, 'REC-000001', current_date - 1, 900, 5000, 20, 1, 1, 10, 0, 0);

-- More slots on the product shelves (up to 10 each) and a second loose shelf.
INSERT INTO velox_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem)
SELECT p * 100 + o, p, o FROM generate_series(1, 2) p CROSS JOIN generate_series(7, 10) o;
INSERT INTO velox_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto, descricao) VALUES
  (4, 2, 2, NULL, 'Avulsos 2');
INSERT INTO velox_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem)
SELECT 400 + o, 4, o FROM generate_series(1, 6) o;

-- Sequences continue after the rows above.
SELECT setval('velox_pcp.sq_lote_entrada', (SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada)::bigint);
