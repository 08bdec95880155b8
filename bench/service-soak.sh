#!/usr/bin/env bash
# Soak run of the local service: 50 ordinary clients for 10 s alone, then for 60 s beside 100 slow sockets, a
# client sending deeply nested bodies and one sending gzip bombs. Prints the ordinary clients' requests/s, p50/p90/
# p99 latency and errors for both phases beside the targets (zero errors, p99 under 100 ms, memory peak under
# 256 MB), what the attackers got, and fails when the service did not hold.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
CLIENTS=${SOAK_CLIENTS:-50}
SLOW=${SOAK_SLOW_SOCKETS:-100}
SECONDS_TO_RUN=${SOAK_SECONDS:-60}
QUIET_SECONDS=${SOAK_QUIET_SECONDS:-10}

cmake --build "$BUILD" --target vellora-service service-soak >/dev/null
data=$(mktemp -d)
out="$data/service.out"
# The service with its default settings; its request log is dropped (a terminal would be measured too).
"$BUILD/bin/vellora-service" --port 0 --data-dir "$data/d" >"$out" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
port=
for _ in $(seq 100); do
  port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$out" 2>/dev/null | grep -o '[0-9]*$' || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "service-soak: the service did not start"; exit 1; }
"$BUILD/bin/service-soak" "$port" "$data/d" "$pid" "$CLIENTS" "$SLOW" "$SECONDS_TO_RUN" "$QUIET_SECONDS"
