#!/usr/bin/env bash
# Sets up everything and runs the whole test suite with CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/install_deps.sh"
"$ROOT/scripts/render_tools.sh"
"$ROOT/scripts/build.sh"
admin="$("$ROOT/scripts/db_server.sh" start)"
"$ROOT/scripts/db_create.sh" "$admin" etiqueta_template
"$ROOT/scripts/db_load.sh" --demo "${admin/dbname=postgres/dbname=etiqueta_template}"
export ETIQUETA_TEST_ADMIN="$admin" ETIQUETA_TEST_TEMPLATE=etiqueta_template
export ETIQUETA_SETTINGS="$ROOT/config/etiqueta_interna.ini"
status=0
ctest --test-dir "${ETIQUETA_BUILD_DIR:-$ROOT/build}" --output-on-failure -j "$(nproc)" "$@" || status=$?
# The threaded parts once more under the thread sanitizer (ETIQUETA_SKIP_TSAN=1 leaves it out).
if [ "${ETIQUETA_SKIP_TSAN:-0}" != 1 ]; then
  "$ROOT/scripts/test_threads.sh" || status=$?
fi
# The whole suite once more under the address (with leak) and undefined-behaviour sanitizers
# (ETIQUETA_SKIP_ASAN=1 leaves it out).
if [ "${ETIQUETA_SKIP_ASAN:-0}" != 1 ]; then
  "$ROOT/scripts/test_sanitizers.sh" || status=$?
fi
# Every fuzz harness for a bounded time, ETIQUETA_FUZZ_SECONDS each (ETIQUETA_SKIP_FUZZ=1 leaves
# it out).
if [ "${ETIQUETA_SKIP_FUZZ:-0}" != 1 ]; then
  # 15 s each keeps the whole run within CI's time on two cores; longer runs: scripts/fuzz.sh alone.
  ETIQUETA_FUZZ_SECONDS="${ETIQUETA_FUZZ_SECONDS:-15}" "$ROOT/scripts/fuzz.sh" || status=$?
fi
exit $status
