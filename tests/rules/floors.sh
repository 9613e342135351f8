#!/usr/bin/env bash
# The floor check of scripts/check-rules: on the fixture tree (its floors and allowances in its own
# architecture.md) it names exactly the offences the fixture holds, one line each, and nothing for the
# cases that keep the floors (a downward include, a quoted name the compiler finds next to the file,
# a forward declaration of a lower floor's class or one inside a class, an allowed declaration); and
# it accepts the game's own tree.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
source tests/rules/expect-offences.sh
status=0
tree=tests/fixtures/floors

out=$(scripts/check-rules --floors $tree $tree/architecture.md 2>&1)
code=$?
expected=(
  # an include that runs up a floor
  "$tree/framework/Clock.h:3: framework/ (floor 1) must not include play/Ball.h (play/ is floor 3)"
  # the same through an angle-bracket include
  "$tree/framework/Angle.h:2: framework/ (floor 1) must not include play/Ball.h, written <play/Ball.h> (play/ is floor 3)"
  # the same through a relative include
  "$tree/framework/Relative.h:2: framework/ (floor 1) must not include play/Ball.h, written \"../play/Ball.h\" (play/ is floor 3)"
  # a folder the architecture does not list
  "$tree/gadgets/: a folder that $tree/architecture.md does not list among the floors"
  # a forward declaration of a higher floor's class, not allowed
  "$tree/levels/Route.h:5: levels/ (floor 2) declares Ball, a class of play/ (floor 3)"
  # an allowance without its reason
  "$tree/architecture.md:13: the allowance of Ball in levels/Bare.h gives no reason"
  # an allowance that no longer matches a declaration
  "$tree/architecture.md:12: levels/Gone.h no longer declares Ball of a higher floor: drop the allowance"
)
expect_offences $code "$out" "${expected[@]}" || status=1

if ! out=$(scripts/check-rules --floors src 2>&1); then
  printf 'FAIL: the game tree does not hold its floors:\n%s\n' "$out" >&2
  status=1
fi

[ $status -eq 0 ] && echo "floors: the check names each of the fixture's offences and accepts the game"
exit $status
