#!/usr/bin/env bash
# Runs every test: installs what is missing, checks that includes follow
# the layers, builds, checks what the module imports, runs ctest; runs the
# bitmap-file and dialog-template fuzz targets in a clang build for a
# bounded number of inputs;
# then a build with AddressSanitizer and UndefinedBehaviorSanitizer runs the
# same tests again.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/deps.sh"
JOBS="$(nproc)"

echo "== layer check"
"$ROOT/scripts/check-layers.sh"

echo "== build"
"$ROOT/scripts/build.sh" "$ROOT/build" -DZORBEL_TESTS=ON -DZORBEL_BENCH=ON -DZORBEL_SANITIZE=OFF
echo "== import check"
"$ROOT/scripts/check-imports.sh" "$ROOT/build/bin"
echo "== tests"
ctest --test-dir "$ROOT/build" -j"$JOBS" --output-on-failure

echo "== fuzz build (clang, libFuzzer)"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORBEL_FUZZ=ON -DZORBEL_TESTS=OFF -DZORBEL_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-fuzz" -j"$JOBS" --target dibfile_fuzz dlgtemplate_fuzz
echo "== fuzz runs"
ctest --test-dir "$ROOT/build-fuzz" --output-on-failure

echo "== sanitizer build"
"$ROOT/scripts/build.sh" "$ROOT/build-asan" -DZORBEL_SANITIZE=ON -DZORBEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
"$ROOT/scripts/check-imports.sh" "$ROOT/build-asan/bin" --sanitize
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$ROOT/build-asan" -j"$JOBS" --output-on-failure
