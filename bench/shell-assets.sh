#!/usr/bin/env bash
# Asset serving: per-request time of every table entry, first decompression of the table, table sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
bin="$BUILD/bin/shell_asset_bench"
[ -x "$bin" ] || { echo "shell-assets: $bin is not built"; exit 1; }
"$bin" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter="${BENCH_FILTER:-.}" 2>&1 | grep -v '_mean\|_stddev\|_cv' 
echo "target: main script under 0.2 ms median per request (see serve/assets/index-*.js_median)"
