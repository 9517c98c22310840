-- Demo data, layouts: new-kind layouts with parameterised statements and ZPL templates for
-- 203, 300 and 600 dpi (placeholders <<COLUMN>> and <<UNICODE COLUMN>>), two classic layouts
-- made of records and fields (one with a Unicode field), an inactive layout, the image packages
-- with ZPL graphic downloads (~DG) and the packages each layout needs.
--   1 standard internal label (bar code), 2 with the additional parameter LOTE, 3 export label
--   (English and Chinese descriptions), 4 classic, 5 classic with a Unicode field, 6 simple
--   (only :ID_ITEM_TABELA_PCP, for lines that do not allow additional parameters), 7 inactive,
--   10 box label of the label generator.

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES (1,
        'Etiqueta Interna Padrão',
        'EI',
        'zpl',
        'I',
        1,
        1,
        1,
        $SQL$SELECT pr.codigo_produto,
       pr.descricao AS desc_produto,
       itp.id_tabela_pcp,
       to_char(coalesce(itp.data_producao, tp.data_programacao), 'DD/MM/YYYY') AS data_producao,
       to_char(coalesce(itp.data_producao, tp.data_programacao) + interval '90 days', 'DD/MM/YYYY') AS data_validade,
       coalesce(itp.rastreabilidade, '-') AS rastreabilidade,
       e.nome_fantasia AS empresa,
       e.sif,
       :QUANTIDADE_ETIQUETAS AS qtde_etiquetas,
       coalesce(:CODIGO_BARRA, lpad(itp.id_item_tabela_pcp::text, 10, '0') || lpad(pr.codigo_produto, 8, '0') || '0000') AS codigo_barra
  FROM velox_pcp.item_tabela_pcp itp
  JOIN velox_pcp.tabela_pcp tp ON tp.id_tabela_pcp = itp.id_tabela_pcp
  JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
  JOIN velox_fis.empresa e ON e.codigo_empresa = tp.codigo_empresa
 WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$SQL$,
        $ZPL$^XA
^CI28
^PW800
^LL480
^LH0,0
^FO20,20^GB760,440,3^FS
^FO40,40^A0N,36,36^FD<<DESC_PRODUTO>>^FS
^FO40,88^A0N,26,26^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>^FS
^FO40,124^A0N,26,26^FDProdução: <<DATA_PRODUCAO>>    Validade: <<DATA_VALIDADE>>^FS
^FO40,160^A0N,26,26^FDRastreabilidade: <<RASTREABILIDADE>>^FS
^FO40,196^A0N,26,26^FD<<EMPRESA>> - SIF <<SIF>>    Etiquetas: <<QTDE_ETIQUETAS>>^FS
^FO60,250^BY2^BCN,130,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_ETIQUETAS>>
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW1200
^LL720
^LH0,0
^FO30,30^GB1140,660,4^FS
^FO60,60^A0N,54,54^FD<<DESC_PRODUTO>>^FS
^FO60,132^A0N,39,39^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>^FS
^FO60,186^A0N,39,39^FDProdução: <<DATA_PRODUCAO>>    Validade: <<DATA_VALIDADE>>^FS
^FO60,240^A0N,39,39^FDRastreabilidade: <<RASTREABILIDADE>>^FS
^FO60,294^A0N,39,39^FD<<EMPRESA>> - SIF <<SIF>>    Etiquetas: <<QTDE_ETIQUETAS>>^FS
^FO90,375^BY3^BCN,195,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_ETIQUETAS>>
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW2400
^LL1440
^LH0,0
^FO60,60^GB2280,1320,9^FS
^FO120,120^A0N,108,108^FD<<DESC_PRODUTO>>^FS
^FO120,264^A0N,78,78^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>^FS
^FO120,372^A0N,78,78^FDProdução: <<DATA_PRODUCAO>>    Validade: <<DATA_VALIDADE>>^FS
^FO120,480^A0N,78,78^FDRastreabilidade: <<RASTREABILIDADE>>^FS
^FO120,588^A0N,78,78^FD<<EMPRESA>> - SIF <<SIF>>    Etiquetas: <<QTDE_ETIQUETAS>>^FS
^FO180,750^BY6^BCN,390,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_ETIQUETAS>>
^XZ$ZPL$,
        localtimestamp(0) - interval '1 day');

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES (2,
        'Etiqueta Interna com Lote',
        'EIL',
        'zpl',
        'I',
        1,
        1,
        1,
        $SQL$SELECT pr.codigo_produto,
       :REPRESENTANTE AS qtde_impressao,
       pr.descricao AS desc_produto,
       itp.id_tabela_pcp,
       :LOTE AS lote,
       to_char(:DATA, 'DD/MM/YYYY') AS data_embalagem,
       to_char(:DATA + interval '90 days', 'DD/MM/YYYY') AS data_validade,
       e.nome_fantasia AS empresa,
       e.sif,
       coalesce(:CODIGO_BARRA, lpad(itp.id_item_tabela_pcp::text, 10, '0') || lpad(pr.codigo_produto, 8, '0') || '0000') AS codigo_barra
  FROM velox_pcp.item_tabela_pcp itp
  JOIN velox_pcp.tabela_pcp tp ON tp.id_tabela_pcp = itp.id_tabela_pcp
  JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
  JOIN velox_fis.empresa e ON e.codigo_empresa = tp.codigo_empresa
 WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$SQL$,
        $ZPL$^XA
^CI28
^PW800
^LL480
^LH0,0
^FO20,20^XGR:LOGO.GRF,1,1^FS
^FO700,20^XGR:SIF.GRF,1,1^FS
^FO150,30^A0N,34,34^FD<<DESC_PRODUTO>>^FS
^FO150,72^A0N,26,26^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>^FS
^FO40,130^A0N,30,30^FDLote: <<LOTE>>^FS
^FO40,170^A0N,26,26^FDEmbalagem: <<DATA_EMBALAGEM>>    Validade: <<DATA_VALIDADE>>^FS
^FO40,206^A0N,26,26^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO60,260^BY2^BCN,120,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW1200
^LL720
^LH0,0
^FO30,30^XGR:LOGO.GRF,2,2^FS
^FO1050,30^XGR:SIF.GRF,2,2^FS
^FO225,45^A0N,51,51^FD<<DESC_PRODUTO>>^FS
^FO225,108^A0N,39,39^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>^FS
^FO60,195^A0N,45,45^FDLote: <<LOTE>>^FS
^FO60,255^A0N,39,39^FDEmbalagem: <<DATA_EMBALAGEM>>    Validade: <<DATA_VALIDADE>>^FS
^FO60,309^A0N,39,39^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO90,390^BY3^BCN,180,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW2400
^LL1440
^LH0,0
^FO60,60^XGR:LOGO.GRF,3,3^FS
^FO2100,60^XGR:SIF.GRF,3,3^FS
^FO450,90^A0N,102,102^FD<<DESC_PRODUTO>>^FS
^FO450,216^A0N,78,78^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>^FS
^FO120,390^A0N,90,90^FDLote: <<LOTE>>^FS
^FO120,510^A0N,78,78^FDEmbalagem: <<DATA_EMBALAGEM>>    Validade: <<DATA_VALIDADE>>^FS
^FO120,618^A0N,78,78^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO180,780^BY6^BCN,360,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        localtimestamp(0) - interval '1 day');

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES (3,
        'Etiqueta Interna Exportação',
        'EIX',
        'zpl',
        'I',
        1,
        1,
        1,
        $SQL$SELECT pr.codigo_produto,
       :REPRESENTANTE AS qtde_impressao,
       pr.descricao AS desc_produto,
       coalesce(en.descricao, pr.descricao) AS desc_ingles,
       (SELECT string_agg(lpad(to_hex(ascii(x.ch) % 256), 2, '0') || lpad(to_hex(ascii(x.ch) / 256), 2, '0'), '' ORDER BY x.n)
          FROM regexp_split_to_table(coalesce(zh.descricao, pr.descricao), '') WITH ORDINALITY AS x(ch, n)) AS desc_chines,
       coalesce(ov.numero_referencia_frigorifico, '-') AS contrato,
       coalesce(ov.shipping_marks, '-') AS shipping_marks,
       coalesce(pa.descricao, 'Mercado interno') AS pais,
       to_char(coalesce(itp.data_producao, tp.data_programacao), 'DD/MM/YYYY') AS data_producao,
       e.sif,
       coalesce(:CODIGO_BARRA, lpad(itp.id_item_tabela_pcp::text, 10, '0') || lpad(pr.codigo_produto, 8, '0') || '0000') AS codigo_barra
  FROM velox_pcp.item_tabela_pcp itp
  JOIN velox_pcp.tabela_pcp tp ON tp.id_tabela_pcp = itp.id_tabela_pcp
  JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
  JOIN velox_fis.empresa e ON e.codigo_empresa = tp.codigo_empresa
  LEFT JOIN velox_ven.produto_pcp en ON en.sequencial_produto = pr.sequencial_produto AND en.id_idioma = 3
  LEFT JOIN velox_ven.produto_pcp zh ON zh.sequencial_produto = pr.sequencial_produto AND zh.id_idioma = 4
  LEFT JOIN velox_ven.ordem_venda ov ON ov.id_ordem_venda = itp.id_ordem_venda
  LEFT JOIN velox_fis.pais pa ON pa.id_pais = ov.pais_destino
 WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$SQL$,
        $ZPL$^XA
^CI28
^PW800
^LL480
^LH0,0
^FO20,20^XGR:SIF.GRF,1,1^FS
^FO700,16^XGR:HALAL.GRF,1,1^FS
^FO100,24^A0N,32,32^FD<<DESC_PRODUTO>>^FS
^FO100,62^A0N,26,26^FD<<DESC_INGLES>>^FS
^FO100,96^A@N,28,28,E:ANMDJ.TTF^FD<<UNICODE DESC_CHINES>>^FS
^FO40,140^A0N,24,24^FDContrato: <<CONTRATO>>    Destino: <<PAIS>>^FS
^FO40,172^A0N,24,24^FDShipping marks: <<SHIPPING_MARKS>>^FS
^FO40,204^A0N,24,24^FDProdução / Production: <<DATA_PRODUCAO>>    SIF <<SIF>>^FS
^FO60,250^BY2^BCN,130,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW1200
^LL720
^LH0,0
^FO30,30^XGR:SIF.GRF,2,2^FS
^FO1050,24^XGR:HALAL.GRF,2,2^FS
^FO150,36^A0N,48,48^FD<<DESC_PRODUTO>>^FS
^FO150,93^A0N,39,39^FD<<DESC_INGLES>>^FS
^FO150,144^A@N,42,42,E:ANMDJ.TTF^FD<<UNICODE DESC_CHINES>>^FS
^FO60,210^A0N,36,36^FDContrato: <<CONTRATO>>    Destino: <<PAIS>>^FS
^FO60,258^A0N,36,36^FDShipping marks: <<SHIPPING_MARKS>>^FS
^FO60,306^A0N,36,36^FDProdução / Production: <<DATA_PRODUCAO>>    SIF <<SIF>>^FS
^FO90,375^BY3^BCN,195,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW2400
^LL1440
^LH0,0
^FO60,60^XGR:SIF.GRF,3,3^FS
^FO2100,48^XGR:HALAL.GRF,3,3^FS
^FO300,72^A0N,96,96^FD<<DESC_PRODUTO>>^FS
^FO300,186^A0N,78,78^FD<<DESC_INGLES>>^FS
^FO300,288^A@N,84,84,E:ANMDJ.TTF^FD<<UNICODE DESC_CHINES>>^FS
^FO120,420^A0N,72,72^FDContrato: <<CONTRATO>>    Destino: <<PAIS>>^FS
^FO120,516^A0N,72,72^FDShipping marks: <<SHIPPING_MARKS>>^FS
^FO120,612^A0N,72,72^FDProdução / Production: <<DATA_PRODUCAO>>    SIF <<SIF>>^FS
^FO180,750^BY6^BCN,390,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        localtimestamp(0) - interval '1 day');

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES (4,
        'Etiqueta Interna Clássica',
        'EIC',
        'txt',
        'I',
        1,
        1,
        0,
        $SQL$SELECT pr.codigo_produto,
       pr.descricao AS desc_produto,
       itp.id_tabela_pcp::double precision AS id_tabela_pcp,
       coalesce(itp.data_producao, tp.data_programacao) AS data_producao,
       coalesce(itp.data_etiqueta, itp.data_producao, tp.data_programacao)
         + coalesce(itp.dias_congelamento, 0) * interval '1 day' AS data_congelamento,
       :REPRESENTANTE AS qtde,
       (SELECT coalesce(sum(op.quantidade), 0) FROM velox_pcp.ordem_producao op
         WHERE op.id_tabela_pcp = itp.id_tabela_pcp)::double precision AS qtde_prevista
  FROM velox_pcp.item_tabela_pcp itp
  JOIN velox_pcp.tabela_pcp tp ON tp.id_tabela_pcp = itp.id_tabela_pcp
  JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
 WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$SQL$,
        NULL,
        NULL,
        NULL,
        localtimestamp(0) - interval '1 day');

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES (5,
        'Etiqueta Interna Clássica Unicode',
        'EIU',
        'txt',
        'I',
        1,
        1,
        0,
        $SQL$SELECT pr.codigo_produto,
       :REPRESENTANTE AS qtde,
       (SELECT string_agg(lpad(to_hex(ascii(x.ch) % 256), 2, '0') || lpad(to_hex(ascii(x.ch) / 256), 2, '0'), '' ORDER BY x.n)
          FROM regexp_split_to_table(coalesce(pt.descricao, pr.descricao) || ' – ' || coalesce(zh.descricao, ''), '') WITH ORDINALITY AS x(ch, n)) AS desc_unicode
  FROM velox_pcp.item_tabela_pcp itp
  JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
  LEFT JOIN velox_ven.produto_pcp pt ON pt.sequencial_produto = pr.sequencial_produto AND pt.id_idioma = 1
  LEFT JOIN velox_ven.produto_pcp zh ON zh.sequencial_produto = pr.sequencial_produto AND zh.id_idioma = 4
 WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$SQL$,
        NULL,
        NULL,
        NULL,
        localtimestamp(0) - interval '1 day');

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES (6,
        'Etiqueta Interna Simples',
        'EIS',
        'zpl',
        'I',
        1,
        1,
        1,
        $SQL$SELECT pr.codigo_produto,
       :REPRESENTANTE AS qtde_impressao,
       pr.descricao AS desc_produto,
       itp.id_tabela_pcp,
       itp.id_item_tabela_pcp,
       to_char(coalesce(itp.data_producao, tp.data_programacao), 'DD/MM/YYYY') AS data_producao,
       lpad(itp.id_item_tabela_pcp::text, 10, '0') || lpad(pr.codigo_produto, 8, '0') || '0000' AS codigo_barra
  FROM velox_pcp.item_tabela_pcp itp
  JOIN velox_pcp.tabela_pcp tp ON tp.id_tabela_pcp = itp.id_tabela_pcp
  JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
 WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$SQL$,
        $ZPL$^XA
^CI28
^PW800
^LL400
^LH0,0
^FO40,40^A0N,36,36^FD<<DESC_PRODUTO>>^FS
^FO40,90^A0N,26,26^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>    Item: <<ID_ITEM_TABELA_PCP>>^FS
^FO40,126^A0N,26,26^FDProdução: <<DATA_PRODUCAO>>^FS
^FO60,180^BY2^BCN,120,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW1200
^LL600
^LH0,0
^FO60,60^A0N,54,54^FD<<DESC_PRODUTO>>^FS
^FO60,135^A0N,39,39^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>    Item: <<ID_ITEM_TABELA_PCP>>^FS
^FO60,189^A0N,39,39^FDProdução: <<DATA_PRODUCAO>>^FS
^FO90,270^BY3^BCN,180,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW2400
^LL1200
^LH0,0
^FO120,120^A0N,108,108^FD<<DESC_PRODUTO>>^FS
^FO120,270^A0N,78,78^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>    Item: <<ID_ITEM_TABELA_PCP>>^FS
^FO120,378^A0N,78,78^FDProdução: <<DATA_PRODUCAO>>^FS
^FO180,540^BY6^BCN,360,Y,N,N^FD<<CODIGO_BARRA>>^FS
^PQ<<QTDE_IMPRESSAO>>
^XZ$ZPL$,
        localtimestamp(0) - interval '1 day');

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES (7,
        'Etiqueta Interna Antiga (inativa)',
        'EIA',
        'zpl',
        'I',
        1,
        0,
        1,
        $SQL$SELECT pr.codigo_produto,
       pr.descricao AS desc_produto,
       itp.id_tabela_pcp,
       itp.id_item_tabela_pcp,
       to_char(coalesce(itp.data_producao, tp.data_programacao), 'DD/MM/YYYY') AS data_producao,
       lpad(itp.id_item_tabela_pcp::text, 10, '0') || lpad(pr.codigo_produto, 8, '0') || '0000' AS codigo_barra
  FROM velox_pcp.item_tabela_pcp itp
  JOIN velox_pcp.tabela_pcp tp ON tp.id_tabela_pcp = itp.id_tabela_pcp
  JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
 WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$SQL$,
        $ZPL$^XA
^CI28
^PW800
^LL400
^LH0,0
^FO40,40^A0N,36,36^FD<<DESC_PRODUTO>>^FS
^FO40,90^A0N,26,26^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>    Item: <<ID_ITEM_TABELA_PCP>>^FS
^FO40,126^A0N,26,26^FDProdução: <<DATA_PRODUCAO>>^FS
^FO60,180^BY2^BCN,120,Y,N,N^FD<<CODIGO_BARRA>>^FS
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW1200
^LL600
^LH0,0
^FO60,60^A0N,54,54^FD<<DESC_PRODUTO>>^FS
^FO60,135^A0N,39,39^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>    Item: <<ID_ITEM_TABELA_PCP>>^FS
^FO60,189^A0N,39,39^FDProdução: <<DATA_PRODUCAO>>^FS
^FO90,270^BY3^BCN,180,Y,N,N^FD<<CODIGO_BARRA>>^FS
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW2400
^LL1200
^LH0,0
^FO120,120^A0N,108,108^FD<<DESC_PRODUTO>>^FS
^FO120,270^A0N,78,78^FDCódigo: <<CODIGO_PRODUTO>>    O.P.: <<ID_TABELA_PCP>>    Item: <<ID_ITEM_TABELA_PCP>>^FS
^FO120,378^A0N,78,78^FDProdução: <<DATA_PRODUCAO>>^FS
^FO180,540^BY6^BCN,360,Y,N,N^FD<<CODIGO_BARRA>>^FS
^XZ$ZPL$,
        NULL);

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES (10,
        'Etiqueta Testeira de Caixa',
        'ET',
        'zpl',
        'T',
        1,
        1,
        1,
        $SQL$SELECT pr.codigo_produto,
       coalesce(pp.descricao, pr.descricao) AS desc_produto,
       :NUMERO_CAIXA AS numero_caixa,
       to_char(:PESO_LIQUIDO, 'FM99990D000') AS peso,
       to_char(:PESO_BRUTO, 'FM99990D000') AS peso_bruto,
       to_char(:QUANTIDADE, 'FM99990') AS pecas,
       to_char(:DATA_PRODUCAO, 'DD/MM/YYYY') AS data_producao,
       to_char(:DATA_VALIDADE, 'DD/MM/YYYY') AS data_validade,
       coalesce(e.sif, '-') AS sif
  FROM velox_ven.produto pr
  LEFT JOIN velox_ven.produto_pcp pp ON pp.sequencial_produto = pr.sequencial_produto AND pp.id_idioma = :ID_IDIOMA
  LEFT JOIN velox_fis.empresa e ON e.codigo_empresa = :CODIGO_EMPRESA
 WHERE pr.codigo_produto = :CODIGO_PRODUTO$SQL$,
        $ZPL$^XA
^CI28
^PW800
^LL480
^LH0,0
^FO20,20^GB760,440,3^FS
^FO40,40^A0N,36,36^FD<<DESC_PRODUTO>>^FS
^FO40,86^A0N,28,28^FDCaixa: <<NUMERO_CAIXA>>    Produto: <<CODIGO_PRODUTO>>^FS
^FO40,122^A0N,28,28^FDPeso líquido: <<PESO>> kg    Peso bruto: <<PESO_BRUTO>> kg^FS
^FO40,158^A0N,28,28^FDPeças: <<PECAS>>    SIF <<SIF>>^FS
^FO40,194^A0N,28,28^FDProdução: <<DATA_PRODUCAO>>    Validade: <<DATA_VALIDADE>>^FS
^FO60,250^BY2^BCN,130,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW1200
^LL720
^LH0,0
^FO30,30^GB1140,660,4^FS
^FO60,60^A0N,54,54^FD<<DESC_PRODUTO>>^FS
^FO60,129^A0N,42,42^FDCaixa: <<NUMERO_CAIXA>>    Produto: <<CODIGO_PRODUTO>>^FS
^FO60,183^A0N,42,42^FDPeso líquido: <<PESO>> kg    Peso bruto: <<PESO_BRUTO>> kg^FS
^FO60,237^A0N,42,42^FDPeças: <<PECAS>>    SIF <<SIF>>^FS
^FO60,291^A0N,42,42^FDProdução: <<DATA_PRODUCAO>>    Validade: <<DATA_VALIDADE>>^FS
^FO90,375^BY3^BCN,195,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$ZPL$,
        $ZPL$^XA
^CI28
^PW2400
^LL1440
^LH0,0
^FO60,60^GB2280,1320,9^FS
^FO120,120^A0N,108,108^FD<<DESC_PRODUTO>>^FS
^FO120,258^A0N,84,84^FDCaixa: <<NUMERO_CAIXA>>    Produto: <<CODIGO_PRODUTO>>^FS
^FO120,366^A0N,84,84^FDPeso líquido: <<PESO>> kg    Peso bruto: <<PESO_BRUTO>> kg^FS
^FO120,474^A0N,84,84^FDPeças: <<PECAS>>    SIF <<SIF>>^FS
^FO120,582^A0N,84,84^FDProdução: <<DATA_PRODUCAO>>    Validade: <<DATA_VALIDADE>>^FS
^FO180,750^BY6^BCN,390,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ$ZPL$,
        localtimestamp(0) - interval '1 day');

