#!/usr/bin/env bash
# Allotment page in Debian's Chromium against the local service: the longest frame while the page checks 100 PANs
# one after the other (list and grid view), against the 50 ms target.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
node bench/allotment-portal.mjs "$out/ui" "${BUILD:-build}/bin/vellora-service"
