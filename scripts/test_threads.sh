#!/usr/bin/env bash
# Builds the tests of the threaded parts (label jobs with their production steps, job pool,
# hand-off to the UI thread, print runs, bar-code sequences) with the thread sanitizer into a
# tree of their own and runs them.
# Any race report fails the run. Needs the environment test.sh sets (test database).
set -euo pipefail
source "$(dirname "$0")/common.sh"
TSAN_DIR="${BUILD_DIR}-tsan"
TARGETS=(cancel_test classic_test generator_pool_test generator_test label_parameters_test
         box_number_test validation_test production_lot_test box_concurrency_test box_job_test
         ui_seams_test detalhe_run_test detalhe_sequence_test)
cmake -S "$ROOT" -B "$TSAN_DIR" -DETIQUETA_SANITIZE=thread >/dev/null
cmake --build "$TSAN_DIR" -j "$(nproc)" --target "${TARGETS[@]}"
pattern="^(generator|ui\.ui_seams|labels\.detalhe_run|labels\.detalhe_sequence)"
# die_after_fork=0: the tests start helper programs (QProcess forks and executes at once) while
# label jobs run; the child starts no thread of its own before exec.
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 die_after_fork=0 suppressions=$ROOT/tests/tsan.supp"
# The print-queue test talks to a private cupsd through libcups (not instrumented): left out.
ctest --test-dir "$TSAN_DIR" --output-on-failure -j "$(nproc)" -R "$pattern" -E "print_queue"
