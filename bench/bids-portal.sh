#!/usr/bin/env bash
# Applying and following bids in Debian's Chromium against the local service, from the portal's own performance
# marks: the apply page's account table with 2,000 accounts drawn after its answers (target 100 ms), Select All
# (50 ms) and a search keystroke (16 ms); the bids page with 500 bids on one IPO drawn after its answer (100 ms);
# and the number of bid cards drawn again by a 30-second poll that changes nothing (target 0), counted by a
# render counter compiled only into this benchmark's build.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
node bench/bids-portal.mjs "$out/ui" "${BUILD:-build}/bin/vellora-service"
