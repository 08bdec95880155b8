#!/usr/bin/env bash
# Asset serving: per-request time of every table entry, first decompression of the table, table sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
bin="$BUILD/bin/shell_asset_bench"
[ -x "$bin" ] || { echo "shell-assets: $bin is not built"; exit 1; }
"$bin" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter="${BENCH_FILTER:-.}" 2>&1 | grep -v '_mean\|_stddev\|_cv' 
echo "target: under 0.2 ms (200 us) median per request for the main script (the ServeEntry row labelled /assets/index-*.js)"
