#!/usr/bin/env bash
# The plug-in exports exactly DBSync, Ex_F_ImpressaoEtiquetaInterna and LibExit.
#   check_exports.sh PATH_TO_PLUGIN
set -euo pipefail
lib="${1:?usage: check_exports.sh PLUGIN}"
# Defined dynamic symbols (code and data), without the version nodes of the linker.
found="$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtDdBbRrVvWwiu]$/ { sub(/@.*/, "", $3); print $3 }' | sort -u | tr '\n' ' ')"
want="DBSync Ex_F_ImpressaoEtiquetaInterna LibExit "
if [ "$found" != "$want" ]; then
  echo "exports of $lib: '$found' (expected '$want')" >&2
  exit 1
fi
echo "1 passed, 0 failed"
