#!/usr/bin/env bash
# The window's rooms stand on each other in one order: a unit includes units
# of its own room and of the rooms before it, never of a room after it, so no
# two rooms import each other.
#   RoomsTest.sh APP_SOURCE_DIR
set -euo pipefail
cd "$1"
order=(Platform Help Reports Drawing Layers Selection MainWindow Start)
declare -A rank=()
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
status=0
for room in */; do
  room=${room%/}
  case $room in tests | tools | icons | pictures | translations) continue ;; esac
  if [ -z "${rank[$room]:-}" ]; then
    echo "RoomsTest: the room $room is not in the order; add it" >&2
    status=1
    continue
  fi
  for file in "$room"/*.h "$room"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r used; do
      if [ -z "${rank[$used]:-}" ]; then
        echo "RoomsTest: $file includes from $used/, which is no room" >&2
        status=1
      elif [ "${rank[$used]}" -gt "${rank[$room]}" ]; then
        echo "RoomsTest: $file ($room) includes from $used/, a room above it" >&2
        status=1
      fi
    done < <(sed -n 's|^#include "\([A-Za-z]*\)/.*|\1|p' "$file" | sort -u)
  done
done
[ "$status" -eq 0 ] && echo "RoomsTest: ${#order[@]} rooms, each including only itself and the rooms below"
exit "$status"
