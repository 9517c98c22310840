#!/usr/bin/env bash
# Runs one SQL test file in a fresh clone of the template; the file fails by raising an error.
set -euo pipefail
: "${ETIQUETA_TEST_ADMIN:?run the tests through test.sh}" "${ETIQUETA_TEST_TEMPLATE:?}"
db="s_$$_$RANDOM"
# Other test programs clone the template at the same time; it may be busy for a moment.
for attempt in $(seq 1 50); do
  if psql -X -q -v ON_ERROR_STOP=1 -d "$ETIQUETA_TEST_ADMIN" \
       -c "CREATE DATABASE $db TEMPLATE $ETIQUETA_TEST_TEMPLATE" >/dev/null 2>/tmp/run_sql_test.$$; then
    break
  fi
  [ "$attempt" = 50 ] && { cat /tmp/run_sql_test.$$ >&2; exit 1; }
  sleep 0.1
done
rm -f /tmp/run_sql_test.$$
trap 'psql -X -q -d "$ETIQUETA_TEST_ADMIN" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null' EXIT
psql -X -q -v ON_ERROR_STOP=1 -d "${ETIQUETA_TEST_ADMIN/dbname=postgres/dbname=$db}" -f "$1"
echo "1 passed, 0 failed"
