#!/usr/bin/env bash
# Generates a fresh tier of a mode's levels, puts them in place of the shipped ones in a copy of the
# assets, and lets the game's automatic play-tester play the mode: it fails when a generated level
# does not load or logs an error in play.
#   usage: playtest.sh BUILD_DIR GENERATOR_MODE GAME_MODE LEVEL_FOLDER TIER
#   e.g.   playtest.sh build Compass Gravity gravity Easy
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 BUILD_DIR GENERATOR_MODE GAME_MODE LEVEL_FOLDER TIER" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
generator_mode=$2
game_mode=$3
folder=$4
tier=$5
root=$(cd "$(dirname "$0")/../.." && pwd)
tier_dir=$(echo "$tier" | tr '[:upper:]' '[:lower:]')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/assets" "$work/assets"
shipped=("$work/assets/levels/$folder/$tier_dir"/*.json)
count=${#shipped[@]}

# The generator reads the shipped levels from the source tree and writes the new ones apart.
(cd "$root" && "$build/prismhop-generator" "$generator_mode" --generate "$tier" --count "$count" \
  --out "$work/generated" > "$work/generator.log" 2>&1) || {
  tail -20 "$work/generator.log" >&2
  echo "playtest: the generator failed for $generator_mode" >&2
  exit 1
}
mapfile -t generated < <(find "$work/generated" -name '*.json' | sort -V)
if [ "${#generated[@]}" -ne "$count" ]; then
  echo "playtest: the generator wrote ${#generated[@]} of $count levels" >&2
  exit 1
fi
for i in "${!shipped[@]}"; do
  cp "${generated[$i]}" "${shipped[$i]}"
done
echo "playtest: $count generated $tier levels of $generator_mode in place of $game_mode's"

mkdir -p "$work/data"
PRISMHOP_ASSETS="$work/assets" PRISMHOP_DATA_DIR="$work/data" \
  "$build/prismhop" --headless --no-draw --autotest "$game_mode"
