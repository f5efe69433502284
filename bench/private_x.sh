# private_x.sh, sourced by the bench scripts: start_private_x SCREEN starts
# a private Xvfb (SCREEN is WIDTHxHEIGHTxDEPTH, no window manager) on a
# display number no other server holds, and makes a work folder $WORK with
# windows/ and a lock folder of the run's own in run/ (a saver already
# running elsewhere on the machine, a test or another checkout, would make
# the measured one a second copy, which ends at once). Exports DISPLAY and
# XDG_RUNTIME_DIR, sets XPID; the server and the folder go when the script
# exits.
start_private_x() {
  WORK="$(mktemp -d)"
  XPID=""
  trap '[[ -n "$XPID" ]] && kill "$XPID" 2>/dev/null; rm -rf "$WORK"' EXIT
  local d=90
  while [[ -e /tmp/.X11-unix/X$d || -e /tmp/.X$d-lock ]]; do d=$((d + 1)); done
  # -noreset: as on a desktop, the server does not reset when its last
  # client goes; each measured program is the only client here, and every
  # reset (which runs the keymap compiler again) would be counted as the
  # X server's share of that program. What a peer leaves on the root
  # stays there; Zorbel clears its screen first (Clear's default), so it
  # draws the same whatever the root shows.
  Xvfb ":$d" -screen 0 "$1" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$d ]] && break; sleep 0.05; done
  export DISPLAY=":$d"
  mkdir -p "$WORK/windows"
  mkdir -m 700 "$WORK/run"
  export XDG_RUNTIME_DIR="$WORK/run"
}
