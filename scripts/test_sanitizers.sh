#!/usr/bin/env bash
# Builds the module, the host and the whole test suite with the address sanitizer (leak
# checking on) and the undefined-behaviour sanitizer into a tree of their own and runs the
# whole suite there. Any report fails the run: the first error ends the program
# (halt_on_error, -fno-sanitize-recover=all) and its test fails. Leaks inside system libraries
# that are not ours are suppressed in tests/lsan.supp (each entry says why); nothing of the
# module is. Optimised lightly (-O1) and without the benchmarks, to keep the build short.
# Needs the environment test.sh sets (test database). Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ASAN_DIR="${ETIQUETA_ASAN_BUILD_DIR:-${BUILD_DIR}-asan}"
cmake -S "$ROOT" -B "$ASAN_DIR" -DETIQUETA_SANITIZE=address,undefined -DETIQUETA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" \
  -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=all -DCMAKE_C_FLAGS=-fno-sanitize-recover=all >/dev/null
cmake --build "$ASAN_DIR" -j "$(nproc)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:print_suppressions=0"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$ASAN_DIR" --output-on-failure -j "$(nproc)" "$@"
