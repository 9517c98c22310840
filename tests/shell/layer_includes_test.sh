#!/usr/bin/env bash
# The include scan names the rule an include breaks: each case adds one include to a small tree
# of the layers' folders and expects the scan's verdict and message.
#   layer_includes_test.sh PATH_TO_check_layer_includes.sh
set -euo pipefail
scan="${1:?usage: layer_includes_test.sh SCAN}"
tree="$(mktemp -d)"; trap 'rm -rf "$tree"' EXIT

# file | include | expected message (empty: allowed)
cases=(
  'output/Port.cpp|generator/Job.h|output/Port.cpp:2: output may not include generator/Job.h (output may include only: platform, shell, output)'
  'reports/Report.cpp|generator/Job.h|reports/Report.cpp:2: reports may not include generator/Job.h (reports may include only: platform, shell, reports)'
  'lookup/Dialog.h|output/Port.h|lookup/Dialog.h:2: lookup may not include output/Port.h (lookup may include only: platform, shell, lookup)'
  'platform/db/Query.cpp|shell/Globals.h|platform/db/Query.cpp:2: platform may not include shell/Globals.h (platform may include only: platform)'
  'shell/Routines.cpp|labels/Main.h|shell/Routines.cpp:2: shell may not include labels/Main.h (shell may include only: platform, shell)'
  'labels/Run.cpp|reports/Report.h|labels/Run.cpp:2: labels may not include reports/Report.h (labels may include only: platform, shell, output, generator, labels)'
  'labels/Run.cpp|generator/Job.h|'
  'reports/Report.cpp|shell/Globals.h|'
  'plugin/Library.cpp|labels/Main.h|'
  'shell/Library.cpp|lookup/Dialog.h|shell/Library.cpp:2: shell may not include lookup/Dialog.h (shell may include only: platform, shell)'
  'generator/Job.cpp|Job.h|'
  'output/Port.cpp|support/TestDb.h|'
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file include want <<<"$c"
  rm -rf "$tree"/*
  mkdir -p "$tree/$(dirname "$file")"
  printf '// case\n#include "%s"\n#include <QString>\n' "$include" > "$tree/$file"
  if got="$(bash "$scan" "$tree" 2>&1)"; then rc=0; else rc=1; fi
  if [[ -z "$want" && ( $rc != 0 || -n "$got" ) ]] || [[ -n "$want" && ( $rc == 0 || "$got" != "$want" ) ]]; then
    echo "FAIL $file includes $include: rc $rc, got '$got', want '${want:-allowed}'"
    failed=$((failed + 1))
  fi
done
[ $failed = 0 ] || exit 1
echo "${#cases[@]} passed, 0 failed"
