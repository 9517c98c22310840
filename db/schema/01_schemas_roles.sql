-- Schemas of the plant database and the roles of the label module.
-- Drops and recreates the six schemas (so loading twice starts clean), creates the module's
-- role velox_user (no login; enabled with SET ROLE or inherited by its members) and the demo
-- login operador, and the one-row dual view that layout authors may still write.
-- Roles are cluster-wide: they are created only when missing and never dropped here.

SET client_min_messages = warning;

DROP SCHEMA IF EXISTS velox, velox_fis, velox_mat, velox_pcp, velox_pec, velox_ven CASCADE;

CREATE SCHEMA velox;
CREATE SCHEMA velox_fis;
CREATE SCHEMA velox_mat;
CREATE SCHEMA velox_pcp;
CREATE SCHEMA velox_pec;
CREATE SCHEMA velox_ven;

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'velox_user') THEN
    CREATE ROLE velox_user NOLOGIN;
  END IF;
  -- The demo operator logs in without a password: the private cluster trusts its local socket.
  -- A deployment creates its own logins and grants them velox_user.
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'operador') THEN
    CREATE ROLE operador LOGIN;
  END IF;
END
$$;

GRANT velox_user TO operador;

-- Oracle's one-row table, for statements written by layout authors ("SELECT ... FROM dual").
DROP VIEW IF EXISTS public.dual;
CREATE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;
GRANT SELECT ON public.dual TO PUBLIC;
