#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs each, one after the
# other, for a fixed number of runs.
#   bash scripts/fuzz.sh [RUNS] [TARGET...]
# RUNS defaults to 1000000 (the long campaign, by hand); CI runs a short smoke test. The targets
# default to all of them. WYR_FUZZ_SECONDS, when set, also caps each target's time. New inputs gather in build-fuzz/corpus/TARGET, beside the seeds in
# fuzz/corpus/TARGET (copy a crash's reproducer there once it is fixed, so it stays fixed); a
# crash is written as build-fuzz/artifacts/TARGET-crash-*, and stops the script with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-1000000}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ini wyr inf reference authors settings sqlscript paradox)

bash scripts/deps.sh ci
. scripts/sanitizer-options.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DWYR_FUZZ=ON -DBUILD_TESTING=OFF ${WYR_CMAKE_ARGS:-} >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all

mkdir -p build-fuzz/artifacts build-fuzz/logs
summary=()
for t in "${targets[@]}"; do
    dict=(-dict=fuzz/wyr.dict)
    max_len=8192
    [ "$t" = sqlscript ] && dict=(-dict=fuzz/sql.dict)
    # A table with one block of records and its memo file with one block of text are 12 kB.
    [ "$t" = paradox ] && { dict=(); max_len=32768; }
    mkdir -p "build-fuzz/corpus/$t"
    log="build-fuzz/logs/$t.log"
    start=$(date +%s)
    # -max_len: files of a few kilobytes say everything these formats can; -rss_limit_mb and
    # -timeout: a reader that grows beyond its input, or hangs, is a finding too.
    if ! build-fuzz/bin/fuzz_"$t" -runs="$runs" "${dict[@]}" -max_len="$max_len" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -max_total_time="${WYR_FUZZ_SECONDS:-0}" \
            -artifact_prefix="build-fuzz/artifacts/$t-" \
            "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz target $t failed; see $log and build-fuzz/artifacts/" >&2
        exit 1
    fi
    seconds=$(( $(date +%s) - start ))
    done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1)
    corpus=$(ls "build-fuzz/corpus/$t" | wc -l)
    summary+=("$(printf '%-10s %s; %s; corpus %s files; %ss' "$t" "$done_line" "$cov" "$corpus" "$seconds")")
done
printf '%s\n' "${summary[@]}"
