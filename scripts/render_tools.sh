#!/usr/bin/env bash
# Installs the ZPL renderer the end-to-end label tests use (npm, pinned by the lock file).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR="$ROOT/tests/zpl_render"
stamp="$DIR/node_modules/.package-lock.json"
# Up to date when npm's own record of the install is newer than the lock file.
if [ -f "$stamp" ] && [ "$stamp" -nt "$DIR/package-lock.json" ]; then exit 0; fi
cd "$DIR"
npm ci --no-audit --no-fund --loglevel=error
