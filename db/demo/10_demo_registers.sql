-- Demo data, master part: two companies of one meat-processing group, the users OPERADOR and
-- POSTGRES (and whoever loads the demo) allowed to see both and to work on their lines,
-- products with descriptions in the label languages (1 Portuguese, 2 Spanish, 3 English,
-- 4 Chinese), warehouses, materials, parameters and the printer resolution of this workstation.

-- This workstation's name as the module computes it (computer name, upper case, 15 characters).
\set estacao `hostname`

INSERT INTO velox_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, cidade, uf, sif) VALUES
  (1, 'Frigorífico Modelo Ltda', 'Frigorífico Modelo', '12.345.678/0001-90', 'Barra do Garças', 'MT', '1234'),
  (2, 'Frigorífico Modelo Ltda - Filial Goiás', 'Modelo Goiás', '12.345.678/0002-71', 'Mozarlândia', 'GO', '5678');

INSERT INTO velox_fis.pais (id_pais, descricao, sigla) VALUES
  (105, 'Brasil', 'BR'), (160, 'China', 'CN'), (158, 'Chile', 'CL'), (53, 'Arábia Saudita', 'SA'),
  (676, 'Rússia', 'RU');

-- Who sees which company.
INSERT INTO velox.usuario_empresa (usuario, codigo_empresa)
SELECT u, c
  FROM (SELECT DISTINCT unnest(ARRAY['OPERADOR', 'POSTGRES', upper(session_user)]) AS u) us
 CROSS JOIN (VALUES (1), (2)) AS e(c);

INSERT INTO velox_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES
  (10, 1, 'Câmara de resfriados'), (11, 1, 'Túnel de congelamento'), (20, 2, 'Câmara da filial');

INSERT INTO velox_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) VALUES (1, 2), (2, 5);

INSERT INTO velox_mat.material (codigo_material, descricao, codigo_almoxarifado) VALUES
  (500, 'Carcaça bovina', 10), (501, 'Cortes bovinos resfriados', 10), (502, 'Cortes bovinos congelados', 11);

INSERT INTO velox_ven.familia (id_familia, descricao) VALUES (1, 'Bovinos');
INSERT INTO velox_ven.grupo (id_grupo, descricao, id_familia) VALUES
  (1, 'Cortes do traseiro', 1), (2, 'Cortes do dianteiro', 1), (9, 'Matéria-prima', 1);

INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo, codigo_material,
                               codigo_almoxarifado, codigo_unidade_medida, exige_etiqueta_interna,
                               fator_rastreabilidade_desossa) VALUES
  (101, '1001', 'Picanha bovina resfriada', 1, 501, 10, 'KG', 0, 1),
  (102, '1002', 'Contrafilé bovino congelado', 1, 502, 11, 'KG', 1, 1.5),
  (103, '1003', 'Alcatra bovina resfriada', 1, 501, 10, 'KG', 0, NULL),
  (104, '2001', 'Costela bovina congelada', 2, 502, 11, 'KG', 0, 1),
  (105, '2002', 'Acém bovino em cubos', 2, 501, 10, 'KG', 0, 1),
  (106, '2003', 'Músculo bovino', 2, 501, 10, 'KG', 0, 1),
  (900, '9000', 'Carcaça bovina (matéria-prima)', 9, 500, 10, 'KG', 0, NULL);

INSERT INTO velox_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES
  (101, 1, 'Picanha bovina resfriada'), (101, 2, 'Picaña de res refrigerada'),
  (101, 3, 'Chilled beef rump cap'), (101, 4, '冷藏牛臀盖肉'),
  (102, 1, 'Contrafilé bovino congelado'), (102, 2, 'Bife angosto de res congelado'),
  (102, 3, 'Frozen beef striploin'), (102, 4, '冷冻西冷牛排'),
  (103, 1, 'Alcatra bovina resfriada'), (103, 3, 'Chilled beef top sirloin'),
  (104, 1, 'Costela bovina congelada'), (104, 3, 'Frozen beef ribs'), (104, 4, '冷冻牛肋排'),
  (105, 1, 'Acém bovino em cubos'), (106, 1, 'Músculo bovino');

INSERT INTO velox_pcp.familia_materia_prima (id_familia, codigo_material) VALUES (1, 500);
INSERT INTO velox_pcp.grupo_materia_prima (id_grupo, sequencial_produto) VALUES (1, 900), (2, 900);
INSERT INTO velox_pcp.familia_composicao_produto
       (id_familia_composicao_produto, sequencial_produto, id_grupo_composicao, id_grupo, sequencial_produto_composicao)
VALUES (1, 105, 2, NULL, NULL), (2, NULL, NULL, 2, 106);

-- Lines: 1 deboning with quantity control (its id is also company 1's code, so the window
-- opens on it), 2 packing, 3 inactive, 10 the branch's line.
INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, codigo_fabrica,
                                      tipo_processo, ativar_controle_qtd_etq_int) VALUES
  (1, 1, 'Linha 1 - Desossa', 1, '45', 'D', 1),
  (2, 1, 'Linha 2 - Embalagem', 1, '46', 'T', 0),
  (3, 1, 'Linha 3 - Miúdos (desativada)', 0, '47', 'D', NULL),
  (4, 1, 'Linha 4 - Abate', 1, '48', 'M', 0),
  (10, 2, 'Linha Filial - Desossa', 1, '12', 'D', NULL);

INSERT INTO velox_pcp.usuario_linha_producao (usuario, id_linha_producao)
SELECT u, l
  FROM (SELECT DISTINCT unnest(ARRAY['OPERADOR', 'POSTGRES', upper(session_user)]) AS u) us
 CROSS JOIN (VALUES (1), (2), (3), (4), (10)) AS x(l);

-- Company 1 lets the user type additional layout parameters, the branch does not.
INSERT INTO velox_pcp.parametros (codigo_empresa, permite_inf_par_ad_imp_eq_int) VALUES (1, 1), (2, 0);

-- Printer resolution: this workstation prints at 203 dpi for company 1 and 300 dpi for the
-- branch; two named stations show the other resolutions.
INSERT INTO velox_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, descricao,
                                         resolucao_impressora_zebra) VALUES
  (1, 1, upper(left(:'estacao', 15)), 'Estação de demonstração', '1'),
  (2, 1, 'ESTACAO-300', 'Balança da embalagem (300 dpi)', '2'),
  (3, 1, 'ESTACAO-600', 'Balança da expedição (600 dpi)', '3'),
  (4, 2, upper(left(:'estacao', 15)), 'Estação de demonstração (filial)', '2');

INSERT INTO velox_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES
  (1, '00000000', 1);

INSERT INTO velox_pcp.parametro_lote (id_parametro_lote, numero_lote, codigo_empresa, descricao, data_inicio, data_fim)
VALUES (1, to_char(current_date, 'YYDDD')::numeric, 1, 'Lote do dia', current_date, current_date + 1),
       (2, to_char(current_date, 'YYDDD')::numeric, 2, 'Lote do dia (filial)', current_date, current_date + 1);

INSERT INTO velox_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) VALUES
  (1, 'Etiqueta danificada'), (2, 'Falha de impressão'), (3, 'Reetiquetagem de caixa');
