#!/usr/bin/env bash
# Builds the fuzz harnesses (fuzz/fuzz_*.cpp) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in ./build-asan (sanitizer-build.sh) and runs each for the given number of seconds
# (default 60), starting from its seeds. Prints per harness the executions, the coverage and the
# findings; an input that makes a harness fail is kept in build-asan/findings/<reader>/ and the run
# fails. Copy such a file into fuzz/findings/<reader>/ once it is mended: the normal build replays it.
#
#     bash scripts/fuzz.sh [seconds] [reader ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
readers=("$@")
if ((${#readers[@]} == 0)); then
    for f in fuzz/fuzz_*.cpp; do
        r="$(basename "$f" .cpp)"
        readers+=("${r#fuzz_}")
    done
fi
targets=()
for r in "${readers[@]}"; do targets+=("fuzz_$r"); done
bash scripts/sanitizer-build.sh "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The harnesses run side by side, each on a processor of its own (the staging harness's parallel
# loop then has one worker, as it needs no more), in rounds of as many as there are processors.
cpus="$(nproc)"
run_one() {
    local r="$1" cpu="$2"
    local corpus="build-asan/corpus/$r" findings="build-asan/findings/$r"
    mkdir -p "$corpus" "$findings"
    if [ -d "fuzz/seeds/$r" ]; then cp -n fuzz/seeds/"$r"/* "$corpus"/ 2>/dev/null || true; fi
    if [ -d "fuzz/findings/$r" ]; then cp -n fuzz/findings/"$r"/* "$corpus"/ 2>/dev/null || true; fi
    local status=0
    taskset -c "$cpu" "build-asan/fuzz/fuzz_$r" "$corpus" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
        >"build-asan/$r.log" 2>&1 || status=$?
    echo "$status" >"build-asan/$r.status"
}
i=0
for r in "${readers[@]}"; do
    run_one "$r" $((i % cpus)) &
    i=$((i + 1))
    if ((i % cpus == 0)); then wait; fi
done
wait

failed=0
printf '%-18s %12s %8s %8s %s\n' reader executions cov ft findings
for r in "${readers[@]}"; do
    log="build-asan/$r.log"
    findings="build-asan/findings/$r"
    status="$(cat "build-asan/$r.status")"
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
    last="$(grep -E '^#[0-9]+' "$log" | tail -1 || true)"
    cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
    ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
    # Crashes, leaks, time-outs and running out of memory fail the run; a unit that was only slow
    # (libFuzzer keeps those too) is reported but is no finding.
    found="$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
    printf '%-18s %12s %8s %8s %s\n' "$r" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$found"
    if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
        failed=1
        echo "--- $r failed (exit $status); the log's end:"
        tail -40 "$log"
    fi
done
exit "$failed"
