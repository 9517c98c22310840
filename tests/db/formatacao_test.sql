-- Oracle's TO_CHAR, RPAD and TRIM as server functions: results of the format models the plant
-- uses, independence from the session's numeric settings, Oracle's NULL for empty text, and
-- the models Oracle refuses. Run as the module's role.
SET ROLE velox_user;

DO $$
DECLARE
  c record;
  v text;
BEGIN
  FOR c IN SELECT * FROM (VALUES
      -- number, model, nls, expected
      (1234.5::numeric, '9G999D99', ',.', ' 1.234,50'),
      (1234.5, '9G999D99', '.,', ' 1,234.50'),
      (1234.5, 'FM999G990D00', ',.', '1.234,50'),
      (1234567.891, 'fm9g999g999d99', ',.', '1.234.567,89'),
      (12, '999G999', ',.', '      12'),
      (0, '999', ',.', '   0'),
      (0, '99D99', ',.', '   ,00'),
      (0.5, '99D99', ',.', '   ,50'),
      (0.5, 'FM90D99', ',.', '0,5'),
      (2, 'FM999D99', ',.', '2,'),
      (-3, '9990', ',.', '   -3'),
      (3, '9990', ',.', '    3'),
      (5, '0999', ',.', ' 0005'),
      (1.005, 'FM990D00', ',.', '1,01'),
      (-1.005, 'FM990D00', ',.', '-1,01'),
      (2.5, 'FM9', ',.', '3'),
      (1234.5, '9,999.99', ',.', ' 1,234.50'),
      (12345, '99D9', ',.', '#####'),
      (12345, 'FM99', ',.', '###'),
      (7, 'FM0000', ' ,', '0007')
    ) AS t(valor, modelo, nls, esperado)
  LOOP
    v := velox.to_char(c.valor, c.modelo, 'NLS_NUMERIC_CHARACTERS=''' || c.nls || '''');
    IF v IS DISTINCT FROM c.esperado THEN
      RAISE EXCEPTION 'to_char(%, %, %): [%], expected [%]', c.valor, c.modelo, c.nls, v, c.esperado;
    END IF;
  END LOOP;

  -- Floating-point values take the same path, halves away from zero.
  IF velox.to_char(3.25::double precision, '0D0', 'NLS_NUMERIC_CHARACTERS='',.''') <> ' 3,3' THEN
    RAISE EXCEPTION 'float: %', velox.to_char(3.25::double precision, '0D0', 'NLS_NUMERIC_CHARACTERS='',.''');
  END IF;
  -- Spaces around the parameter's equals sign are allowed.
  IF velox.to_char(1.5, '9D9', 'nls_numeric_characters = '',.''') <> ' 1,5' THEN
    RAISE EXCEPTION 'nls with spaces';
  END IF;
  -- Null in, null out; an empty model gives NULL.
  IF velox.to_char(NULL::numeric, '999', 'NLS_NUMERIC_CHARACTERS='',.''') IS NOT NULL
     OR velox.to_char(1::numeric, '', 'NLS_NUMERIC_CHARACTERS='',.''') IS NOT NULL THEN
    RAISE EXCEPTION 'null or empty model';
  END IF;
END
$$;

-- The decimal and group characters do not depend on the session's locale.
SET lc_numeric = 'C';
DO $$
BEGIN
  IF pg_catalog.to_char(1234.5, '9G999D99') = velox.to_char(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''') THEN
    RAISE EXCEPTION 'the session''s characters came through';
  END IF;
  IF velox.to_char(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''') <> ' 1.234,50' THEN
    RAISE EXCEPTION 'C locale: %', velox.to_char(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''');
  END IF;
END
$$;
RESET lc_numeric;

-- Models and parameters Oracle refuses.
DO $$
DECLARE
  c record;
BEGIN
  FOR c IN SELECT * FROM (VALUES ('9D9,9', 'NLS_NUMERIC_CHARACTERS='',.'''),
                                 ('9G9.9', 'NLS_NUMERIC_CHARACTERS='',.'''),
                                 ('9D9', 'NLS_NUMERIC_CHARACTERS=''xx'''),
                                 ('9D9', 'NLS_NUMERIC_CHARACTERS=''1.'''),
                                 ('9D9', 'NLS_NUMERIC_CHARACTERS=,.')) AS t(modelo, nls)
  LOOP
    BEGIN
      PERFORM velox.to_char(1.5, c.modelo, c.nls);
      RAISE EXCEPTION 'accepted: % with %', c.modelo, c.nls USING ERRCODE = 'P0001';
    EXCEPTION WHEN invalid_parameter_value THEN
      NULL;
    END;
  END LOOP;
END
$$;

-- Dates: the elements the layouts use, and FM as Oracle's switch.
DO $$
DECLARE
  c record;
  v text;
BEGIN
  FOR c IN SELECT * FROM (VALUES
      ('DD/MM/YYYY HH24:MI:SS', '05/03/2024 07:08:09'),
      ('FMDD/MM/YYYY', '5/3/2024'),
      ('FMDD/FMMM/YYYY', '5/03/2024'),
      ('dd.mm.yyyy', '05.03.2024'),
      ('"DD" DD', 'DD 05'),
      ('FMHH24:MI:SS', '7:8:9')
    ) AS t(modelo, esperado)
  LOOP
    v := velox.to_char(timestamp '2024-03-05 07:08:09', c.modelo);
    IF v IS DISTINCT FROM c.esperado THEN
      RAISE EXCEPTION 'date to_char(%): [%], expected [%]', c.modelo, v, c.esperado;
    END IF;
  END LOOP;
  IF velox.to_char(timestamptz '2024-03-05 07:08:09', 'DD/MM/YYYY') <> '05/03/2024' THEN
    RAISE EXCEPTION 'timestamp with time zone';
  END IF;
  IF velox.to_char(NULL::timestamp, 'DD') IS NOT NULL OR velox.to_char(timestamp '2024-03-05', '') IS NOT NULL THEN
    RAISE EXCEPTION 'null date or empty model';
  END IF;
END
$$;

-- RPAD pads and cuts; TRIM removes blanks; empty is NULL both ways.
DO $$
BEGIN
  IF velox.rpad('ABC', 5) <> 'ABC  ' OR velox.rpad('ABCDEFG', 5) <> 'ABCDE' OR velox.rpad('ABC', 5.9) <> 'ABC  '
     OR velox.rpad('ABC', 3) <> 'ABC' THEN
    RAISE EXCEPTION 'rpad';
  END IF;
  IF velox.rpad('', 5) IS NOT NULL OR velox.rpad('ABC', 0) IS NOT NULL OR velox.rpad(NULL, 5) IS NOT NULL
     OR velox.rpad('ABC', NULL) IS NOT NULL THEN
    RAISE EXCEPTION 'rpad of nothing';
  END IF;
  IF velox.trim('  a b  ') <> 'a b' OR velox.trim(E'\ta ') <> E'\ta' THEN
    RAISE EXCEPTION 'trim';
  END IF;
  IF velox.trim('   ') IS NOT NULL OR velox.trim('') IS NOT NULL OR velox.trim(NULL) IS NOT NULL THEN
    RAISE EXCEPTION 'trim of nothing';
  END IF;
  -- As the statements write them: upper case, qualified, a varchar column as argument.
  IF (SELECT VELOX.TRIM(VELOX.RPAD(x, 2)) FROM (SELECT ' abc'::varchar(10) AS x) t) <> 'a' THEN
    RAISE EXCEPTION 'trim of rpad';
  END IF;
END
$$;
