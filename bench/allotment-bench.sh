#!/usr/bin/env bash
# Allotment: results for 200,000 SUCCESS bids computed once and then served from storage, and POST
# Allotment/fetch for one PAN under 50 clients for 10 s; each figure beside its target.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake --build "$BUILD" --target allotment-bench >/dev/null
"$BUILD/bin/allotment-bench" "${LOAD_CLIENTS:-50}" "${LOAD_SECONDS:-10}" 2>/dev/null
