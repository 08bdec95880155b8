#!/usr/bin/env bash
# Bids under load: POST Bids with 200 items (target under 150 ms) and GET Bids of an IPO with 500 bids from 50
# clients for 10 s (targets: zero errors, p99 under 50 ms). The service runs in the bench process on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake --build "$BUILD" --target bids-load >/dev/null
"$BUILD/bin/bids-load" "${LOAD_CLIENTS:-50}" "${LOAD_SECONDS:-10}"
