#!/usr/bin/env bash
# Runs scripts/run-tests (the first argument) on CTest trees made here, one per case, and checks its verdict.
set -uo pipefail
run_tests=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/run-tests-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# A test program's output: Google Test's report that its tests passed, then what the case adds.
passed_report='[==========] 1 test from 1 test suite ran. (5 ms total)
[  PASSED  ] 1 test.'
tracer_crash='Tracer caught signal 11: addr=0x7f3a2c001000 pc=0x55d2c3a1b2c4 sp=0x7f3a1bffed10
==4242==LeakSanitizer has encountered a fatal error.
==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)'

# make_case <name> <listed names> then "<test name>|<exit code>|<output>" for each test. A test whose exit code
# is "flaky" fails on its first run and passes on any later one.
make_case() {
  local dir="$work/$1" listed=$2
  shift 2
  mkdir -p "$dir/build"
  printf '%s\n' "# tests whose tracer crash is known" $listed >"$dir/known.txt"
  local n=0
  for spec in "$@"; do
    n=$((n + 1))
    local name=${spec%%|*} rest=${spec#*|}
    local code=${rest%%|*} output=${rest#*|}
    printf '%s\n' "$output" >"$dir/output$n.txt"
    if [ "$code" = flaky ]; then
      printf '#!/bin/sh\ncat "%s"\nif [ -e "%s" ]; then exit 0; fi\ntouch "%s"\nexit 1\n' \
        "$dir/output$n.txt" "$dir/ran$n" "$dir/ran$n" >"$dir/test$n.sh"
    else
      printf '#!/bin/sh\ncat "%s" >&2\nexit %s\n' "$dir/output$n.txt" "$code" >"$dir/test$n.sh"
    fi
    printf 'add_test([=[%s]=] "/bin/sh" "%s")\n' "$name" "$dir/test$n.sh" >>"$dir/build/CTestTestfile.cmake"
  done
}

# expect <case> <exit code wanted> [text the output must hold]
expect() {
  local dir="$work/$1" wanted=$2 text=${3:-}
  local output code
  output=$(KNOWN_TRACER_CRASH_LIST="$dir/known.txt" "$run_tests" "$dir/build" 2 2>&1)
  code=$?
  if [ "$code" -ne "$wanted" ]; then
    echo "FAIL $1: exit $code, wanted $wanted"
    echo "$output" | tail -n 40
    failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -Fq -- "$text" <<<"$output"; then
    echo "FAIL $1: the output lacks \"$text\""
    echo "$output" | tail -n 40
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

make_case all-pass "" "A.One|0|$passed_report" "A.Two|0|$passed_report"
expect all-pass 0

make_case one-fails "" "A.One|0|$passed_report" "A.Two|1|[  FAILED  ] A.Two"
expect one-fails 1 "== FAILED: A.Two"

make_case flaky "" "A.One|0|$passed_report" "A.Flaky|flaky|[  FAILED  ] A.Flaky"
expect flaky 1 "== FAILED: A.Flaky"

make_case listed-crash "A.Crash" "A.One|0|$passed_report" "A.Crash|1|$passed_report
$tracer_crash"
expect listed-crash 0 "A.Crash"

make_case unlisted-crash "A.Other" "A.Crash|1|$passed_report
$tracer_crash"
expect unlisted-crash 1 "== FAILED: A.Crash"

make_case crash-after-a-failed-test "A.Crash" "A.Crash|1|[  FAILED  ] 1 test, listed below:
$tracer_crash"
expect crash-after-a-failed-test 1 "== FAILED: A.Crash"

make_case crash-with-a-leak-report "A.Crash" "A.Crash|1|$passed_report
==4242==ERROR: LeakSanitizer: detected memory leaks
$tracer_crash"
expect crash-with-a-leak-report 1 "== FAILED: A.Crash"

make_case other-signal "A.Crash" "A.Crash|1|$passed_report
${tracer_crash/signal 11/signal 7}"
expect other-signal 1 "== FAILED: A.Crash"

make_case stray-line "A.Crash" "A.Crash|1|$passed_report
a stray line
$tracer_crash"
expect stray-line 1 "== FAILED: A.Crash"

make_case no-tests ""
expect no-tests 1

[ "$failures" -eq 0 ] && echo "all cases passed" || echo "$failures case(s) failed"
exit $((failures > 0))
