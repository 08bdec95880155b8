#!/usr/bin/env bash
# Starts the local service with demo data, then the desktop window. Under Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
service_pid=
if [ -x "$BUILD/bin/vellora-service" ]; then
  "$BUILD/bin/vellora-service" --print-demo-users &
  service_pid=$!
  trap '[ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true' EXIT
fi
export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, starting the window under Xvfb (xvfb-run)"
  xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD/bin/vellora"
else
  "$BUILD/bin/vellora"
fi
