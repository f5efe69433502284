#!/usr/bin/env bash
# Rebuilds resources/zorbel.ico from draw_icon.cpp.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$TMP/draw_icon" "$HERE/draw_icon.cpp"
"$TMP/draw_icon" "$HERE/../zorbel.ico"
