#!/usr/bin/env bash
# Rebuilds platform/gdi/stock_icons.inc from draw_stock_icons.cpp.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$TMP/draw_stock_icons" "$HERE/draw_stock_icons.cpp"
"$TMP/draw_stock_icons" "$HERE/../../platform/gdi/stock_icons.inc"
