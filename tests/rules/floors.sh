#!/usr/bin/env bash
# The floor check of scripts/check-rules: it rejects the fixture tree's one upward include, naming the
# file, the line and the rule, and accepts the game's own tree.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
status=0

out=$("$root/scripts/check-rules" --floors tests/fixtures/floors 2>&1)
code=$?
expected='tests/fixtures/floors/framework/Clock.h:3: framework/ (floor 1) must not include play/Ball.h (play/ is floor 9)'
if [ $code -eq 0 ]; then
  echo "FAIL: the upward include of the fixture passed the check" >&2
  status=1
fi
if ! grep -qxF "  $expected" <<<"$out"; then
  printf 'FAIL: the check did not name the upward include as\n  %s\nbut said:\n%s\n' "$expected" "$out" >&2
  status=1
fi
if [ "$(grep -c 'must not include' <<<"$out")" -ne 1 ]; then
  printf 'FAIL: the check named more than the one upward include:\n%s\n' "$out" >&2
  status=1
fi

if ! out=$("$root/scripts/check-rules" --floors src 2>&1); then
  printf 'FAIL: the game tree does not hold its floors:\n%s\n' "$out" >&2
  status=1
fi

[ $status -eq 0 ] && echo "floors: the check rejects the fixture and accepts the game"
exit $status
