#!/usr/bin/env bash
# End-to-end tests: the portal in Debian's Chromium against the local service, and the real shell over CDP.
set -euo pipefail
cd "$(dirname "$0")/.."
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if ls tests/e2e/*.spec.ts >/dev/null 2>&1 || ls tests/e2e/**/*.spec.ts >/dev/null 2>&1; then
  npm run --silent test -w tests/e2e
fi
if [ -x tests/shell/run.sh ]; then
  tests/shell/run.sh
fi
