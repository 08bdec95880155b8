#!/usr/bin/env bash
# Portal bundle figures: every output file of a production build with its raw and brotli (q11) size, what
# the first screen loads (entry + frame + dashboard/login route, scripts and styles) against its 130 KB
# budget, and the ratio to the 394 KB single script + style sheet the embedded asset table started from.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
report="$out/report.json"
trap 'rm -rf "$out"' EXIT
VELLORA_BUNDLE_REPORT="$report" npx --no-install vite build --config portal/vite.config.ts --outDir "$out/ui" --logLevel warn >/dev/null
node bench/portal-bundle-print.mjs "$report"
