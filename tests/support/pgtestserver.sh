#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL server of the tests: a cluster in DIR that listens only on
# a Unix socket in DIR, trusts local connections and does not sync to disk. Without a server installed
# it starts nothing and the server runs of the tests report themselves skipped.
#   pgtestserver.sh start|stop DIR   a new cluster / its orderly stop
#   pgtestserver.sh crash|resume DIR  the server killed at once (as a power cut would) / started again
set -euo pipefail
action=$1
dir=$2
port=${MERIDO_TEST_PGPORT:-54329}
# The shared test server may lose its last commits when killed (speed); a server that a test kills
# keeps every commit it reported, as a real server does: MERIDO_TEST_PGCOMMIT=on.
commit=${MERIDO_TEST_PGCOMMIT:-off}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "no PostgreSQL server installed: the server runs of the tests are skipped"
  exit 0
fi

run=()
if [ "$(id -u)" -eq 0 ]; then run=(runuser -u postgres --); fi

serve() {
  "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-k $dir -p $port -c listen_addresses= -c fsync=off -c full_page_writes=off -c synchronous_commit=$commit -c max_connections=200" \
    start >/dev/null
}

case "$action" in
start)
  if [ -f "$dir/data/postmaster.pid" ] && "${run[@]}" "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    exit 0
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  "${run[@]}" "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  serve
  echo "PostgreSQL test server on $dir port $port"
  ;;
stop)
  [ -f "$dir/data/postmaster.pid" ] && "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  ;;
crash)
  "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
  ;;
resume)
  serve
  ;;
esac
