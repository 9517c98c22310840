#!/usr/bin/env bash
# Private PostgreSQL 15 cluster for the demo and the tests.
#   db_server.sh start   start it (created on first use); prints its connection string
#   db_server.sh stop    stop it
#   db_server.sh status
set -euo pipefail
source "$(dirname "$0")/common.sh"
root="$(pg_root)"
data="$root/data"
cmd="${1:-start}"
case "$cmd" in
  start)
    mkdir -p "$root"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$root"
    if [ ! -f "$data/PG_VERSION" ]; then
      as_pg "$PG_BIN/initdb" -D "$data" -U "$([ "$(id -u)" = 0 ] && echo postgres || id -un)" \
        --auth=trust --encoding=UTF8 --locale=C.UTF-8 >/dev/null
      as_pg mkdir -p "$root/socket"
      cat >> "$data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$root/socket'
port = $PG_PORT
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
CONF
    fi
    # trust authentication on the socket: only the cluster's owner may reach it
    as_pg mkdir -p "$root/socket"
    as_pg chmod 700 "$root/socket"
    if ! as_pg "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      as_pg "$PG_BIN/pg_ctl" -D "$data" -l "$root/server.log" -w -t 60 start >/dev/null
    fi
    private_conninfo
    ;;
  stop)
    if [ -f "$data/PG_VERSION" ] && as_pg "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      as_pg "$PG_BIN/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    fi
    ;;
  status)
    as_pg "$PG_BIN/pg_ctl" -D "$data" status
    ;;
  *) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
