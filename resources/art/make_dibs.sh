#!/usr/bin/env bash
# Builds the crawler's drawing program and writes the 24 bitmaps into
# resources/dib. Give a path to also get a scaled preview PNG:
#   resources/art/make_dibs.sh [preview.png]
set -euo pipefail
ART="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="$ART/../dib"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
g++ -std=c++20 -O2 -Wall -Wextra -o "$WORK/draw_crawlers" "$ART/draw_crawlers.cpp" -lpng -lm
"$WORK/draw_crawlers" "$OUT" "$@"
