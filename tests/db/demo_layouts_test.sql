-- The demo layouts' statements run with their parameters bound as the module binds them, return
-- one row for a demo item, and every <<NAME>> placeholder of their templates is a column of
-- that row; the classic layouts' fields name columns of their statements.
DO $$
DECLARE
  l        record;
  v_sql    text;
  v_row    jsonb;
  v_ph     text;
  v_tpl    text;
  v_cols   text[];
  v_bad    text;
BEGIN
  FOR l IN SELECT * FROM velox_ven.layout_exp ORDER BY id_layout_exp LOOP
    v_sql := l.sql;
    v_sql := regexp_replace(v_sql, '(^|[^:]):ID_ITEM_TABELA_PCP\M', '\1(50012)::double precision', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):CODIGO_BARRA\M', '\1''0000050012000010020009''::text', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):QUANTIDADE_ETIQUETAS\M', '\1(3)::integer', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):REPRESENTANTE\M', '\1(3)::integer', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):LOTE\M', '\1''L-77''::text', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):DATA_PRODUCAO\M', '\1localtimestamp(0)', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):DATA\M', '\1localtimestamp(0)', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):NUMERO_CAIXA\M', '\1''00000124045''::text', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):PESO_LIQUIDO\M', '\1(12.5)::double precision', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):CODIGO_PRODUTO\M', '\1''1002''::text', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):PESO_BRUTO\M', '\1(13.4)::numeric', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):QUANTIDADE\M', '\1(12)::numeric', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):DATA_VALIDADE\M', '\1localtimestamp(0)', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):ID_IDIOMA\M', '\1(1)::numeric', 'g');
    v_sql := regexp_replace(v_sql, '(^|[^:]):CODIGO_EMPRESA\M', '\1(1)::numeric', 'g');
    IF v_sql ~ '(^|[^:]):[A-Za-z]' THEN
      RAISE EXCEPTION 'layout %: parameter not covered by this test in %', l.id_layout_exp, v_sql;
    END IF;
    EXECUTE 'SELECT to_jsonb(t) FROM (' || v_sql || ') t' INTO v_row;
    IF v_row IS NULL THEN
      RAISE EXCEPTION 'layout %: the statement returned no row', l.id_layout_exp;
    END IF;
    SELECT array_agg(upper(k)) INTO v_cols FROM jsonb_object_keys(v_row) k;

    IF l.novo_layout = 1 THEN
      FOREACH v_tpl IN ARRAY ARRAY[l.layout_etiqueta, l.layout_etiqueta_300dpi, l.layout_etiqueta_600dpi] LOOP
        IF v_tpl IS NULL OR btrim(v_tpl) = '' THEN
          RAISE EXCEPTION 'layout %: a template is empty', l.id_layout_exp;
        END IF;
        FOR v_ph IN SELECT (regexp_matches(v_tpl, '<<(?:UNICODE )?([A-Z_0-9]+)>>', 'g'))[1] LOOP
          IF NOT v_ph = ANY (v_cols) THEN
            RAISE EXCEPTION 'layout %: placeholder % is no column of the statement', l.id_layout_exp, v_ph;
          END IF;
        END LOOP;
        IF v_tpl !~ '^\^XA' OR v_tpl !~ '\^XZ$' THEN
          RAISE EXCEPTION 'layout %: template is not one ZPL label', l.id_layout_exp;
        END IF;
      END LOOP;
    ELSE
      SELECT string_agg(c.conteudo, ', ') INTO v_bad
        FROM velox_ven.layout_exp_registro r
        JOIN velox_ven.layout_exp_campo c ON c.id_layout_exp_registro = r.id_layout_exp_registro
       WHERE r.id_layout_exp = l.id_layout_exp AND c.tipo IN ('V', 'U') AND NOT c.conteudo = ANY (v_cols);
      IF v_bad IS NOT NULL THEN
        RAISE EXCEPTION 'layout %: fields name no column of the statement: %', l.id_layout_exp, v_bad;
      END IF;
    END IF;
  END LOOP;
END
$$;

-- Unicode columns hold UTF-16LE hex that decodes to the text they were made of.
DO $$
DECLARE
  v_hex text;
BEGIN
  SELECT (SELECT string_agg(lpad(to_hex(ascii(x.ch) % 256), 2, '0') || lpad(to_hex(ascii(x.ch) / 256), 2, '0'), '' ORDER BY x.n)
            FROM regexp_split_to_table('Aç冷', '') WITH ORDINALITY AS x(ch, n)) INTO v_hex;
  IF v_hex <> '4100e700b751' THEN
    RAISE EXCEPTION 'UTF-16LE hex of Aç冷 is %, expected 4100e700b751', v_hex;
  END IF;
END
$$;

-- The image packages hold ZPL graphic downloads whose size matches their data.
DO $$
DECLARE
  a record;
  m text[];
  v_hex text;
BEGIN
  FOR a IN SELECT nome_arquivo, arquivo FROM velox_pcp.arquivos_grf LOOP
    m := regexp_match(a.arquivo, '^~DGR:([A-Z0-9_.]+),([0-9]+),([0-9]+),\s*([0-9A-F\s]+)$');
    IF m IS NULL OR m[1] <> a.nome_arquivo THEN
      RAISE EXCEPTION 'file %: not a ~DG download of itself', a.nome_arquivo;
    END IF;
    v_hex := regexp_replace(m[4], '\s', '', 'g');
    IF length(v_hex) <> 2 * m[2]::int OR m[2]::int % m[3]::int <> 0 THEN
      RAISE EXCEPTION 'file %: % hex digits for % bytes in rows of %', a.nome_arquivo, length(v_hex), m[2], m[3];
    END IF;
  END LOOP;
END
$$;
