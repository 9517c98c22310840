-- Demo of the accounting check: reversing a label runs the plant's accounting check, which
-- fails with CTB_ONLINE while the session has pending inconsistencies. Normally there are none;
-- `etiqueta_host --inconsistencia` records a few for its session so the report can be seen.
CREATE FUNCTION velox_fis.demo_verifica_contabilizacao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM velox_fis.pkg_inconsistencia_contabil_verificar();
  RETURN NEW;
END
$$;

CREATE TRIGGER etiqueta_interna_estorno_contabiliza
  AFTER INSERT ON velox_pcp.etiqueta_interna_estorno
  FOR EACH ROW EXECUTE FUNCTION velox_fis.demo_verifica_contabilizacao();
