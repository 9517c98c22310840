#!/usr/bin/env bash
# Configures and builds the module, the host and the tests. Extra arguments go to cmake.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cmake -S "$ROOT" -B "$BUILD_DIR" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
