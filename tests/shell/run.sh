#!/usr/bin/env bash
# Integration tests of the real desktop shell: every tests/shell/*.test.mjs, one file at a time (each starts
# its own X server and shell). Builds nothing; `make build` did.
#   BUILD=<build folder> (default build)   VELLORA_FIXTURE_SHELL / VELLORA_SHELL to point at other binaries.
# The shell under test hands outside addresses to VELLORA_OPENER_COMMAND (a recording script per test run)
# instead of the desktop's browser; see tests/shell/lib/shell.mjs.
set -euo pipefail
cd "$(dirname "$0")/../.."
export BUILD=${BUILD:-build}
export QTWEBENGINE_DISABLE_SANDBOX=1
shopt -s nullglob
tests=(tests/shell/*.test.mjs)
[ ${#tests[@]} -gt 0 ] || exit 0
exec node --test --test-concurrency=1 --test-timeout=180000 "${tests[@]}"
