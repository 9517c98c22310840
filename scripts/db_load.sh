#!/usr/bin/env bash
# Loads the database contract (and with --demo the demo data) into an existing database.
#   db_load.sh [--demo] CONNINFO
# The contract scripts drop and recreate the module's schemas, so loading twice is safe.
set -euo pipefail
source "$(dirname "$0")/common.sh"
demo=0
if [ "${1:-}" = "--demo" ]; then demo=1; shift; fi
conninfo="${1:?usage: db_load.sh [--demo] CONNINFO}"
psql_run() { psql -X -q -v ON_ERROR_STOP=1 -d "$conninfo" "$@"; }
files=("$ROOT"/db/schema/*.sql)
[ $demo = 1 ] && files+=("$ROOT"/db/demo/*.sql)
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  psql_run -f "$f" >/dev/null
done
