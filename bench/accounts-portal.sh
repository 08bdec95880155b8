#!/usr/bin/env bash
# Accounts page in Debian's Chromium against the local service: reading and sorting a 5,000-row XLSX and CSV in the
# import dialog (target 1,000 ms each) and a search keystroke over 2,000 loaded accounts (target 16 ms), from the
# page's own performance marks.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
node bench/accounts-portal.mjs "$out/ui" "${BUILD:-build}/bin/vellora-service" "$out"
