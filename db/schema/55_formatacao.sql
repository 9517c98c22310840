-- Oracle's TO_CHAR, RPAD and TRIM as the classic label layouts use them: the formatting
-- statements call velox.to_char, velox.rpad and velox.trim (qualified, since the built-in
-- rpad, trim and two-argument to_char come first on any search path).
--
-- What differs from the built-ins:
--   * Oracle has no empty text: an empty result is NULL, and an empty input counts as NULL
--     (RPAD of an empty field gives nothing, not a run of blanks).
--   * to_char(number, model, nls) takes the decimal and group characters of D and G from
--     'NLS_NUMERIC_CHARACTERS=''dg''', whatever the session's locale; '.' and ',' in the
--     model are always a period and a comma. A model that mixes D or G with '.' or ',' is
--     refused, as Oracle does.
--   * A number too wide for its model gives '#' once per character of the model, plus one.
--   * FM in a date model switches fill mode on for every element after it, and off again at
--     the next FM.
--   * rpad(text, n) cuts a longer text down to n characters (as the built-in does) and gives
--     NULL for n below 1.

-- Number with a format model and NLS_NUMERIC_CHARACTERS.
CREATE FUNCTION velox.to_char(p_valor numeric, p_formato text, p_nls text) RETURNS text
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE
AS $$
DECLARE
  v_nls     text[];
  v_modelo  text := p_formato;
  v_texto   text;
BEGIN
  IF p_formato = '' THEN
    RETURN NULL;
  END IF;
  v_nls := regexp_match(p_nls, 'NLS_NUMERIC_CHARACTERS\s*=\s*''(.)(.)''', 'i');
  IF v_nls IS NULL AND p_nls !~* 'NLS_NUMERIC_CHARACTERS' THEN
    -- Without the parameter Oracle uses the session's characters: the server's locale here.
    v_texto := pg_catalog.to_char(p_valor, p_formato);
  ELSE
    IF v_nls IS NULL OR v_nls[1] = v_nls[2] OR v_nls[1] ~ '[0-9+<>-]' OR v_nls[2] ~ '[0-9+<>-]' THEN
      RAISE EXCEPTION 'Parâmetro NLS inválido: %', p_nls USING ERRCODE = '22023';
    END IF;
    IF p_formato ~* '[DG]' THEN
      IF p_formato ~ '[.,]' THEN
        RAISE EXCEPTION 'Modelo de formato numérico inválido: %', p_formato USING ERRCODE = '22023';
      END IF;
      -- Period and comma are the built-in's locale-free decimal point and group separator.
      v_modelo := pg_catalog.translate(p_formato, 'DdGg', '..,,');
      v_texto := pg_catalog.translate(pg_catalog.to_char(p_valor, v_modelo), '.,', v_nls[1] || v_nls[2]);
    ELSE
      v_texto := pg_catalog.to_char(p_valor, p_formato);
    END IF;
  END IF;
  IF strpos(v_texto, '#') > 0 THEN
    RETURN repeat('#', length(regexp_replace(p_formato, '^FM', '', 'i')) + 1);
  END IF;
  RETURN nullif(v_texto, '');
END
$$;

-- Floating-point columns convert to numeric only on assignment, so they need their own entry.
-- Through numeric, halves round away from zero as Oracle's NUMBER does.
CREATE FUNCTION velox.to_char(p_valor double precision, p_formato text, p_nls text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE
AS $$
  SELECT velox.to_char(p_valor::numeric, p_formato, p_nls)
$$;

-- Oracle's date format model in the built-in's terms. In Oracle FM is a switch that holds for
-- every element after it until the next FM; in the built-in it holds for the next element only.
CREATE FUNCTION velox.modelo_data_pg(p_formato text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE
AS $$
DECLARE
  v_elementos CONSTANT text[] := ARRAY['HH24', 'HH12', 'HH', 'MI', 'SSSSS', 'SS', 'YYYY', 'YYY', 'YY',
                                       'MONTH', 'MON', 'MM', 'DDD', 'DAY', 'DD', 'DY', 'IW', 'WW'];
  v_saida text := '';
  v_fm    boolean := false;
  v_i     integer := 1;
  v_fim   integer;
  v_el    text;
  v_achou boolean;
BEGIN
  WHILE v_i <= length(p_formato) LOOP
    IF substr(p_formato, v_i, 1) = '"' THEN
      v_fim := strpos(substr(p_formato, v_i + 1), '"');
      v_fim := CASE WHEN v_fim = 0 THEN length(p_formato) ELSE v_i + v_fim END;
      v_saida := v_saida || substr(p_formato, v_i, v_fim - v_i + 1);
      v_i := v_fim + 1;
      CONTINUE;
    END IF;
    IF upper(substr(p_formato, v_i, 2)) = 'FM' THEN
      v_fm := NOT v_fm;
      v_i := v_i + 2;
      CONTINUE;
    END IF;
    v_achou := false;
    FOREACH v_el IN ARRAY v_elementos LOOP
      IF upper(substr(p_formato, v_i, length(v_el))) = v_el THEN
        v_saida := v_saida || CASE WHEN v_fm THEN 'FM' ELSE '' END || substr(p_formato, v_i, length(v_el));
        v_i := v_i + length(v_el);
        v_achou := true;
        EXIT;
      END IF;
    END LOOP;
    IF NOT v_achou THEN
      v_saida := v_saida || substr(p_formato, v_i, 1);
      v_i := v_i + 1;
    END IF;
  END LOOP;
  RETURN v_saida;
END
$$;

-- Date and time with a format model (DD, MM, YYYY, HH24, MI, SS, FM ... as in Oracle).
CREATE FUNCTION velox.to_char(p_valor timestamp without time zone, p_formato text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE
AS $$
  SELECT nullif(pg_catalog.to_char(p_valor, velox.modelo_data_pg(p_formato)), '')
$$;

CREATE FUNCTION velox.to_char(p_valor timestamp with time zone, p_formato text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE
AS $$
  SELECT nullif(pg_catalog.to_char(p_valor, velox.modelo_data_pg(p_formato)), '')
$$;

-- Pads with blanks to p_tamanho characters, or cuts down to them.
CREATE FUNCTION velox.rpad(p_texto text, p_tamanho numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$
  SELECT CASE WHEN p_texto = '' OR trunc(p_tamanho) < 1 THEN NULL
              ELSE pg_catalog.rpad(p_texto, trunc(p_tamanho)::integer) END
$$;

-- Removes leading and trailing blanks.
CREATE FUNCTION velox.trim(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$
  SELECT nullif(pg_catalog.btrim(p_texto, ' '), '')
$$;

GRANT EXECUTE ON FUNCTION velox.to_char(numeric, text, text), velox.to_char(double precision, text, text),
                          velox.to_char(timestamp without time zone, text),
                          velox.to_char(timestamp with time zone, text),
                          velox.modelo_data_pg(text), velox.rpad(text, numeric), velox.trim(text)
  TO velox_user;
