#!/bin/sh
# scripts/bench on benchmark programs of its own that pass, miss a goal, fail, exit badly, hang
# or are skipped: each shows in the final table with its verdict, and the script exits with 1
# unless every benchmark ran and met its goal.
set -u
bench=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A stand-in for a Google Benchmark program: lists BM_NAME and BM_NAME_anchor, and for a run
# prints the medians of both ($2 and $3 ms) with the counters $4, or behaves as $1 says.
fake() {
    cat > "$dir/bench_$1" <<SCRIPT
#!/bin/sh
case "\$*" in
*--benchmark_list_tests*)
    filter=.
    for a in "\$@"; do case \$a in --benchmark_filter=*) filter=\${a#--benchmark_filter=} ;; esac; done
    printf 'BM_$1\\nBM_$1_anchor\\n' | grep -E "\$filter"
    exit 0 ;;
esac
case "${2-}" in
hang) sleep 30; exit 0 ;;
crash) exit 3 ;;
esac
if [ "${2-}" = error ]; then
    printf '{"benchmarks":[{"name":"BM_$1","run_name":"BM_$1","error_occurred":true,"error_message":"${3-}"}]}\n'
    exit 0
fi
printf '{"benchmarks":[{"name":"BM_$1_median","run_name":"BM_$1","aggregate_name":"median","real_time":${2-},"time_unit":"ms"${4-}},'
printf '{"name":"BM_$1_anchor_median","run_name":"BM_$1_anchor","aggregate_name":"median","real_time":${3-},"time_unit":"ms"}]}\n'
SCRIPT
    chmod +x "$dir/bench_$1"
}

fake good 12 10 ',"goal_ratio":2'
fake memory 12 10 ',"goal_ratio":2,"mb":70,"goal_max_mb":64'
fake slow 30 10 ',"goal_ratio":2'
fake broken error "the window missed items"
fake absent error "skipped: no cold case: not root"
fake crashing crash
fake hanging hang

out=$(TOLVAR_BENCH_PROGRAMS=$dir TOLVAR_BENCH_TIMEOUT=3 TOLVAR_BENCH_REPETITIONS=1 "$bench" 2>&1)
status=$?
[ $status -eq 1 ] || fail "exit status $status, not 1: $out"
row() { printf '%s\n' "$out" | grep "^BM_$1 " || fail "no row for BM_$1: $out"; }
case $(row good) in *" 1.20 "*" ok"*) ;; *) fail "good: $(row good)" ;; esac
case $(row memory) in *"MISSED: mb 70 > 64"*) ;; *) fail "memory: $(row memory)" ;; esac
case $(row slow) in *"MISSED: ratio 3.00 > 2"*) ;; *) fail "slow: $(row slow)" ;; esac
case $(row broken) in *"FAILED: the window missed items"*) ;; *) fail "broken: $(row broken)" ;; esac
case $(row absent) in *"skipped (no cold case: not root)"*) ;; *) fail "absent: $(row absent)" ;; esac
case $(row crashing) in *"FAILED: exit status 3"*) ;; *) fail "crashing: $(row crashing)" ;; esac
case $(row hanging) in *"HUNG: no end within 3 s"*) ;; *) fail "hanging: $(row hanging)" ;; esac

# Only the good one: every goal met, exit status 0.
out=$(TOLVAR_BENCH_PROGRAMS=$dir TOLVAR_BENCH_REPETITIONS=1 "$bench" good 2>&1) || fail "a good run failed: $out"
case $out in *"Every benchmark ran and met its goal."*) ;; *) fail "good run: $out" ;; esac
echo "ok"
