#!/usr/bin/env bash
# What CI does with a mode the generator offers: generates a few levels of each shipped tier, puts
# only them in the mode's level catalogue in a copy of the assets, validates them with the game's
# level validator, lets the automatic play-tester play them and the blind inputs (inputs that take
# no aim) the first of them, drawing nothing; then the game program plays the kept run of the
# first generated easy level (tests/fixtures/generated/GAME_MODE-easy.input, found by the search of
# the mode test SEARCH names, a test_game_modes filter, or - for a mode that keeps none) to its
# finish. It fails when the generator refuses a level or fails, when a level does not validate, when
# one fails in play, when blind inputs complete one, or when the kept run does not finish the first.
#   usage: ci-playtest.sh BUILD_DIR GENERATOR_MODE GAME_MODE LEVEL_FOLDER COUNT SEARCH
#   e.g.   ci-playtest.sh build Compass Gravity gravity 2 'GravityScriptTest.*'
set -euo pipefail
if [ $# -ne 6 ]; then
  echo "usage: $0 BUILD_DIR GENERATOR_MODE GAME_MODE LEVEL_FOLDER COUNT SEARCH" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
generator_mode=$2
game_mode=$3
folder=$4
count=$5
search=$6
root=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/assets" "$work/assets"
template="$work/assets/templates/modes/$folder-mode.json"
[ -f "$template" ] || { echo "ci-playtest: no mode template $template" >&2; exit 1; }

# The generator reads the shipped levels from the source tree and writes the new ones apart.
(cd "$root" && "$build/prismhop-generator" "$generator_mode" --generate Easy:Hard --count "$count" \
  --out "$work/generated" > "$work/generator.log" 2>&1) || {
  grep -E "^refused|prismhop-generator:" "$work/generator.log" >&2 || tail -20 "$work/generator.log" >&2
  echo "ci-playtest: the generator failed for $generator_mode" >&2
  exit 1
}

# Only the generated levels, tier by tier, in the copy's level catalogue of the mode (the bonus tier
# keeps its shipped levels: the generator writes none).
python3 - "$template" "$work/generated" "$work/assets" "$folder" <<'PY'
import json, os, re, shutil, sys
template, generated, assets, folder = sys.argv[1:]
with open(template) as f:
    doc = json.load(f)
files = sorted(os.listdir(generated))
def tier(word):
    # Generated keys carry the mode's write mark of their tier, ending in the tier's number.
    picked = [f for f in files if word in f.lower()]
    picked.sort(key=lambda f: int(re.search(r"(\d+)\.json$", f).group(1)))
    out = []
    for f in picked:
        rel = "levels/%s/ci-generated/%s" % (folder, f)
        os.makedirs(os.path.join(assets, os.path.dirname(rel)), exist_ok=True)
        shutil.copy(os.path.join(generated, f), os.path.join(assets, rel))
        out.append({"asset": rel})
    return out
lists = {"easyLevels": tier("easy"), "medLevels": tier("med"), "hardLevels": tier("hard")}
if not all(lists.values()) or sum(map(len, lists.values())) != len(files):
    sys.exit("ci-playtest: the generated files %s are not each of one tier" % files)
for c in doc["components"]:
    if c.get("type") == "ModeLevelCatalog":
        c.update(lists)
with open(template, "w") as f:
    json.dump(doc, f, indent=2)
print("ci-playtest: %d easy, %d medium, %d hard generated levels" %
      tuple(len(lists[k]) for k in ("easyLevels", "medLevels", "hardLevels")))
PY

PRISMHOP_ASSETS="$work/assets" "$build/prismhop-validate" "$game_mode" > "$work/validate.log" 2>&1 || {
  cat "$work/validate.log" >&2
  echo "ci-playtest: the generated $generator_mode levels do not validate" >&2
  exit 1
}
mkdir -p "$work/data"
PRISMHOP_ASSETS="$work/assets" PRISMHOP_DATA_DIR="$work/data" \
  "$build/prismhop" --headless --no-draw --autotest "$game_mode" --autotest-levels "$count"

# The generated levels come first, tier by tier, in the copy's count across the tiers: the blind
# inputs play the first (each blind run costs seconds).
PRISMHOP_ASSETS="$work/assets" PRISMHOP_DATA_DIR="$work/data" \
  "$build/prismhop" --headless --no-draw --blind-check "$game_mode" --level 0 > "$work/blind.log" 2>&1 || {
  cat "$work/blind.log" >&2
  echo "ci-playtest: blind inputs complete a generated $generator_mode level" >&2
  exit 1
}
grep -E "^blind check" "$work/blind.log"

# A kept run, found by the mode tests' own search, must finish the first generated easy level when
# the game program plays it (the generator draws the same levels each time). With
# PRISMHOP_GENERATED_RETIME=1 the search looks for a new run first and writes it over the kept one
# (its test then plays the shipped level's kept run, so its own exit status says nothing here).
kept="$root/tests/fixtures/generated/$game_mode-easy.input"
if [ "$search" = "-" ]; then
  echo "ci-playtest: $generator_mode keeps no finishing run of a generated level"
  exit 0
fi
if [ -n "${PRISMHOP_GENERATED_RETIME:-}" ]; then
  mkdir -p "$work/search"
  (cd "$work/search" && PRISMHOP_ASSETS="$work/assets" PRISMHOP_DATA_DIR="$work/search-data" \
    PRISMHOP_MODES_RETIME=1 PRISMHOP_MODES_RETIME_TIER=easy PRISMHOP_MODES_RETIME_LEVEL=0 \
    "$build/test_game_modes" --gtest_filter="$search" > "$work/search.log" 2>&1) || true
  written=$(find "$work/search" -name '*-easy.input' | head -1)
  if [ -z "$written" ]; then
    tail -20 "$work/search.log" >&2
    echo "ci-playtest: the search found no run that finishes the first generated $generator_mode level" >&2
    exit 1
  fi
  mkdir -p "$(dirname "$kept")"
  { echo "# The first easy level the generator draws for $generator_mode (tools/generator/ci-playtest.sh)."
    grep -v '^#' "$written"; } > "$kept"
fi
[ -f "$kept" ] || { echo "ci-playtest: no kept run $kept (PRISMHOP_GENERATED_RETIME=1 finds one)" >&2; exit 1; }
# As the kept runs are replayed: 15 s past the script's last action.
last=$(grep -oE '^[0-9]+f ' "$kept" | tail -1 | tr -d 'f ')
PRISMHOP_ASSETS="$work/assets" PRISMHOP_DATA_DIR="$work/replay-data" \
  "$build/prismhop" --headless --no-draw --seed 2024 --mode "$game_mode" --tier easy --level 0 \
  --input "$kept" --frames $((last + 900)) --exit-code > "$work/replay.log" 2>&1 || true
grep -E "^result: completed" "$work/replay.log" || {
  grep -E "^result:" "$work/replay.log" >&2
  echo "ci-playtest: $kept does not finish the first generated $generator_mode level" >&2
  exit 1
}
