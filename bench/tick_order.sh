#!/usr/bin/env bash
# tick_order.sh [BIN]: writes cmake/tick-order.txt again, the functions of
# libwin16.so and zorbel.scr in the order one steady tick first runs them
# (see cmake/tick_order.cmake). It runs a short headless session at
# 1920x1080 under valgrind's lackey, takes one tick's instructions (from one
# start of AnimateCrawlers to the next) and names the function of each.
# Needs valgrind; BIN is a build's bin folder (default build/bin).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="$(cd "${1:-$ROOT/build/bin}" && pwd)"
command -v valgrind >/dev/null || { echo "tick_order.sh: needs valgrind" >&2; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/win"
for lib in libwin16.so zorbel.scr; do
  nm --defined-only -n "$BIN/$lib" | awk '$2 ~ /^[tTwW]$/ {print $1, $3}' > "$WORK/$lib.syms"
done
# The loader reports where each object lands (LD_DEBUG=files, on stderr);
# lackey's trace goes to fd 9.
LD_DEBUG=files valgrind --tool=lackey --trace-mem=yes --log-fd=9 \
  "$BIN/zorbel" --headless --screen 1920x1080 --start-ticks 1234 --timer-resolution 10 \
  --for 1000 --windows-dir "$WORK/win" /s 9>"$WORK/trace" 2>"$WORK/loader" >/dev/null
python3 - "$WORK" "$ROOT/cmake/tick-order.txt" <<'PY'
import bisect, re, sys
work, out = sys.argv[1], sys.argv[2]
loader = open(f"{work}/loader").read()
objs = []  # (base, end, symbol offsets, names)
for lib in ("libwin16.so", "zorbel.scr"):
    m = re.search(r"file=\S*" + re.escape(lib) + r" \[0\];  generating link map\n"
                  r"\s*\d+:\s*dynamic: \S+\s+base: (0x[0-9a-f]+)\s+size: (0x[0-9a-f]+)", loader)
    base, size = int(m.group(1), 16), int(m.group(2), 16)
    syms = [l.split() for l in open(f"{work}/{lib}.syms")]
    objs.append((base, base + size, [int(a, 16) for a, _ in syms], [n for _, n in syms]))
base, _, starts, names = objs[1]
entry = base + starts[names.index("_Z15AnimateCrawlersv")]

order, seen, tick = [], set(), -1
want = 50  # well past the start: a steady tick
for line in open(f"{work}/trace"):
    if line[0] != "I":
        continue
    addr = int(line[3:line.index(",")], 16)
    if addr == entry:
        tick += 1
        if tick > want:
            break
    if tick != want:
        continue
    for base, end, starts, names in objs:
        if base <= addr < end:
            i = bisect.bisect_right(starts, addr - base) - 1
            # _init is the symbol before the PLT, whose stubs are not functions
            # An exported function called from inside has a local alias at
            # the same address; its section bears the function's own name.
            name = names[i].removesuffix(".localalias") if i >= 0 else "_init"
            if name != "_init" and name not in seen:
                seen.add(name)
                order.append(name)
with open(out, "w") as f:
    f.writelines(f".text.{n}\n" for n in order)
print(f"{len(order)} functions in {out}")
PY
