#!/usr/bin/env bash
# Each layer compiles against a view of the source folders it may include: the folders of the
# layers above it must not be reachable from there (an upward include does not compile). With the
# source folder, the sources' includes are scanned too, and a broken rule is named.
#   check_layers.sh COMPILER LAYER_VIEWS_DIR [SOURCE_DIR]
set -euo pipefail
cxx="$1"; views="$2"; sources="${3:-}"
# The folders of the layers, lowest first; the lookup demo program's view comes last (it is no
# layer of the plug-in and may reach the lookup layer only).
folders=(platform shell output generator labels reports lookup plugin)
layers=("${folders[@]}" lookup_demo_dialogs)
declare -A allowed=(
  [platform]="platform"
  [shell]="platform shell"
  [output]="platform shell output"
  [generator]="platform shell output generator"
  [labels]="platform shell output generator labels"
  [reports]="platform shell reports"
  [lookup]="platform shell lookup"
  [plugin]="platform shell output generator labels reports lookup plugin"
  [lookup_demo_dialogs]="platform shell lookup"
)
probe="$(mktemp --suffix=.cpp)"; trap 'rm -f "$probe"' EXIT
status=0
for layer in "${layers[@]}"; do
  for folder in "${folders[@]}"; do
    header="$(cd "$views/plugin/$folder" && ls *.h | head -n1)"
    if [[ " ${allowed[$layer]} " == *" $folder "* ]]; then want=1; else want=0; fi
    printf '#if __has_include("%s/%s") != %s\n#error "%s sees %s wrongly"\n#endif\n' \
      "$folder" "$header" "$want" "$layer" "$folder" > "$probe"
    if ! "$cxx" -fsyntax-only -I "$views/$layer" "$probe" 2>/dev/null; then
      echo "layer $layer: $folder/ should $([ $want = 1 ] && echo be || echo not be) reachable"
      status=1
    fi
  done
done
if [[ -n "$sources" ]] && ! bash "$sources/scripts/check_layer_includes.sh" "$sources"; then
  status=1
fi
exit $status
