# Shared settings of the scripts; sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ETIQUETA_BUILD_DIR:-$ROOT/build}"
PG_BIN="${PG_BIN:-/usr/lib/postgresql/15/bin}"
PG_PORT="${ETIQUETA_PG_PORT:-54329}"

# The private cluster lives under the checkout, unless the postgres user cannot reach it there.
pg_root() {
  if [ -n "${ETIQUETA_PG_ROOT:-}" ]; then echo "$ETIQUETA_PG_ROOT"; return; fi
  local want="$ROOT/.pgdata"
  if [ "$(id -u)" = 0 ]; then
    mkdir -p "$want" && chown postgres:postgres "$want" 2>/dev/null
    if runuser -u postgres -- test -w "$want" 2>/dev/null; then echo "$want"; return; fi
    local alt="/var/tmp/etiqueta-pg-$(echo -n "$ROOT" | md5sum | cut -c1-8)"
    echo "note: the postgres user cannot write $want; using $alt" >&2
    echo "$alt"; return
  fi
  echo "$want"
}

# Runs a command as the cluster's owner (postgres when we are root).
as_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

private_conninfo() {
  local root; root="$(pg_root)"
  local user=postgres
  [ "$(id -u)" = 0 ] || user="$(id -un)"
  echo "host=$root/socket port=$PG_PORT user=$user dbname=${1:-postgres}"
}
