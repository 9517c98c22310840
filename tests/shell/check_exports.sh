#!/usr/bin/env bash
# The plug-in exports exactly DBSync, Ex_F_ImpressaoEtiquetaInterna and LibExit, and holds
# nothing of the lookup demo program (demo/): no symbol of it is defined in the library.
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
# Every defined symbol, exported or not (the library's own symbol table: a stripped library has
# none, and cannot be checked).
defined="$(nm -C --defined-only "$lib" 2>/dev/null || true)"
if ! grep -q 'InitializeLibrary()' <<<"$defined"; then
  echo "$lib has no symbol table to check (stripped?)" >&2
  exit 1
fi
demo="$(grep -E 'OpenLookupDemo|lookup::DemoOutput' <<<"$defined" || true)"
if [ -n "$demo" ]; then
  echo "$lib holds code of the lookup demo:" >&2
  echo "$demo" >&2
  exit 1
fi
echo "2 passed, 0 failed"
