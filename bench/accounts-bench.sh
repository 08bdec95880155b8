#!/usr/bin/env bash
# Investor accounts: bulk create of 2,000, page 1 under 50 clients for 10 s, and the list with its identifiers
# opened against the same list in the clear; each figure beside its target.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake --build "$BUILD" --target accounts-bench >/dev/null
"$BUILD/bin/accounts-bench" "${LOAD_CLIENTS:-50}" "${LOAD_SECONDS:-10}" 2>/dev/null
