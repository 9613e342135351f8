#!/usr/bin/env bash
# The level recipes in tools/levels write the modes' templates, catalogues and level files. Run
# afresh into a copy of the assets, they must give back what is committed: a hand edit to a file a
# recipe writes would be lost at its next run, so it belongs in the recipe (or the recipe must leave
# the file alone).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools"
cp -r "$root/tools/levels" "$work/tools/levels"
cp -r "$root/assets" "$work/assets"
status=0
for recipe in "$work"/tools/levels/make_*.py; do
  if ! out=$(cd "$work" && python3 "$recipe" 2>&1); then
    printf 'FAIL: %s failed:\n%s\n' "$(basename "$recipe")" "$out" >&2
    status=1
  fi
done
if ! changed=$(diff -rq "$root/assets" "$work/assets"); then
  printf 'FAIL: the recipes do not give back the committed assets:\n%s\n' "$changed" >&2
  status=1
fi
exit $status
