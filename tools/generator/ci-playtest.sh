#!/usr/bin/env bash
# What CI does with a mode the generator offers: generates a few levels of each shipped tier, puts
# only them in the mode's level catalogue in a copy of the assets, validates them with the game's
# level validator, lets the automatic play-tester play them and the blind inputs (inputs that take
# no aim) the first of them, drawing nothing. It fails when the generator refuses a level or fails,
# when a level does not validate, when one fails in play, or when blind inputs complete one.
#   usage: ci-playtest.sh BUILD_DIR GENERATOR_MODE GAME_MODE LEVEL_FOLDER COUNT
#   e.g.   ci-playtest.sh build Compass Gravity gravity 2
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 BUILD_DIR GENERATOR_MODE GAME_MODE LEVEL_FOLDER COUNT" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
generator_mode=$2
game_mode=$3
folder=$4
count=$5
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
