#!/usr/bin/env bash
# dialog_session.sh [SECONDS] [RUNS]: the settings dialog (zorbel --window /c)
# on a private Xvfb (1920x1080x24, no window manager), run RUNS times
# (default 3) for SECONDS (default 10) each; prints the medians of
#   shown    from the start of the program until the dialog's own window was
#            mapped and wholly painted (bin/first_frame_probe, through DAMAGE)
#   whole run the program's user+system time over the run, start included
#   idle CPU its user+system time from 2 s after its start to the end, the
#            dialog sitting there untouched (the focus is on a check box, so no
#            caret blinks: nothing is due), and the X server's meanwhile
#   memory   the program's peak resident size
# BIN (default build/bin) says where Zorbel is built.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${BIN:-$ROOT/build/bin}"
SECS="${1:-10}"
RUNS="${2:-3}"
for f in zorbel zorbel.scr first_frame_probe; do
  [[ -x "$BIN/$f" || -f "$BIN/$f" ]] || { echo "dialog_session.sh: $BIN/$f is not built" >&2; exit 1; }
done
command -v Xvfb >/dev/null && [[ -x /usr/bin/time ]] || { echo "dialog_session.sh: needs Xvfb and /usr/bin/time (scripts/deps.sh)" >&2; exit 1; }

# shellcheck source=bench/private_x.sh
source "$ROOT/bench/private_x.sh"
start_private_x 1920x1080x24
HZ=$(getconf CLK_TCK)
xcpu() { awk '{print $14 + $15}' "/proc/$XPID/stat"; }

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
for _ in $(seq "$RUNS"); do
  x0=$(xcpu)
  "$BIN/first_frame_probe" /usr/bin/time -o "$WORK/t" -f "%U %S %M" \
    "$BIN/zorbel" --window --windows-dir "$WORK/windows" --for $((SECS * 1000)) /c >"$WORK/probe" 2>/dev/null &
  probe=$!
  sleep 2
  z=$(pgrep -n -f "windows-dir $WORK/windows")
  z0=$(cpu "$z")
  zx0=$(xcpu)
  sleep $((SECS - 3))
  z1=$(cpu "$z")
  zx1=$(xcpu)
  wait "$probe" || true
  x1=$(xcpu)
  shown=$(awk '/^first_frame_ms/ {print $2}' "$WORK/probe")
  read -r u s m < <(tail -1 "$WORK/t")
  awk -v u="$u" -v s="$s" -v m="$m" -v l="$SECS" -v xd=$((x1 - x0)) -v hz="$HZ" -v f="${shown:--}" \
    -v zd=$((z1 - z0)) -v zxd=$((zx1 - zx0)) -v il=$((SECS - 3)) \
    'BEGIN { printf "%s %.3f %.3f %.1f %.3f %.3f\n", f, 100 * (u + s) / l, 100 * (u + s + xd / hz) / l, m / 1000,
             100 * zd / hz / il, 100 * zxd / hz / il }' >>"$WORK/runs"
done

median() { cut -d' ' -f"$1" "$WORK/runs" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "| What | zorbel --window /c, 1920x1080 |"
echo "|---|---|"
echo "| dialog mapped and painted | $(median 1) ms |"
echo "| CPU share over the whole run | $(median 2)% |"
echo "| with the X server | $(median 3)% |"
echo "| CPU share while it sits idle | $(median 5)% |"
echo "| the X server's meanwhile | $(median 6)% |"
echo "| peak memory | $(median 4) MB |"
