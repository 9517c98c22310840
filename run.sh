#!/usr/bin/env bash
# Sets up everything and opens the internal label window on the demo data.
# ETIQUETA_DB (a libpq connection string) points at a real server; otherwise a private
# PostgreSQL cluster is started under .pgdata/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/install_deps.sh"
"$ROOT/scripts/build.sh"
if [ -n "${ETIQUETA_DB:-}" ]; then
  target="$ETIQUETA_DB"
  "$ROOT/scripts/db_load.sh" --demo "$target"
else
  admin="$("$ROOT/scripts/db_server.sh" start)"
  "$ROOT/scripts/db_create.sh" "$admin" etiqueta_demo
  "$ROOT/scripts/db_load.sh" --demo "${admin/dbname=postgres/dbname=etiqueta_demo}"
  # The demo operator is an ordinary login of the plant, not the server's owner.
  target="${admin/dbname=postgres/dbname=etiqueta_demo}"
  target="${target/user=postgres/user=operador}"
fi
exec "$ROOT/scripts/run_host.sh" "$target" "$@"
