#!/usr/bin/env bash
# check-layers.sh: fails when an #include runs against the layers.
#
# Inside the platform: kernel <- gdi <- user <- (display <- start), driver;
# parts/ (the table of the platform's parts) sits on top of kernel, gdi and
# user inside libwin16.
# A part includes its own headers and those of the parts below it. The
# parts outside libwin16 (display, start, driver) reach kernel, gdi and
# user only through the system interface: kernel/core.h, gdi/device.h,
# user/system.h (and kernel/ansi.h, which is inline code only, and
# kernel/printable.h, the escaping of outside text for messages). The
# module (host, sprite, saver) and the About library include only win16.h
# from the platform. Tests and tools are not checked.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

INTERFACE="kernel/core.h gdi/device.h user/system.h kernel/ansi.h kernel/printable.h"

# What each part may include: parts by name, single headers by path.
allowed_for() {
  case "$1" in
    include) echo "include" ;;
    kernel)  echo "include kernel" ;;
    gdi)     echo "include kernel gdi" ;;
    user)    echo "include kernel gdi user" ;;
    parts)   echo "include kernel gdi user" ;;
    display) echo "include display $INTERFACE" ;;
    start)   echo "include display start $INTERFACE" ;;
    driver)  echo "include start driver $INTERFACE" ;;
    module)  echo "include/win16.h module" ;;
  esac
}

# The part a source path belongs to (paths relative to the root).
part_of() {
  case "$1" in
    platform/include/*) echo include ;;
    platform/*/*) local p="${1#platform/}"; echo "${p%%/*}" ;;
    host/*|sprite/*|saver/*|about/*) echo module ;;
    *) echo other ;;
  esac
}

# Where a quoted include of `file` resolves: beside the file first, then
# the include folders of the build (platform/include, platform, the root).
resolve() {
  local file="$1" name="$2" dir cand
  dir="$(dirname "$file")"
  for cand in "$dir/$name" "platform/include/$name" "platform/$name" "$name"; do
    if [[ -f "$cand" ]]; then
      realpath -m --relative-to="$ROOT" "$cand"
      return
    fi
  done
  echo "?$name"
}

failures=0
while IFS= read -r file; do
  from="$(part_of "$file")"
  [[ "$from" == other ]] && continue
  allowed=" $(allowed_for "$from") "
  while IFS=: read -r line name; do
    target="$(resolve "$file" "$name")"
    if [[ "$target" == \?* ]]; then
      echo "$file:$line: includes \"$name\", which is not in the tree" >&2
      failures=$((failures + 1))
      continue
    fi
    to="$(part_of "$target")"
    inner="${target#platform/}"
    if [[ "$to" == "$from" || "$allowed" == *" $to "* || "$allowed" == *" $inner "* ||
          "$allowed" == *" $target "* ]]; then
      continue
    fi
    case "$from" in
      module) why="module code includes only win16.h from the platform" ;;
      display|start|driver)
        if [[ "$to" == kernel || "$to" == gdi || "$to" == user ]]; then
          why="$from reaches libwin16 only through the system interface ($INTERFACE)"
        else
          why="$from may not include $to"
        fi ;;
      *) why="$from may not include $to (an include upward)" ;;
    esac
    echo "$file:$line: includes \"$name\": $why" >&2
    failures=$((failures + 1))
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(git ls-files --cached --others --exclude-standard -- platform host sprite saver about |
         grep -E '\.(h|cpp)$')

if ((failures > 0)); then
  echo "layer check: $failures include(s) against the layers" >&2
  exit 1
fi
echo "layer check: every include runs downward"
