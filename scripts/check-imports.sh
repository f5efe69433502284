#!/usr/bin/env bash
# check-imports.sh BIN_DIR [--sanitize]: fails when the module zorbel.scr
# or the About library mirabout.dll imports anything but the win16.h API (the C names that libwin16.so
# exports) and the C runtime (symbols of glibc, and the weak hooks of the C
# start files). With --sanitize, the sanitizers' own entry points are
# allowed too. A C++ name, a libstdc++ symbol or a name of the platform's
# system interface means the module reached past win16.h.
set -euo pipefail
BIN="${1:?usage: check-imports.sh BIN_DIR [--sanitize]}"
SANITIZE="${2:-}"
PLATFORM="$BIN/libwin16.so"

# The API: the names libwin16 exports that are not C++ names.
api="$(nm -D --defined-only "$PLATFORM" | awk '{print $3}' | grep -v '^_Z' | sort -u)"

failures=0
for MODULE in "$BIN/zorbel.scr" "$BIN/mirabout.dll"; do
while read -r name; do
  base="${name%%@*}"
  version=""
  [[ "$name" == *@* ]] && version="${name#*@}"
  if [[ -z "$version" ]] && grep -qxF "$base" <<<"$api"; then
    continue
  fi
  case "$base" in
    __cxa_finalize|__gmon_start__|_ITM_deregisterTMCloneTable|_ITM_registerTMCloneTable) continue ;;
  esac
  if [[ "$version" == GLIBC_* ]]; then
    continue
  fi
  if [[ "$SANITIZE" == --sanitize && "$base" =~ ^__(asan|ubsan|lsan|sanitizer)_ ]]; then
    continue
  fi
  echo "$MODULE imports $name: not a win16.h call nor the C runtime" >&2
  failures=$((failures + 1))
done < <(nm -D --undefined-only --with-symbol-versions "$MODULE" | awk '{print $2}')
done

if ((failures > 0)); then
  echo "import check: $failures import(s) outside the API" >&2
  exit 1
fi
echo "import check: zorbel.scr and mirabout.dll import only API names and the C runtime"
