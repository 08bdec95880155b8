#!/usr/bin/env bash
# Every benchmark of bench/: each prints its figures and the side-by-side ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
for b in bench/*.sh; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b"
done
