#!/usr/bin/env bash
# Drops (when present) and creates a database on the server of ADMIN_CONNINFO.
#   db_create.sh ADMIN_CONNINFO DBNAME
set -euo pipefail
admin="${1:?usage: db_create.sh ADMIN_CONNINFO DBNAME}"; name="${2:?database name}"
[[ "$name" =~ ^[a-z_][a-z0-9_]*$ ]] || { echo "bad database name: $name" >&2; exit 2; }
psql -X -q -v ON_ERROR_STOP=1 -d "$admin" \
  -c "DROP DATABASE IF EXISTS $name WITH (FORCE)" -c "CREATE DATABASE $name" >/dev/null
