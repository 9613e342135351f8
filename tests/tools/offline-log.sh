#!/usr/bin/env bash
# A quiet terminal offline: the game left on its home screen for 15 minutes of game time with no
# network and its backend unreachable says each thing once: a state is logged when it changes, not at
# every check. Fails naming every line that comes more than once.
#   usage: offline-log.sh BUILD_DIR [FRAMES]
set -uo pipefail
build=$(cd "$1" && pwd)
frames=${2:-54000} # 15 minutes at 60 frames a second
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
# Port 9 of this machine refuses at once: the backend cannot be reached.
PRISMHOP_DATA_DIR="$work/data" PRISMHOP_OFFLINE=1 PRISMHOP_BACKEND_URL=http://127.0.0.1:9 \
  "$build/prismhop" --headless --no-draw --frames "$frames" > "$work/log" 2>&1
code=$?
if [ "$code" -ne 0 ]; then
  printf 'FAIL: the game exited %s\n' "$code" >&2
  tail -20 "$work/log" >&2
  exit 1
fi
# Numbers (times, counts, ids) differ between repeats of one message; they are read as one.
repeated=$(sed -E 's/[0-9]+/N/g' "$work/log" | sort | uniq -c |
  awk '$1 > 1' | sort -rn)
if [ -n "$repeated" ]; then
  printf 'FAIL: lines said more than once in %s frames offline (count, line):\n%s\n' "$frames" "$repeated" >&2
  exit 1
fi
echo "offline-log: $(wc -l < "$work/log") lines in $frames frames offline, nothing said twice"
