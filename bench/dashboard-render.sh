#!/usr/bin/env bash
# Dashboard render with 300 IPOs (100 open, 100 upcoming, 100 closed, served by the local service started with its
# generated set), measured in Debian's Chromium with the page's own performance marks: the two active answers
# arriving → the list drawn, and one search keystroke → its list drawn, in the list and the grid view, against the
# 100 ms and 16 ms targets.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
node bench/dashboard-render.mjs "$out/ui" "${BUILD:-build}/bin/vellora-service"
