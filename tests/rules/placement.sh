#!/usr/bin/env bash
# The placement check: on the fixture tree (its allowances in its own architecture.md) it names
# exactly the kinds and templates that nothing on the road places, and the allowances it refuses,
# and nothing for what a road scene, a template it reaches, a catalogue or the game's code places,
# for an allowed gallery, a base or an abstract kind; and it accepts the game.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
source tests/rules/expect-offences.sh
status=0
tree=tests/fixtures/placement

out=$(python3 scripts/placement.py $tree $tree/architecture.md 2>&1)
code=$?
expected=(
  # a kind that only a template off the road places
  "$tree/src/play/Parts.cpp: the component Ghost is placed by no scene or template on the road and added by no code of the game"
  # a newly registered kind that nothing places (a comment that adds it is no caller)
  "$tree/src/play/Parts.cpp: the component Newcomer is placed by no scene or template on the road and added by no code of the game"
  # a kind that only a developer tool's code adds
  "$tree/src/play/Parts.cpp: the component Wrench is placed by no scene or template on the road and added by no code of the game"
  # a template of an obstacle library that no catalogue names
  "$tree/assets/templates/hills/cliff.json: the obstacle-library template hills/cliff is reached by no scene, template or catalogue on the road"
  # an allowance whose reason is none of the five
  "$tree/architecture.md:7: the allowance of OddOne says \"later\", not one of \"test double\", \"developer tool\", \"gallery only\", \"not yet placed: <what places it>\", \"unplaced by design: <why>\""
  # an allowance for a kind that is placed
  "$tree/architecture.md:8: Lamp is placed or does not exist: drop the allowance"
)
expect_offences $code "$out" "${expected[@]}" || status=1

if ! out=$(python3 scripts/placement.py . docs/architecture.md 2>&1); then
  printf 'FAIL: the game places not all it registers and ships:\n%s\n' "$out" >&2
  status=1
fi

[ $status -eq 0 ] && echo "placement: the check names each of the fixture's unplaced cases and accepts the game"
exit $status
