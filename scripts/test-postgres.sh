#!/usr/bin/env bash
# A throw-away PostgreSQL server for the service's tests and benchmarks, from Debian's server binaries.
#
#   scripts/test-postgres.sh start STATE [--durable]   new cluster in a temporary folder, on a free 127.0.0.1 port
#   scripts/test-postgres.sh stop STATE                stops it and removes the folder
#
# start writes STATE/base-url (mode 0600): postgresql://vellora:PASSWORD@127.0.0.1:PORT, to which a caller
# appends /DBNAME. The password is random per cluster and the server listens on loopback only. Run as root,
# the cluster belongs to an unprivileged user (postgres, else nobody), since the server refuses to run as root.
# Without the server binaries start writes STATE/unavailable and succeeds, so the tests can skip.
# Tests trade durability for speed (fsync off); --durable keeps the server's defaults (benchmarks).
set -euo pipefail

command=${1:-}
state=${2:-}
bin=${VELLORA_PG_BIN:-/usr/lib/postgresql/15/bin}
if [ -z "$command" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE [--durable]" >&2
  exit 2
fi

as_owner() {
  if [ -n "${owner:-}" ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}

stop() {
  [ -f "$state/cluster" ] || return 0
  local cluster
  cluster=$(cat "$state/cluster")
  owner=$(cat "$state/owner" 2>/dev/null || true)
  if [ -d "$cluster/data" ]; then
    as_owner "$bin/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  case "$cluster" in /tmp/vellora-pg.*) rm -rf "$cluster" ;; esac
  rm -f "$state/cluster" "$state/owner" "$state/base-url"
}

case "$command" in
  stop)
    stop
    ;;
  start)
    mkdir -p "$state"
    stop  # a cluster left by an interrupted run
    rm -f "$state/unavailable"
    if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
      echo "PostgreSQL server binaries not found in $bin" | tee "$state/unavailable"
      exit 0
    fi
    owner=
    if [ "$(id -u)" -eq 0 ]; then
      if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
    fi
    cluster=$(mktemp -d /tmp/vellora-pg.XXXXXX)
    echo "$cluster" >"$state/cluster"
    echo "$owner" >"$state/owner"
    [ -n "$owner" ] && chown "$owner" "$cluster"
    chmod 700 "$cluster"
    password=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
    (umask 077; printf '%s\n' "$password" >"$cluster/password")
    [ -n "$owner" ] && chown "$owner" "$cluster/password"
    as_owner "$bin/initdb" -D "$cluster/data" -U vellora --pwfile="$cluster/password" \
      --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 ||
      { cat "$cluster/initdb.log" >&2; exit 1; }
    rm -f "$cluster/password"
    options="-c listen_addresses=127.0.0.1 -c unix_socket_directories=$cluster -c max_connections=300"
    if [ "${3:-}" != "--durable" ]; then
      options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
    # A port that nothing listens on; when another program takes it first, the start fails and the next one
    # is tried.
    started=
    for _ in $(seq 20); do
      port=$((20000 + RANDOM % 30000))
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
      if as_owner "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
        -o "$options -c port=$port" start >/dev/null 2>&1; then
        started=$port
        break
      fi
    done
    if [ -z "$started" ]; then
      echo "test-postgres: the server did not start" >&2
      tail -20 "$cluster/server.log" >&2 || true
      exit 1
    fi
    (umask 077; printf 'postgresql://vellora:%s@127.0.0.1:%s\n' "$password" "$started" >"$state/base-url")
    echo "test-postgres: PostgreSQL on 127.0.0.1:$started (cluster $cluster)"
    ;;
  *)
    echo "usage: $0 start|stop STATE [--durable]" >&2
    exit 2
    ;;
esac
