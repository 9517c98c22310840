#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang (address and undefined-behaviour
# sanitizers) in their own build folder and runs each for a bounded time, from its committed seed
# corpus. Fails when a harness crashes, times out on one input or runs out of memory; the input
# that did it is kept in the build folder's artifacts/.
#
#   scripts/fuzz.sh [NAME ...]     harnesses to run (default: every NAME_fuzz built)
#   ETIQUETA_FUZZ_SECONDS          time per harness (default 25)
#   ETIQUETA_FUZZ_BUILD_DIR        build folder (default build-fuzz beside the sources)
set -euo pipefail
source "$(dirname "$0")/common.sh"
FUZZ_DIR="${ETIQUETA_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${ETIQUETA_FUZZ_SECONDS:-25}"

# Debian's clang brings libFuzzer in its runtime package.
fuzzer_runtime() { clang++ -print-file-name="libclang_rt.fuzzer-$(uname -m).a" 2>/dev/null; }
if ! command -v clang++ >/dev/null || [ ! -f "$(fuzzer_runtime)" ]; then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi

cmake -S "$ROOT/tests/fuzz" -B "$FUZZ_DIR" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$FUZZ_DIR" -j "$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$FUZZ_DIR"/*_fuzz; do names+=("$(basename "${exe%_fuzz}")"); done
fi
mkdir -p "$FUZZ_DIR/artifacts"
status=0
for name in "${names[@]}"; do
  # New inputs go to a working corpus; the committed seeds are only read.
  work="$FUZZ_DIR/corpus/$name"
  mkdir -p "$work"
  log="$FUZZ_DIR/$name.log"
  echo "fuzz: $name for ${SECONDS_EACH}s"
  if "$FUZZ_DIR/${name}_fuzz" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/artifacts/$name-" \
       "$work" "$ROOT/tests/fuzz/corpus/$name" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/  /" || true
  else
    status=1
    echo "fuzz: $name FAILED (log $log)" >&2
    grep -E -A25 'ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error|check failed' "$log" \
      | head -60 >&2 || tail -40 "$log" >&2
  fi
done
exit $status
