#!/usr/bin/env bash
# tick_lines.sh [BIN] [TICK]: the data lines (64 bytes) and pages (4 KB)
# that one steady tick touches, by cause. After a sleep every one of them
# comes from memory, so these counts are what a cold tick pays for beyond
# its instructions.
#
# It runs the benches' two-crawler saver at 1920x1080 (bin/crawler_bench's
# back-to-back tick) under valgrind's lackey and takes tick TICK (default
# 150, well past the start) from one start of AnimateCrawlers to the next.
# Each line is counted once, for the function that touched it first:
#   pixels    lines first touched by the row copies and the 4-bit rows:
#             the screen rows under the moves, the work surfaces, the kept
#             backgrounds and the DIBs' bits, which the module's passes fix
#   the rest  the platform's own (and the module's records): the stack,
#             object and handle tables, DCs, regions, colour tables, the
#             damage list, listed by the function that first touched them
#             and by the page they lie in
# Needs valgrind; BIN is a build's bin folder (default build/bin).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="$(cd "${1:-$ROOT/build/bin}" && pwd)"
TICK="${2:-150}"
command -v valgrind >/dev/null || { echo "tick_lines.sh: needs valgrind" >&2; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
syms() { nm --defined-only -n -C "$1" | awk '$2 ~ /^[tTwW]$/ {a = $1; $1 = ""; $2 = ""; print a, substr($0, 3)}'; }
syms "$BIN/libwin16.so" > "$WORK/libwin16.so.syms"
syms "$BIN/crawler_bench" > "$WORK/exe.syms"
LIBC="$(ldd "$BIN/crawler_bench" | awk '/libc\.so/ {print $3}')"
nm -D --defined-only -n "$LIBC" | awk '$2 ~ /^[tTiIwW]$/ {print $1, $3}' > "$WORK/libc.so.6.syms"
# The loader reports where each library lands (LD_DEBUG=files, on stderr);
# valgrind loads a position-independent program at 0x108000. lackey's
# trace goes to fd 9; only the ticks around TICK are kept (about 20 MB).
ENTRY=$(printf "0x%x" $((0x108000 + 0x$(awk '$2 == "AnimateCrawlers()" {print $1}' "$WORK/exe.syms"))))
LD_DEBUG=files valgrind --tool=lackey --trace-mem=yes --log-fd=9 \
  "$BIN/crawler_bench" --benchmark_filter='SteadyTickAfterSleep/1920/1080/0' \
  9> >(awk -v pat="I  $(printf %08x "$ENTRY")," -v first="$TICK" '
         index($0, pat) == 1 { tick++ }
         tick > first && tick <= first + 2 { print }' > "$WORK/trace") 2>"$WORK/loader" >/dev/null
sleep 1  # the filter's last writes
python3 - "$WORK" "$ENTRY" <<'PY'
import bisect, collections, re, sys
work, entry = sys.argv[1], int(sys.argv[2], 16)
loader = open(f"{work}/loader").read()
objs = []
def load(path, base, size):
    syms = []
    for l in open(path):
        a, n = l.rstrip("\n").split(" ", 1)
        syms.append((int(a, 16), n))
    syms.sort()
    objs.append((base, base + size, [a for a, _ in syms], [n for _, n in syms]))
for lib in ("libwin16.so", "libc.so.6"):
    m = re.findall(r"file=\S*" + re.escape(lib) + r" \[0\];  generating link map\n"
                   r"\s*\d+:\s*dynamic: \S+\s+base: (0x[0-9a-f]+)\s+size: (0x[0-9a-f]+)", loader)
    load(f"{work}/{lib}.syms", int(m[-1][0], 16), int(m[-1][1], 16))
load(f"{work}/exe.syms", 0x108000, 0x200000)
names = {}
def name(addr):
    if addr not in names:
        names[addr] = "?"
        for base, end, starts, syms in objs:
            if base <= addr < end:
                i = bisect.bisect_right(starts, addr - base) - 1
                n = syms[i].replace("(anonymous namespace)::", "").replace(".localalias", "")
                names[addr] = re.sub(r"^(void|int|bool) ", "", re.sub(r"\(.*", "", n))
    return names[addr]
first, written, tick, at = {}, set(), 0, 0
for line in open(f"{work}/trace"):
    if line[0] == "I":
        at = int(line[3:line.index(",")], 16)
        if at == entry:
            tick += 1
        continue
    if tick != 1 or line[0] != " ":
        continue
    comma = line.index(",")
    addr, size = int(line[3:comma], 16), int(line[comma + 1:])
    for ln in range(addr >> 6, ((addr + size - 1) >> 6) + 1):
        first.setdefault(ln, name(at))
        if line[1] in "SM":
            written.add(ln)
pages = lambda ls: len({l >> 6 for l in ls})
# The row copies touch only pixels; the 4-bit rows touch their DIB's bits
# and a colour table of two lines, so theirs count as pixels where they lie
# in a run of at least 8 lines touched side by side.
run, prev, length = {}, None, 0
for l in sorted(first):
    length = length + 1 if prev == l - 1 else 1
    run[l] = length
    prev = l
for l in sorted(first, reverse=True):
    if l + 1 in run:
        run[l] = run[l + 1]
copier = lambda f: any(k in f for k in ("CopyAvx2", "CopyVector"))
decoder = lambda f: any(k in f for k in ("Shuffled", "Combine4"))
pixel = lambda l: copier(first[l]) or (decoder(first[l]) and run[l] >= 8)
pix = [l for l in first if pixel(l)]
rest = [l for l in first if not pixel(l)]
print(f"one tick: {len(first)} data lines ({len(written)} written) in {pages(first)} pages")
print(f"  pixels:   {len(pix)} lines in {pages(pix)} pages")
print(f"  the rest: {len(rest)} lines in {pages(rest)} pages")
print("the rest by the function that touched it first (lines, pages):")
by = collections.defaultdict(list)
for l in rest:
    by[first[l]].append(l)
for f, ls in sorted(by.items(), key=lambda kv: -len(kv[1])):
    print(f"  {len(ls):4d} {pages(ls):3d}  {f}")
print("the rest by page (lines: first touchers):")
pg = collections.defaultdict(collections.Counter)
for l in rest:
    pg[l >> 6][first[l]] += 1
for p in sorted(pg):
    c = pg[p]
    print(f"  {p << 12:#014x} {sum(c.values()):3d}: " + ", ".join(f"{n} {k}" for n, k in c.most_common(5)))
PY
