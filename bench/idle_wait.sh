#!/usr/bin/env bash
# idle_wait.sh [SECONDS]: what zorbel --idle costs while it waits, under a
# private Xvfb, in three stretches of SECONDS each (default 60):
#   user away    no input, the delay (120 s) not yet reached: one wake-up
#                when it can have passed, or after a minute
#   user active  a key every half second (xdotool), the delay never reached
#   after a run  ScreenSaveActive=0 and a delay of 2 s: the stretch has had
#                its (turned off) saver, and the watch looks for the user's
#                return once a second
# Prints the watch's CPU time (user+system, in clock ticks of 10 ms) and its
# share of the stretch, and the voluntary context switches (its wake-ups).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${BIN:-$ROOT/build/bin}"
SECS="${1:-60}"
for p in Xvfb xdotool; do
  command -v "$p" >/dev/null || { echo "idle_wait.sh: $p is not installed (scripts/deps.sh)" >&2; exit 1; }
done
[[ -x "$BIN/zorbel" ]] || { echo "idle_wait.sh: $BIN/zorbel is not built" >&2; exit 1; }

WORK="$(mktemp -d)"
mkdir -m 700 "$WORK/run" "$WORK/windows"
exec 3> "$WORK/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
WATCH=""
cleanup() {
  [[ -n "$WATCH" ]] && kill "$WATCH" 2>/dev/null && wait "$WATCH" 2>/dev/null || true
  kill "$XVFB" 2>/dev/null; wait "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
for _ in $(seq 100); do [[ -s "$WORK/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$WORK/display")" XDG_RUNTIME_DIR="$WORK/run"

ticks() { awk '{print $14 + $15}' "/proc/$WATCH/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$WATCH/status"; }

# stretch NAME WIN.INI [input loop]
stretch() {
  local name="$1" ini="$2" typing="${3:-}"
  printf '%b' "$ini" > "$WORK/windows/win.ini"
  xdotool key shift
  "$BIN/zorbel" --windows-dir "$WORK/windows" --idle &
  WATCH=$!
  sleep 3
  local t0 w0 t1 w1 end
  t0=$(ticks); w0=$(wakeups)
  if [[ -n "$typing" ]]; then
    end=$((SECONDS + SECS))
    while ((SECONDS < end)); do xdotool key shift; sleep 0.5; done
  else
    sleep "$SECS"
  fi
  t1=$(ticks); w1=$(wakeups)
  kill "$WATCH"; wait "$WATCH" || true; WATCH=""
  awk -v n="$name" -v t=$((t1 - t0)) -v s="$SECS" -v w=$((w1 - w0)) \
    'BEGIN { printf "| %-12s | %5d | %7.4f%% | %8d |\n", n, t, t * 1.0 / (s * 100) * 100, w }'
}

echo "| stretch      | ticks | CPU share | wake-ups |"
echo "| ---          | ---   | ---       | ---      |"
stretch "user away" '[windows]\nScreenSaveTimeOut=120\n'
stretch "user active" '[windows]\nScreenSaveTimeOut=120\n' typing
# No input at all from here on: after 2 s the (turned off) saver's turn has
# come and gone, and the watch looks for the user's return.
stretch "after a run" '[windows]\nScreenSaveTimeOut=2\nScreenSaveActive=0\n'
