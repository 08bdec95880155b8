#!/usr/bin/env bash
# What the shell costs while it waits: CPU of the whole process tree over 30 s after 20 s of rest, and its
# memory (PSS) after the rest, with the dashboard's Open tab showing (local service, demo data), beside the
# same figures of a minimal Qt WebEngine program showing a static page (the floor). Targets: at most 2% of a
# core above the floor; PSS at most 1.4x the floor.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD=${BUILD:-build}
exec node bench/shell-idle.mjs
