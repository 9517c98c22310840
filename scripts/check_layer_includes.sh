#!/usr/bin/env bash
# Names the layer rule that an #include of the module's sources breaks. Each layer may include
# only its own folder and the folders of the layers below it:
#   platform -> shell -> output -> generator -> labels | reports | lookup -> plugin
# (reports and lookup sit on shell: they see neither output nor generator). The build runs this
# before it compiles, so an upward include reads "output may not include generator/..." instead of
# the compiler's bare "No such file or directory"; the test build.layers runs it as well.
#   check_layer_includes.sh [SOURCE_DIR]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

cd "$root"
folders=()
for f in platform shell output generator labels reports lookup plugin; do [[ -d "$f" ]] && folders+=("$f"); done
# One pass over every include of the layers' sources; awk holds the rules.
grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${folders[@]}" \
  | awk '
  BEGIN {
    allowed["platform"] = "platform"
    allowed["shell"] = "platform shell"
    allowed["output"] = "platform shell output"
    allowed["generator"] = "platform shell output generator"
    allowed["labels"] = "platform shell output generator labels"
    allowed["reports"] = "platform shell reports"
    allowed["lookup"] = "platform shell lookup"
    allowed["plugin"] = "platform shell output generator labels reports lookup plugin"
    status = 0
  }
  {
    # FILE:LINE:TEXT
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
    target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    layer = file
    sub(/\/.*/, "", layer)
    folder = target; if (sub(/\/.*/, "", folder) == 0 || !(folder in allowed)) next
    if (index(" " allowed[layer] " ", " " folder " ") == 0) {
      list = allowed[layer]; gsub(/ /, ", ", list)
      printf "%s:%s: %s may not include %s (%s may include only: %s)\n", file, line, layer, target, layer, list > "/dev/stderr"
      status = 1
    }
  }
  END { exit status }'
