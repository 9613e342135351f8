# Sourced by the rule tests. expect_offences CODE OUT LINE...: a rule's check, run on its fixture
# tree, exited with CODE and said OUT; it must fail and name exactly the LINEs (each indented by two
# spaces in OUT): a line missing is a case the check misses, a line more one it flags wrongly.
expect_offences() {
  local code=$1 out=$2
  shift 2
  if [ "$code" -eq 0 ]; then
    printf 'FAIL: the fixture passed the check, which said:\n%s\n' "$out" >&2
    return 1
  fi
  if ! diff <(printf '  %s\n' "$@" | sort) <(grep '^  ' <<<"$out" | sort) >&2; then
    printf 'FAIL: the check named other offences than the fixture holds (< missed, > flagged wrongly); it said:\n%s\n' "$out" >&2
    return 1
  fi
}
