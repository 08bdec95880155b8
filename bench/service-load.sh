#!/usr/bin/env bash
# Load run of the local service: 50 concurrent clients read ipo/CurrentUpcomingIPO for 10 s on loopback and the
# client prints requests/s, p50/p90/p99 latency and errors beside the targets (zero errors, p99 under 50 ms).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
CLIENTS=${LOAD_CLIENTS:-50}
SECONDS_TO_RUN=${LOAD_SECONDS:-10}

cmake --build "$BUILD" --target vellora-service service-load >/dev/null
data=$(mktemp -d)
out="$data/service.out"
"$BUILD/bin/vellora-service" --port 0 --data-dir "$data/d" >"$out" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
port=
for _ in $(seq 100); do
  port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$out" 2>/dev/null | grep -o '[0-9]*$' || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "service-load: the service did not start"; exit 1; }
"$BUILD/bin/service-load" "$port" "$CLIENTS" "$SECONDS_TO_RUN" "/api/ipo/CurrentUpcomingIPO?limit=100"