-- Records and fields of the classic layouts (tipo 'L' literal, 'V' column, 'U' Unicode column).
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (41, 4, 1, 'Início', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (411, 41, 1, 'Texto 1', 'L', NULL, 20, '^XA^CI28^PW800^LL480', 0);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (42, 4, 2, 'Produto', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (421, 42, 1, 'Texto 1', 'L', NULL, 21, '^FO40,40^A0N,36,36^FD', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (422, 42, 2, 'DESC_PRODUTO', 'V', NULL, 40, 'DESC_PRODUTO', 1);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (423, 42, 3, 'Texto 3', 'L', NULL, 3, '^FS', 0);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (43, 4, 3, 'Código', 'N', 1);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (431, 43, 1, 'Texto 1', 'L', NULL, 22, '^FO40,90^A0N,28,28^FD', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (432, 43, 2, 'Texto 2', 'L', NULL, 8, 'CODIGO:', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (433, 43, 3, 'CODIGO_PRODUTO', 'V', NULL, 10, 'CODIGO_PRODUTO', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (434, 43, 4, 'Texto 4', 'L', NULL, 6, 'O.P.:', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (435, 43, 5, 'ID_TABELA_PCP', 'V', 'FM9999990', 8, 'ID_TABELA_PCP', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (436, 43, 6, 'Texto 6', 'L', NULL, 3, '^FS', 0);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (44, 4, 4, 'Datas', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (441, 44, 1, 'Texto 1', 'L', NULL, 32, '^FO40,130^A0N,28,28^FDPRODUCAO: ', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (442, 44, 2, 'DATA_PRODUCAO', 'V', 'DD/MM/YYYY', 10, 'DATA_PRODUCAO', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (443, 44, 3, 'Texto 3', 'L', NULL, 16, '  CONGELAMENTO: ', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (444, 44, 4, 'DATA_CONGELAMENTO', 'V', 'DD/MM/YYYY', 10, 'DATA_CONGELAMENTO', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (445, 44, 5, 'Texto 5', 'L', NULL, 3, '^FS', 0);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (45, 4, 5, 'Quantidades', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (451, 45, 1, 'Texto 1', 'L', NULL, 33, '^FO40,170^A0N,28,28^FDETIQUETAS: ', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (452, 45, 2, 'QTDE', 'V', '9990', 4, 'QTDE', 1);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (453, 45, 3, 'Texto 3', 'L', NULL, 12, '  PREVISTO: ', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (454, 45, 4, 'QTDE_PREVISTA', 'V', 'FM999G990D00', 10, 'QTDE_PREVISTA', 1);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (455, 45, 5, 'Texto 5', 'L', NULL, 3, '^FS', 0);
-- The printer prints the run's count of copies of the label.
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (47, 4, 6, 'Cópias', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (471, 47, 1, 'Texto 1', 'L', NULL, 3, '^PQ', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (472, 47, 2, 'QTDE', 'V', '9990', 4, 'QTDE', 1);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (46, 4, 7, 'Fim', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (461, 46, 1, 'Texto 1', 'L', NULL, 3, '^XZ', 0);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (51, 5, 1, 'Início', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (511, 51, 1, 'Texto 1', 'L', NULL, 20, '^XA^CI28^PW800^LL480', 0);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (52, 5, 2, 'Produto', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (521, 52, 1, 'Texto 1', 'L', NULL, 21, '^FO40,40^A0N,32,32^FD', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (522, 52, 2, 'DESC_UNICODE', 'U', NULL, 200, 'DESC_UNICODE', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (523, 52, 3, 'Texto 3', 'L', NULL, 3, '^FS', 0);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (53, 5, 3, 'Código', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (531, 53, 1, 'Texto 1', 'L', NULL, 30, '^FO40,100^A0N,28,28^FDCódigo: ', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (532, 53, 2, 'CODIGO_PRODUTO', 'V', NULL, 10, 'CODIGO_PRODUTO', 1);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (533, 53, 3, 'Texto 3', 'L', NULL, 3, '^FS', 0);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (55, 5, 4, 'Cópias', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (551, 55, 1, 'Texto 1', 'L', NULL, 3, '^PQ', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (552, 55, 2, 'QTDE', 'V', '9990', 4, 'QTDE', 1);
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES (54, 5, 5, 'Fim', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (541, 54, 1, 'Texto 1', 'L', NULL, 3, '^XZ', 0);

-- Image packages with ZPL graphic downloads (~DGR:name,total bytes,bytes per row,hex rows).
INSERT INTO velox_pcp.pacote_grf (id_pacote_grf, descricao) VALUES
  (1, 'Logotipos'), (2, 'Selos de inspeção'), (3, 'Selos de exportação'), (4, 'Ícones de conservação'), (5, 'Pacote vazio');

INSERT INTO velox_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES (1, 1, 'LOGO.GRF',
$GRF$~DGR:LOGO.GRF,560,14,
FFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFF
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
E00E00E3FFF8E00007FC0E00E007
E00E00E3FFF8E00007FC0E00E007
E00E00E3FFF8E00007FC0E00E007
E00E00E38000E00038038E00E007
E00E00E38000E00038038E00E007
E00E00E38000E00038038E00E007
E00E00E38000E000380381C70007
E00E00E38000E000380381C70007
E00E00E38000E000380381C70007
E00E00E3FFC0E000380380380007
E00E00E3FFC0E000380380380007
E00E00E3FFC0E000380380380007
E00E00E38000E000380381C70007
E00E00E38000E000380381C70007
E00E00E38000E000380381C70007
E001C7038000E00038038E00E007
E001C7038000E00038038E00E007
E001C7038000E00038038E00E007
E0003803FFF8FFFE07FC0E00E007
E0003803FFF8FFFE07FC0E00E007
E0003803FFF8FFFE07FC0E00E007
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
E000000000000000000000000007
FFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFF
$GRF$);
INSERT INTO velox_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES (2, 2, 'SIF.GRF',
$GRF$~DGR:SIF.GRF,512,8,
0000000000000000
0000003FFC000000
000003FFFFC00000
00000FFFFFF00000
00003FFFFFFC0000
0000FFE007FF0000
0003FE00007FC000
0007F800001FE000
000FE0000007F000
001F807FFE01F800
003F01E00780FC00
007C070000E03E00
00F81C0000381F00
01F03000000C0F80
03E0E000000707C0
03E18000000187C0
07C300000000C3E0
07820000000041E0
0F860000000061F0
0F0C0000000030F0
1F080000000010F8
1E18000000001878
3E1000000000087C
3C30000000000C3C
3C2000000000043C
3C60FF3FF3FF063C
7C60FF3FF3FF063E
784300030300021E
784300030300021E
784300030300021E
784300030300021E
7840FC0303FC021E
7840FC0303FC021E
784003030300021E
784003030300021E
784003030300021E
784003030300021E
7C63FC3FF300063E
3C63FC3FF300063C
3C2000000000043C
3C30000000000C3C
3E1000000000087C
1E18000000001878
1F080000000010F8
0F0C0000000030F0
0F860000000061F0
07820000000041E0
07C300000000C3E0
03E18000000187C0
03E0E000000707C0
01F03000000C0F80
00F81C0000381F00
007C070000E03E00
003F01E00780FC00
001F807FFE01F800
000FE0000007F000
0007F800001FE000
0003FE00007FC000
0000FFE007FF0000
00003FFFFFFC0000
00000FFFFFF00000
000003FFFFC00000
0000003FFC000000
0000000000000000
$GRF$);
INSERT INTO velox_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES (3, 3, 'HALAL.GRF',
$GRF$~DGR:HALAL.GRF,576,8,
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000001F80000000
000000FE00000000
000003F800000000
00000FF000000000
00001FE000000000
00007FC000000000
0000FF8000000000
0001FF0000000000
0001FF0000000000
0003FE0000000000
0007FE0000000000
0007FC0000000000
000FFC0000000000
000FFC0000000000
001FF80000000000
001FF80000000000
001FF80000000000
003FF80000000000
003FF80000000000
003FF80000000000
003FF80000000000
003FF80000000000
003FFC0000000000
003FFC0000000000
003FFC0000000000
003FFE0000000000
003FFE0000000000
001FFF0000000000
001FFF0000000000
001FFF8000000000
000FFFC000000000
000FFFE000000000
0007FFF000000000
0007FFF800000000
0003FFFE00004000
0001FFFF80018000
0001FFFFF00F8000
0000FFFFFFFF0000
00007FFFFFFE0000
00001FFFFFF80000
00000FFFFFF00000
000003FFFFC00000
000000FFFF000000
0000001FF8000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
18187E18007E1800
18187E18007E1800
1819819801819800
1819819801819800
1819819801819800
1819819801819800
1FF9FF9801FF9800
1FF9FF9801FF9800
1819819801819800
1819819801819800
1819819801819800
1819819801819800
1819819FF9819FF8
1819819FF9819FF8
0000000000000000
0000000000000000
$GRF$);
INSERT INTO velox_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES (4, 4, 'CONGELADO.GRF',
$GRF$~DGR:CONGELADO.GRF,512,8,
0000000000000000
0000003FFC000000
000003FFFFC00000
00000FFFFFF00000
00003FE007FC0000
0000FE00007F0000
0003F000000FC000
0007C0000003E000
01CF8001C001F380
00FE0001C0007F00
007C0001C0003E00
00780001C0001E00
00FC0001C0003F00
01EE0001C0007780
03C70001C000E3C0
03838001C001C1C0
0781C001C00381E0
0700E001C00700E0
0E007001C00E0070
0E003801C01C0070
1C001C01C0380038
1C000E01C0700038
3C000701C0E0003C
38000381C1C0001C
380001C1C380001C
380000E1C700001C
78000071CE00001E
70000039DC00000E
7000001DF800000E
7000000FF000000E
70000007E000000E
70FFFFFFFFFFFF0E
70FFFFFFFFFFFF0E
70FFFFFFFFFFFF0E
7000000FF000000E
7000001DF800000E
70000039DC00000E
78000071CE00001E
380000E1C700001C
380001C1C380001C
38000381C1C0001C
3C000701C0E0003C
1C000E01C0700038
1C001C01C0380038
0E003801C01C0070
0E007001C00E0070
0700E001C00700E0
0781C001C00381E0
03838001C001C1C0
03C70001C000E3C0
01EE0001C0007780
00FC0001C0003F00
00780001C0001E00
007C0001C0003E00
00FE0001C0007F00
01CF8001C001F380
0007C0000003E000
0003F000000FC000
0000FE00007F0000
00003FE007FC0000
00000FFFFFF00000
000003FFFFC00000
0000003FFC000000
0000000000000000
$GRF$);

-- Packages each layout needs: layouts 2 and 3 share the inspection seals.
INSERT INTO velox_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (2, 1), (2, 2), (3, 2), (3, 3);

-- Label images of sales-order items: printer-ready text sent before the first classic label.
INSERT INTO velox_ven.imagem_etiqueta (id_imagem_etiqueta, descricao, arquivo_imagem, descricao_arquivo_imagem) VALUES
  (1, 'Selo Halal', $GRF$~DGR:HALAL.GRF,576,8,
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000001F80000000
000000FE00000000
000003F800000000
00000FF000000000
00001FE000000000
00007FC000000000
0000FF8000000000
0001FF0000000000
0001FF0000000000
0003FE0000000000
0007FE0000000000
0007FC0000000000
000FFC0000000000
000FFC0000000000
001FF80000000000
001FF80000000000
001FF80000000000
003FF80000000000
003FF80000000000
003FF80000000000
003FF80000000000
003FF80000000000
003FFC0000000000
003FFC0000000000
003FFC0000000000
003FFE0000000000
003FFE0000000000
001FFF0000000000
001FFF0000000000
001FFF8000000000
000FFFC000000000
000FFFE000000000
0007FFF000000000
0007FFF800000000
0003FFFE00004000
0001FFFF80018000
0001FFFFF00F8000
0000FFFFFFFF0000
00007FFFFFFE0000
00001FFFFFF80000
00000FFFFFF00000
000003FFFFC00000
000000FFFF000000
0000001FF8000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
0000000000000000
18187E18007E1800
18187E18007E1800
1819819801819800
1819819801819800
1819819801819800
1819819801819800
1FF9FF9801FF9800
1FF9FF9801FF9800
1819819801819800
1819819801819800
1819819801819800
1819819801819800
1819819FF9819FF8
1819819FF9819FF8
0000000000000000
0000000000000000
$GRF$, 'HALAL.GRF'),
  (2, 'Ícone congelado', $GRF$~DGR:CONGELADO.GRF,512,8,
0000000000000000
0000003FFC000000
000003FFFFC00000
00000FFFFFF00000
00003FE007FC0000
0000FE00007F0000
0003F000000FC000
0007C0000003E000
01CF8001C001F380
00FE0001C0007F00
007C0001C0003E00
00780001C0001E00
00FC0001C0003F00
01EE0001C0007780
03C70001C000E3C0
03838001C001C1C0
0781C001C00381E0
0700E001C00700E0
0E007001C00E0070
0E003801C01C0070
1C001C01C0380038
1C000E01C0700038
3C000701C0E0003C
38000381C1C0001C
380001C1C380001C
380000E1C700001C
78000071CE00001E
70000039DC00000E
7000001DF800000E
7000000FF000000E
70000007E000000E
70FFFFFFFFFFFF0E
70FFFFFFFFFFFF0E
70FFFFFFFFFFFF0E
7000000FF000000E
7000001DF800000E
70000039DC00000E
78000071CE00001E
380000E1C700001C
380001C1C380001C
38000381C1C0001C
3C000701C0E0003C
1C000E01C0700038
1C001C01C0380038
0E003801C01C0070
0E007001C00E0070
0700E001C00700E0
0781C001C00381E0
03838001C001C1C0
03C70001C000E3C0
01EE0001C0007780
00FC0001C0003F00
00780001C0001E00
007C0001C0003E00
00FE0001C0007F00
01CF8001C001F380
0007C0000003E000
0003F000000FC000
0000FE00007F0000
00003FE007FC0000
00000FFFFFF00000
000003FFFFC00000
0000003FFC000000
0000000000000000
$GRF$, 'CONGELADO.GRF');
