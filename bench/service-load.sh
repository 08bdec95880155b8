#!/usr/bin/env bash
# Load runs of the local service, side by side in one table, on SQLite and on PostgreSQL, with one node and
# with a second node joining the same store:
#   - the IPO list (ipo/CurrentUpcomingIPO?limit=100): answered from each node's in-memory catalogue;
#   - the notifications list, signed in: the token check and the page both go to the store on every request;
#   - the accounts list (Applicants), signed in: measured once the service serves it, else marked "not served".
# LOAD_CLIENTS concurrent keep-alive clients (default 50, split evenly over the nodes) for LOAD_SECONDS each
# (default 5), loopback only. Each cell shows requests/s, p99 and errors; the target is zero errors everywhere
# and, for the IPO list, p99 under 50 ms. Ratios are against SQLite with one node. PostgreSQL is Debian's
# server started by scripts/test-postgres.sh in a temporary folder with its default durability settings;
# the PostgreSQL columns are skipped when its binaries are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
CLIENTS=${LOAD_CLIENTS:-50}
SECONDS_TO_RUN=${LOAD_SECONDS:-5}
load="$BUILD/bin/service-load"

cmake --build "$BUILD" --target vellora-service service-load >/dev/null
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  bash scripts/test-postgres.sh stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# What the nodes of one deployment share besides the store (see README, "Running several service nodes").
VELLORA_JWT_SECRET=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
VELLORA_DATA_KEY=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
export VELLORA_JWT_SECRET VELLORA_DATA_KEY

# start_node DATADIR [DATABASE_URL]: starts a node and sets $node_port.
start_node() {
  local out="$work/node-${#pids[@]}.out"
  VELLORA_DATABASE_URL=${2:-} "$BUILD/bin/vellora-service" --port 0 --data-dir "$1" \
    --sms-outbox "$work/outbox.txt" --otp-send-limit 1000 >"$out" 2>/dev/null &
  pids+=($!)
  node_port=
  for _ in $(seq 600); do
    node_port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$out" 2>/dev/null | grep -o '[0-9]*$' || true)
    [ -n "$node_port" ] && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "service-load: a node did not start" >&2
  exit 1
}

stop_nodes() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}

declare -A cell
# run_cell STORE NODES KIND PORTS PATH [TOKEN]
run_cell() {
  local key="$1|$2|$3" result
  echo "-- $1, $2 node(s): $3"
  result=$(LOAD_BEARER=${6:-} "$load" "$4" "$CLIENTS" "$SECONDS_TO_RUN" "$5")
  echo "$result" | sed -n '2,4p'
  cell[$key]=$(echo "$result" | grep '^RESULT' | cut -d' ' -f2-)
}

# measure STORE DATABASE_URL: one node, then a second one joining the same store.
measure() {
  local store=$1 url=$2 ports token
  start_node "$work/$store-a" "$url"
  ports=$node_port
  token=$("$load" sign-in "$node_port" 9000000002 "$work/outbox.txt")
  local accounts=0
  [ "$(LOAD_BEARER=$token "$load" status "$node_port" '/api/Applicants?page=1&pageSize=25')" = 200 ] && accounts=1
  for nodes in 1 2; do
    if [ "$nodes" = 2 ]; then
      # On SQLite the second node shares the first one's data folder (one machine only); on PostgreSQL it
      # has its own.
      if [ "$store" = sqlite ]; then start_node "$work/$store-a" "$url"; else start_node "$work/$store-b" "$url"; fi
      ports="$ports,$node_port"
    fi
    run_cell "$store" "$nodes" ipo "$ports" "/api/ipo/CurrentUpcomingIPO?limit=100"
    run_cell "$store" "$nodes" notifications "$ports" "/api/Notifications?pageSize=20" "$token"
    if [ "$accounts" = 1 ]; then
      run_cell "$store" "$nodes" accounts "$ports" "/api/Applicants?page=1&pageSize=25" "$token"
    fi
  done
  stop_nodes
}

measure sqlite ""
pg_state="$work/pg"
if bash scripts/test-postgres.sh start "$pg_state" --durable >/dev/null && [ -f "$pg_state/base-url" ]; then
  measure postgres "$(cat "$pg_state/base-url")/postgres"
else
  echo "-- PostgreSQL: server binaries not installed; its columns are skipped"
fi

field() { echo "$1" | tr ' ' '\n' | grep "^$2=" | cut -d= -f2; }
echo
echo "service load, $CLIENTS clients x ${SECONDS_TO_RUN} s per cell: req/s, p99, errors (ratio of req/s to SQLite with one node)"
printf '%-15s' "read"
columns=("sqlite|1" "sqlite|2" "postgres|1" "postgres|2")
for c in "${columns[@]}"; do printf '%-34s' "${c%|*}, ${c#*|} node$([ "${c#*|}" = 1 ] || echo s)"; done
echo
missed=0
for kind in ipo notifications accounts; do
  base=${cell["sqlite|1|$kind"]:-}
  printf '%-15s' "$kind"
  for c in "${columns[@]}"; do
    r=${cell["$c|$kind"]:-}
    if [ -z "$r" ]; then
      if [ "$kind" = accounts ]; then printf '%-34s' "not served yet"; else printf '%-34s' "-"; fi
      continue
    fi
    rps=$(field "$r" rps); p99=$(field "$r" p99); errors=$(field "$r" errors)
    ratio=$(awk -v a="$rps" -v b="$(field "$base" rps)" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-34s' "$rps/s p99 ${p99}ms ${errors} err (x$ratio)"
    [ "$errors" = 0 ] || missed=1
    if [ "$kind" = ipo ] && awk -v p="$p99" 'BEGIN { exit !(p >= 50) }'; then missed=1; fi
  done
  echo
done
if [ "$missed" = 0 ]; then echo "target: zero errors everywhere, IPO list p99 under 50 ms -> met"; else echo "target: zero errors everywhere, IPO list p99 under 50 ms -> MISSED"; fi
