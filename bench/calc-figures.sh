#!/usr/bin/env bash
# The calculation's figures in instructions (callgrind), which the load of a shared machine does
# not blur, and the 1,000 house variants' times. Run by hand on a bench build:
#   bench/calc-figures.sh [BUILD]          (BUILD: build/bench, holding src/calvane-cli and
#                                           bench/calv_bench)
# Prints: the calculation's instructions per element of examples/house.bld (calc) and of the
# generated 1,000-element project (BM_FullCalculation/1000), both inclusive of
# CalculateHeatedZones less any load of the dictionary; one uncertainty run of the house (the
# difference between 101 and 21 runs, over 80) against the house's calculation; the whole run of
# 1,000 variants on one thread in instructions, and its time on one thread and on eight (median
# of five runs each).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/bench}")
cli=$build/src/calvane-cli
bench=$build/bench/calv_bench
work=$(mktemp -d "${TMPDIR:-/tmp}/calv_figures_XXXXXX")
trap 'rm -rf "$work"' EXIT
export CALVANE_DATA=$PWD/data CALVANE_USER=$work/user LC_ALL=C

# The instructions callgrind collected, optionally within the functions matching $1.
collected() {
    local toggle=$1
    shift
    local args=(--tool=callgrind --callgrind-out-file="$work/cg.out")
    [[ -n $toggle ]] && args+=(--toggle-collect="$toggle")
    valgrind "${args[@]}" "$@" >/dev/null 2>"$work/vg.log"
    awk '/Collected :/ { print $NF }' "$work/vg.log"
}
# Inclusive instructions of the dictionary's load in the last profile (0 without one).
dictionary() {
    callgrind_annotate --inclusive=yes "$work/cg.out" 2>/dev/null |
        awk '!n && /TdmCalvane::LoadDictionaryTable\(\) const \[/ { gsub(",", "", $1); n = $1 }
             END { print n + 0 }'
}

elements=$("$cli" info examples/house.bld | awk '/^Elements:/ { print $2 }')
house=$(collected 'calv::CalculateHeatedZones*' "$cli" calc examples/house.bld)
house=$((house - $(dictionary)))
echo "house: $elements elements, calculation $house instructions, $((house / elements)) per element"

large=$(collected 'calv::CalculateHeatedZones*' "$bench" \
    --benchmark_filter='BM_FullCalculation/1000$' --benchmark_min_time=0)
large=$((large - $(dictionary)))
echo "generated 1,000 elements: calculation $large instructions, $((large / 1000)) per element"

few=$(collected '' "$cli" uncertainty examples/house.bld --runs 21 --seed 7 --threads 1)
many=$(collected '' "$cli" uncertainty examples/house.bld --runs 101 --seed 7 --threads 1)
run=$(((many - few) / 80))
echo "uncertainty, one run of the house: $run instructions," \
    "$(awk -v r="$run" -v h="$house" 'BEGIN { printf "%.2f", r / h }') x its calculation"

bench/make-variants.sh 1000 "$work/v" >/dev/null
cd "$work"
echo "1,000 variants, one thread: $(collected '' "$cli" calc --list v/list.txt) instructions"
median() {
    for _ in 1 2 3 4 5; do
        local s e
        s=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        e=$(date +%s.%N)
        awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f\n", e - s }'
    done | sort -n | sed -n 3p
}
echo "1,000 variants, one thread: $(median "$cli" calc --list v/list.txt) s"
echo "1,000 variants, eight threads: $(median "$cli" calc --list v/list.txt --jobs 8) s"
