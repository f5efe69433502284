#!/usr/bin/env bash
# window_session.sh [SECONDS] [RUNS]: the saver in saver mode at 1920x1080
# with a 10 ms tick, headless (on its virtual clock, and paced at real time),
# in a full-screen window, and on the root window as the screen-saver
# daemon runs it (-root, ended by SIGTERM), next to three 2-D
# peer programs drawing on the root window, all under one private Xvfb
# (1920x1080x24, no window manager). Each is run RUNS times (default 3) for
# SECONDS (default 20) and the medians are printed as a table:
#   CPU share   the program's user+system time over the run's length (for
#               headless, over the platform time it ran: its clock is virtual;
#               paced headless is the same run with no end given, so it goes
#               at real time, waking for each tick as the window does, and
#               is ended by SIGTERM after the run's length)
#   steady      the program's own CPU share from 2 s after its start to its
#               end, without the start (bin/cpu_meter, from the scheduler's
#               count); for the programs that run at real time
#   with X      the same plus what the X server spent meanwhile
#   peak memory the program's peak resident size
#   first frame from the start of the program until its first full frame
#               reached the screen (bin/first_frame_probe, through DAMAGE)
# Beside them, bin/wake_probe: a program that does nothing but wake 100
# times a second (as a 10 ms tick does) and 50 times (once a frame, as the
# window does with a 10 ms tick on a 60 Hz display: two ticks a frame), its
# own CPU share: what this machine charges for waking before anything is
# drawn; and the same at 50 Hz writing a 40-byte request after each wake to
# a process that sleeps on the other end of a local socket, as a frame's
# put request wakes the X server. The headless run plus that last figure is
# the least a run that shows 50 frames a second can cost on this machine,
# with every cache warm: the floor under the window's figure.
# Times are the kernel's account of each program to the microsecond
# (bin/cpu_meter), which also ends the programs that a daemon would end
# with SIGTERM. Below the table, the ratios of the goals, both of the
# medians and run by run: the window against the lightest peer of the same
# round of runs, since the peers' figures move from round to round.
# The peers come from the Debian package that holds them, installed here
# when missing (through sudo when not root), as scripts/deps.sh installs
# what the tests need. BIN (default build/bin) says where Zorbel is built.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${BIN:-$ROOT/build/bin}"
SECS="${1:-20}"
RUNS="${2:-3}"
PEER_PACKAGE=xscreensaver-data
PEER_DIR=/usr/libexec/xscreensaver
PEERS=(fuzzyflakes shadebobs galaxy)

need=()
for p in xvfb time "$PEER_PACKAGE"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  echo "Installing: ${need[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
for f in zorbel zorbel.scr first_frame_probe wake_probe cpu_meter; do
  [[ -x "$BIN/$f" || -f "$BIN/$f" ]] || { echo "window_session.sh: $BIN/$f is not built" >&2; exit 1; }
done

# shellcheck source=bench/private_x.sh
source "$ROOT/bench/private_x.sh"
start_private_x 1920x1080x24
HZ=$(getconf CLK_TCK)

xcpu() { awk '{print $14 + $15}' "/proc/$XPID/stat"; }

# measure NAME LENGTH HOW COMMAND...: one run; appends "cpu xcpu mem first steady"
# to $WORK/NAME. HOW: "virtual" (headless on its own clock: ends by itself, no
# steady share), "probe" (ends by itself; the first frame is taken), "stop"
# (ended by SIGTERM after LENGTH seconds).
measure() {
  local name=$1 length=$2 how=$3
  shift 3
  local x0 x1 first=- meter=("$BIN/cpu_meter" "$WORK/t")
  [[ $how != virtual ]] && meter+=(--from 2)
  [[ $how == stop ]] && meter+=(--stop "$length")
  x0=$(xcpu)
  if [[ $how == probe ]]; then
    first=$("$BIN/first_frame_probe" "${meter[@]}" "$@" 2>/dev/null | awk '/^first_frame_ms/ {print $2}') || true
  else
    "${meter[@]}" "$@" >/dev/null 2>&1 || true
  fi
  x1=$(xcpu)
  read -r u s m < <(head -1 "$WORK/t")
  local steady
  steady=$(awk '/^steady/ {print $2}' "$WORK/t")
  awk -v u="$u" -v s="$s" -v m="$m" -v l="$length" -v xd=$((x1 - x0)) -v hz="$HZ" -v f="${first:--}" \
    -v st="${steady:--}" \
    'BEGIN { printf "%.3f %.3f %.1f %s %s\n", 100 * (u + s) / l, 100 * (u + s + xd / hz) / l, m / 1000, f, st }' \
    >>"$WORK/$name"
}

