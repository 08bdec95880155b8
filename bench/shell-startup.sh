#!/usr/bin/env bash
# Start-up to first contentful paint: the shell against a minimal Qt WebEngine program, alternating runs.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD=${BUILD:-build}
exec node --experimental-websocket --no-warnings bench/shell-startup.mjs
