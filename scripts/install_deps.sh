#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need (only what is missing).
set -euo pipefail
PKGS=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-l10n-tools
      libpq-dev libcups2-dev cups-daemon cups-client postgresql-15 postgresql-client-15 poppler-utils xvfb xauth fonts-liberation zbar-tools
      libzint-dev dpkg-dev lintian)
# Node.js renders printed labels in the tests; a machine may already have its own.
command -v node >/dev/null && command -v npm >/dev/null || PKGS+=(nodejs npm)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""; [ "$(id -u)" = 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The Debian package starts its own default cluster; we use a private one instead.