for _ in $(seq "$RUNS"); do
  # The same start tick for both, so both draw the same animation.
  measure headless "$SECS" virtual "$BIN/zorbel" --headless --screen 1920x1080 --timer-resolution 10 --start-ticks 1234 \
    --windows-dir "$WORK/windows" --for $((SECS * 1000)) /s
  measure paced "$SECS" stop "$BIN/zorbel" --headless --screen 1920x1080 --timer-resolution 10 \
    --start-ticks 1234 --windows-dir "$WORK/windows" /s
  measure window "$SECS" probe "$BIN/zorbel" --window --timer-resolution 10 --start-ticks 1234 \
    --windows-dir "$WORK/windows" --for $((SECS * 1000)) /s
  measure root "$SECS" stop "$BIN/zorbel" --timer-resolution 10 --start-ticks 1234 \
    --windows-dir "$WORK/windows" -root
  for p in "${PEERS[@]}"; do
    measure "$p" "$SECS" stop "$PEER_DIR/$p" -root
  done
  for probe in "100" "50" "50 --write"; do
    name=wake${probe// --write/write}
    # shellcheck disable=SC2086 # the probe's arguments split on purpose
    "$BIN/wake_probe" "$SECS" $probe | awk '/^cpu_share/ {sub("%", "", $2); print $2, "-", "-", "-", "-"}' >>"$WORK/$name"
  done
done

# median NAME COLUMN
median() {
  cut -d' ' -f"$2" "$WORK/$1" | sort -g | awk '{v[NR] = $1} END {print (NR ? v[int((NR + 1) / 2)] : "-")}'
}

cols=(headless paced window root wake100 wake50 wake50write "${PEERS[@]}")
printf '| What | Headless | Headless, paced | In a window | -root | Waking alone, 100 Hz | Waking alone, 50 Hz | Waking and writing, 50 Hz | %s |\n' "$(IFS='|'; echo "${PEERS[*]}" | sed 's/|/ | /g')"
printf '|---|---|---|---|---|---|---|---|%s\n' "$(printf -- '---|%.0s' "${PEERS[@]}")"
row() {
  local label=$1 col=$2 unit=$3
  local line="| $label"
  for c in "${cols[@]}"; do
    local v
    v=$(median "$c" "$col")
    [[ ($c == headless || $c == paced || $c == wake*) && $col == 2 ]] && v=-
    [[ $v == - ]] && line+=" | -" || line+=" | $v$unit"
  done
  echo "$line |"
}
row "CPU share" 1 "%"
row "CPU share after the start (2 s on)" 5 "%"
row "CPU share with the X server" 2 "%"
row "peak memory" 3 " MB"
row "launch to first frame" 4 " ms"
echo
hl=$(median headless 1)
paced=$(median paced 1)
win=$(median window 1)
root=$(median root 1)
lightest=$(for p in "${PEERS[@]}"; do median "$p" 1; done | sort -g | head -1)
wins=$(median window 5)
paceds=$(median paced 5)
lightests=$(for p in "${PEERS[@]}"; do median "$p" 5; done | sort -g | head -1)
awk -v h="$hl" -v q="$paced" -v w="$win" -v r="$root" -v p="$lightest" -v n="$RUNS" -v s="$SECS" 'BEGIN {
  printf "window/headless CPU %.2fx (goal at most 1.5x); window/paced headless %.2fx; window/lightest peer %.2fx (goal at most 0.5x); -root/lightest peer %.2fx; medians of %d runs of %d s\n",
    (h > 0 ? w / h : 0), (q > 0 ? w / q : 0), (p > 0 ? w / p : 0), (p > 0 ? r / p : 0), n, s }'
floor=$(median wake50write 1)
awk -v h="$hl" -v f="$floor" -v w="$win" 'BEGIN {
  printf "floor: headless + waking and writing at 50 Hz = %.3f%% = %.2fx headless; the window is %.2fx that floor\n",
    h + f, (h > 0 ? (h + f) / h : 0), (h + f > 0 ? w / (h + f) : 0) }'
awk -v w="$wins" -v q="$paceds" -v p="$lightests" 'BEGIN {
  printf "after the start (2 s on): window/paced headless %.2fx; window/lightest peer %.2fx\n",
    (q > 0 ? w / q : 0), (p > 0 ? w / p : 0) }'
# Run by run: round i's window against round i's headless run and the
# lightest of round i's peers (the i-th line of each file).
paste -d' ' "$WORK/window" "$WORK/headless" "${PEERS[@]/#/$WORK/}" | awk -v np=${#PEERS[@]} '
  { w = $1; h = $6; p = 0
    for (k = 0; k < np; ++k) { v = $(11 + 5 * k); if (p == 0 || v < p) p = v }
    ph[NR] = (h > 0 ? w / h : 0); pp[NR] = (p > 0 ? w / p : 0)
    line = line sprintf(" %.2fx/%.2fx", ph[NR], pp[NR]) }
  END { printf "run by run, window/headless and window/lightest peer of the same round:%s\n", line }'
