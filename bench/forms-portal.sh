#!/usr/bin/env bash
# Form print page in Debian's Chromium against the local service: "Bulk Download" of 100 application forms
# (every PDF written and zipped in the page; target 3,000 ms), from the page's own performance marks.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
node bench/forms-portal.mjs "$out/ui" "${BUILD:-build}/bin/vellora-service"
