#!/usr/bin/env bash
# Starts the host program, which loads the module and opens the internal label window; with
# --pesquisa N, the lookup demo program instead, which opens lookup dialog N on the demo data.
#   run_host.sh CONNINFO [host options...]
#   run_host.sh CONNINFO --pesquisa 1|2|5|5R
set -euo pipefail
source "$(dirname "$0")/common.sh"
conninfo="${1:?usage: run_host.sh CONNINFO [options]}"; shift
export ETIQUETA_SETTINGS="${ETIQUETA_SETTINGS:-$ROOT/config/etiqueta_interna.ini}"
# The connection string goes through the environment, not the process list.
export ETIQUETA_DB="$conninfo"
cmd=("$BUILD_DIR/etiqueta_host" --plugin "$BUILD_DIR/libetiqueta_interna.so" "$@")
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  if [ "${args[i]}" = --pesquisa ]; then
    cmd=("$BUILD_DIR/demo/etiqueta_lookup_demo" "${args[i + 1]:-}")
  fi
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "No display: the window opens on a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "${cmd[@]}"
fi
exec "${cmd[@]}"
