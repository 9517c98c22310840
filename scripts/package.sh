#!/usr/bin/env bash
# Builds the Debian packages from the build tree (building what is missing first) into
# build/packages/: etiqueta-interna (the module) and etiqueta-interna-dev (for integrators).
# Extra arguments go to cpack.
set -euo pipefail
source "$(dirname "$0")/common.sh"
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || "$ROOT/scripts/build.sh"
cmake --build "$BUILD_DIR" -j "$(nproc)"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/packages" "$@"
ls "$BUILD_DIR"/packages/*.deb
