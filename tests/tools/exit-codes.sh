#!/usr/bin/env bash
# The level tools' answers: the generator fails when it refuses a level and names it, and the level
# rewrite fails on a file it would damage and writes nothing then; both succeed on sound work.
#   usage: exit-codes.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  printf 'FAIL: %s\n' "$1" >&2
  status=1
}
# expect CODE LOG COMMAND...: runs the command, its output into LOG, and checks its exit code.
expect() {
  local code=$1 log=$2
  shift 2
  "$@" > "$log" 2>&1
  local got=$?
  [ "$got" -eq "$code" ] || { fail "$* exited $got, not $code"; tail -5 "$log" >&2; }
}

# The generator, on a copy of the assets whose Classic allows no similarity at all: every level is a
# near-copy of a known one, so each is refused and named, and nothing is written.
mkdir -p "$work/strict"
cp -r "$root/assets" "$work/strict/assets"
python3 - "$work/strict/assets/scenes/generator.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    doc = json.load(f)
def walk(o):
    if isinstance(o, dict):
        if o.get("name") == "Classic" and "modeConfig" in o:
            o["modeConfig"]["startSimilarityScoreThreshold"] = -1
            o["modeConfig"]["endSimilarityScoreThreshold"] = -1
        for v in o.values():
            walk(v)
    elif isinstance(o, list):
        for v in o:
            walk(v)
walk(doc)
with open(path, "w") as f:
    json.dump(doc, f, indent=2)
PY
cd "$work/strict"
expect 1 "$work/strict.log" env PRISMHOP_ASSETS="$work/strict/assets" \
  "$build/prismhop-generator" Classic --generate Easy --count 2 --out "$work/strict/out"
grep -q "^refused gen-easy" "$work/strict.log" || fail "the generator did not name its refused levels"
[ -z "$(ls -A "$work/strict/out" 2>/dev/null)" ] || fail "the generator wrote refused levels"
# The same command on the real assets succeeds and writes both.
cd "$root"
expect 0 "$work/plain.log" "$build/prismhop-generator" Classic --generate Easy --count 2 --out "$work/plain"
[ "$(find "$work/plain" -name '*.json' | wc -l)" -eq 2 ] || fail "the generator did not write 2 levels"

# The rewrite: a file with a malformed entry is refused and nothing is written; a dry run writes
# nothing; a sound folder is rewritten.
mkdir -p "$work/levels"
placed='[{"name": "b", "pos": {"x": 0, "y": 9, "z": 0}}, {"name": "a", "pos": {"x": 0, "y": 1, "z": 0}}]'
echo "$placed" > "$work/levels/a.json"
echo '[{"name": "start"}, {"name": 7}, {"name": "end"}]' > "$work/levels/b.json"
expect 1 "$work/rewrite.log" "$build/prismhop-validate" --rewrite "$work/levels"
grep -q "^refused .*b.json" "$work/rewrite.log" || fail "the rewrite did not name the refused file"
[ "$(cat "$work/levels/a.json")" = "$placed" ] || fail "the refused rewrite wrote a.json"
rm "$work/levels/b.json"
expect 0 "$work/dry.log" "$build/prismhop-validate" --rewrite "$work/levels" --dry-run
grep -q "^would reorder .*a.json" "$work/dry.log" || fail "the dry run did not name the reordering"
[ "$(cat "$work/levels/a.json")" = "$placed" ] || fail "the dry run wrote a.json"
expect 0 "$work/real.log" "$build/prismhop-validate" --rewrite "$work/levels"
[ "$(cat "$work/levels/a.json")" != "$placed" ] || fail "the rewrite left a.json as it was"
exit $status
