#!/usr/bin/env bash
# The test command's summary, on two small ctest projects of its own: a failing and a skipped
# test are named, a configuration that did not build counts as a failure, and the last line is
# "N passed, N failed" over everything; the command's status is 1 then. Where every test
# passed, the summary says so and the status is 0.
# Usage: test_command.sh SOURCE_DIR
set -u
source "$1/scripts/common.sh"
jobs=2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/mixed" "$scratch/fine"
cat > "$scratch/mixed/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.16)
project(mixed NONE)
enable_testing()
add_test(NAME Good.One COMMAND true)
add_test(NAME Bad.One COMMAND false)
add_test(NAME Bad.Crash COMMAND sh -c "kill -SEGV $$")
add_test(NAME Skip.One COMMAND sh -c "exit 77")
set_tests_properties(Skip.One PROPERTIES SKIP_RETURN_CODE 77)
PROJECT
cat > "$scratch/fine/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.16)
project(fine NONE)
enable_testing()
add_test(NAME Fine.One COMMAND true)
PROJECT
cmake -S "$scratch/mixed" -B "$scratch/mixed/build" >/dev/null || exit 1
cmake -S "$scratch/fine" -B "$scratch/fine/build" >/dev/null || exit 1

fail=0
expect() {   # expect WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || { echo "$1: expected '$2', got '$3'"; fail=1; }
}

( start_summary
  run_suite "mixed" "$scratch/mixed/build" 1
  run_suite "fine" "$scratch/fine/build" 1
  run_suite "unbuilt" "$scratch/none" 0
  print_summary
  rm -rf "$logs"
  exit $status ) > "$scratch/out" 2>&1
expect "status with failures" 1 $?
expect "last line" "3 passed, 3 failed" "$(tail -n 1 "$scratch/out")"
expect "the line before" "FAILED" "$(tail -n 2 "$scratch/out" | head -n 1)"
expect "the mixed line" "mixed: 2 passed, 2 failed (Bad.One Bad.Crash); skipped: Skip.One" \
       "$(grep '^mixed:' "$scratch/out")"
expect "the fine line" "fine: 1 passed, 0 failed" "$(grep '^fine:' "$scratch/out")"
expect "the unbuilt line" "unbuilt: not run, the build failed" "$(grep '^unbuilt:' "$scratch/out")"
tail -n 6 "$scratch/out" | grep -q "100% tests passed" && { echo "the end says 100% tests passed"; fail=1; }

( start_summary
  run_suite "fine" "$scratch/fine/build" 1
  print_summary
  rm -rf "$logs"
  exit $status ) > "$scratch/out" 2>&1
expect "status without failures" 0 $?
expect "last line without failures" "1 passed, 0 failed" "$(tail -n 1 "$scratch/out")"
expect "the line before without failures" "everything passed" "$(tail -n 2 "$scratch/out" | head -n 1)"

[ $fail -eq 0 ] && echo "the summary names every failure and ends with the counts"
exit $fail
