#!/usr/bin/env bash
# Refreshes the translation sources (translations/*.ts) from the texts marked in the code: new
# texts come in unfinished, texts no longer in the code are dropped. Translate them with Qt
# Linguist (or by editing the XML); the build turns the .ts files into .qm files.
# With a folder argument, copies of the .ts files there are refreshed instead (the tests check
# the copies, so a text marked in the code but missing from the .ts files is found).
set -euo pipefail
source "$(dirname "$0")/common.sh"
LUPDATE="$(command -v lupdate || true)"
[ -n "$LUPDATE" ] || LUPDATE=/usr/lib/qt6/bin/lupdate
out="${1:-$ROOT/translations}"
mkdir -p "$out"
cd "$ROOT"
for lang in es en; do
  ts="translations/etiqueta_interna_$lang.ts"
  [ "$out" = "$ROOT/translations" ] || cp "$ts" "$out/"
  "$LUPDATE" -silent -locations none -no-obsolete -I "$ROOT" -source-language pt_BR -target-language "$lang" \
    platform shell output generator labels reports lookup plugin -ts "$out/$(basename "$ts")"
done
