#!/usr/bin/env bash
# Runs the saver: installs what is missing, builds, and runs `zorbel /s`:
# full-screen where there is a display, otherwise a headless run that
# records a GIF. Arguments are passed to the launcher before the command
# line (for example --for 30000 or --screen 800x600).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/deps.sh" --run-only
"$ROOT/scripts/build.sh" "$ROOT/build" -DZORBEL_TESTS=OFF -DZORBEL_BENCH=OFF >/dev/null
ZORBEL="$ROOT/build/bin/zorbel"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$ZORBEL" --window "$@" /s
fi
OUT="$ROOT/build/zorbel.gif"
"$ZORBEL" --headless --record "$OUT" --for 20000 "$@" /s
echo "No display: recorded the saver headless (20 s unless --for says otherwise) to $OUT"
