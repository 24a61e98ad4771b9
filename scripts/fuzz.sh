#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "asan": clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for the given number of seconds (default 30), several at once, on seed
# corpora copied from data/, examples/ and tests/data/ into a temporary folder: nothing is
# written into the repository. Ends with a non-zero status at the first target, in the order
# given, that crashed; the crashing input is kept in the folder named in the message.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Environment: FUZZ_WORK (a folder to keep corpora and findings in across runs), FUZZ_JOBS (the
# build's parallel jobs, and how many targets are fuzzed at once; default 4).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
    targets=(fuzz_project fuzz_models fuzz_table_file fuzz_climate fuzz_composite fuzz_ini
        fuzz_sbem_import fuzz_sbem_results fuzz_number_text fuzz_fixed_number fuzz_text_cut
        fuzz_zip fuzz_update_catalogue)

cmake --preset asan >/dev/null
cmake --build --preset asan -j "${FUZZ_JOBS:-4}" >/dev/null

if [ -n "${FUZZ_WORK:-}" ]; then
    work=$FUZZ_WORK
    mkdir -p "$work"
else
    work=$(mktemp -d -t calv_fuzz_run_XXXXXX)
    trap 'rm -rf "$work"' EXIT
fi

# Seeds of each target: the files of the repository in that format.
seeds() {
    case $1 in
    fuzz_project | fuzz_models | fuzz_text_cut) git ls-files 'examples/*.bld' 'tests/data/*.bld' 'tests/data/*.mdl' ;;
    fuzz_table_file) git ls-files 'data/*.kbm' 'data/*.GL3' 'data/*.mt2' 'tests/data/*.kbm' \
        'tests/data/*.GL3' 'tests/data/*.mt2' ;;
    fuzz_climate) git ls-files 'data/*.CLM' 'tests/data/*.CLM' 'tests/data/*.clm' ;;
    fuzz_composite) git ls-files 'data/*.cmt' 'tests/data/*.cmt' ;;
    fuzz_ini) git ls-files 'data/*.CLM' 'tests/data/*.MCT' 'tests/data/*.ini' 'tests/data/*.CLM' ;;
    fuzz_sbem_import) git ls-files 'tests/data/sbem/*.inp' ;;
    fuzz_sbem_results) git ls-files 'tests/data/sbem/results/*' ;;
    fuzz_zip) git ls-files 'tests/data/zip/*.zip' ;;
    fuzz_update_catalogue) git ls-files 'tests/data/update/*.xml' ;;
    esac
}

# A keyword dictionary where the format has one.
dict_option() {
    case $1 in
    fuzz_sbem_import) echo "-dict=$root/fuzz/sbem.dict" ;;
    fuzz_sbem_results) echo "-dict=$root/fuzz/sbem_results.dict" ;;
    esac
    return 0
}

# One target for the given time, on its seeds, from its findings folder; libFuzzer's status.
run_target() {
    local t=$1
    local corpus=$work/$t/corpus findings=$work/$t/findings
    mkdir -p "$corpus" "$findings"
    while IFS= read -r f; do
        cp "$f" "$corpus/seed_$(echo "$f" | tr '/' '_')"
    done < <(seeds "$t")
    (cd "$findings" &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            "$root/build/asan/fuzz/$t" -max_total_time="$seconds" -max_len=65536 \
            -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 $(dict_option "$t") "$corpus" \
            >"$work/$t/log.txt" 2>&1)
}

# FUZZ_JOBS targets at a time (each fuzzes on one core), reported in the order given.
root=$PWD
at_once=${FUZZ_JOBS:-4}
pids=()
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do
        wait -n || true
    done
    run_target "$t" &
    pids+=($!)
done
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    echo "== $t ($seconds s)"
    if ! wait "${pids[$i]}"; then
        tail -n 60 "$work/$t/log.txt"
        keep=$(mktemp -d -t calv_fuzz_crash_XXXXXX)
        cp -r "$work/$t/findings" "$keep/"
        echo "fuzz.sh: $t failed; the crashing input is in $keep/findings" >&2
        exit 1
    fi
    grep -E '^stat::(number_of_executed_units|new_units_added)|^#[0-9]+.*DONE' "$work/$t/log.txt" || true
done
