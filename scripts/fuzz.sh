#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "asan": clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for the given number of seconds (default 30), one after the other, on seed
# corpora copied from data/, examples/ and tests/data/ into a temporary folder: nothing is
# written into the repository. Stops with a non-zero status at the first target that crashes;
# the crashing input is kept in the folder named in the message.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Environment: FUZZ_WORK (a folder to keep corpora and findings in across runs), FUZZ_JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
    targets=(fuzz_project fuzz_models fuzz_table_file fuzz_climate fuzz_composite fuzz_ini
        fuzz_sbem_import fuzz_number_text fuzz_fixed_number fuzz_text_cut)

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
    esac
}

# A keyword dictionary where the format has one (run from the findings folder: $OLDPWD is the
# repository).
dict_option() {
    [ "$1" = fuzz_sbem_import ] && echo "-dict=$OLDPWD/fuzz/sbem.dict"
    return 0
}

for t in "${targets[@]}"; do
    corpus=$work/$t/corpus
    findings=$work/$t/findings
    mkdir -p "$corpus" "$findings"
    while IFS= read -r f; do
        cp "$f" "$corpus/seed_$(echo "$f" | tr '/' '_')"
    done < <(seeds "$t")
    echo "== $t ($seconds s)"
    if ! (cd "$findings" &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            "$OLDPWD/build/asan/fuzz/$t" -max_total_time="$seconds" -max_len=65536 \
            -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 $(dict_option "$t") "$corpus" \
            >"$work/$t/log.txt" 2>&1); then
        tail -n 60 "$work/$t/log.txt"
        keep=$(mktemp -d -t calv_fuzz_crash_XXXXXX)
        cp -r "$findings" "$keep/"
        echo "fuzz.sh: $t failed; the crashing input is in $keep/findings" >&2
        exit 1
    fi
    grep -E '^stat::(number_of_executed_units|new_units_added)|^#[0-9]+.*DONE' "$work/$t/log.txt" || true
done
