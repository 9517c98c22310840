-- Triggers.

-- A lot deleted while a label is being cancelled (velox_pcp.pkg_lote_entrada variable
-- v_cancelando_impressao = 1) is kept in velox_pcp.lote_entrada_excluido with the reason the
-- label was not printed. Other deletes of lots leave no trace here.
CREATE FUNCTION velox_pcp.lote_entrada_guarda_excluido() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF velox_pcp.pkg_lote_entrada_get_cancelando_impressao() = 1 THEN
    INSERT INTO velox_pcp.lote_entrada_excluido
           (id_lote_entrada, numero_caixa, sequencial_produto, id_tabela_pcp, id_item_tabela_pcp,
            peso, motivo_nao_impressao, lote)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.id_tabela_pcp,
            OLD.id_item_tabela_pcp, OLD.peso, velox_pcp.pkg_lote_entrada_get_motivo_nao_impressao(),
            to_jsonb(OLD));
  END IF;
  RETURN OLD;
END
$$;

CREATE TRIGGER lote_entrada_guarda_excluido AFTER DELETE ON velox_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION velox_pcp.lote_entrada_guarda_excluido();
