#!/usr/bin/env bash
# Writes what calvane-cli prints for every example, test, case and generated project into a
# folder, so that two builds can be compared byte for byte (diff -r). Run by hand:
#   scripts/calc-guard.sh CLI OUT [GENERATED]
# CLI: the calvane-cli to run; OUT: the folder to fill (emptied first); GENERATED: a folder of
# projects written by calv-generate-projects (calculated without report options).
# Every project under the standards 0 to 5 and its own: info, check, calc --months --systems,
# report --tables and --text, batch, uncertainty --runs 20; then 1,000 variants of the house in
# one run on one thread and on eight, and uncertainty --runs 501 on one thread and on eight.
# The paths in the messages are those given, so compare two runs made from the same tree.
set -uo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "$1")
out=$2
generated=${3:-}
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
work=$out/.work
mkdir -p "$work/user"
export CALVANE_DATA=$PWD/data CALVANE_USER=$work/user LC_ALL=C

# name, then the command: its output, messages and status into out/name.
run() {
    local name=$1
    shift
    "$@" >"$out/$name.out" 2>"$out/$name.err"
    echo "status $?" >>"$out/$name.err"
}

projects=(examples/*.bld tests/data/projects/*.bld tests/data/cases/*/project.bld)
if [[ -n $generated ]]; then
    projects+=("$generated"/*.bld)
fi
batchlist=$work/batch.txt
: >"$batchlist"
for p in "${projects[@]}"; do
    name=$(echo "$p" | tr '/' '_')
    opts=()
    [[ -n $generated && $p == "$generated"/* ]] && opts=(--options " ")
    run "$name.info" "$cli" info "$p"
    run "$name.check" "$cli" check "$p" "${opts[@]}"
    for norm in own 0 1 2 3 4 5; do
        n=()
        [[ $norm != own ]] && n=(--norm "$norm")
        run "$name.$norm.calc" "$cli" calc "$p" "${n[@]}" "${opts[@]}" --months --systems
        run "$name.$norm.tables" "$cli" report "$p" "${n[@]}" "${opts[@]}" --tables
        run "$name.$norm.text" "$cli" report "$p" "${n[@]}" "${opts[@]}" --text
        if [[ ${#opts[@]} -eq 0 ]]; then
            run "$name.$norm.uncertainty" "$cli" uncertainty "$p" "${n[@]}" --runs 20 --seed 7
            [[ $norm != own ]] && echo "$norm;$PWD/$p" >>"$batchlist"
        fi
    done
done
mkdir -p "$out/batch"
(cd "$out" && run batch "$cli" batch "$batchlist" --out batch)

bench/make-variants.sh 1000 "$work/variants"
(cd "$work" && run variants.1 "$cli" calc --months --list variants/list.txt &&
    run variants.8 "$cli" calc --months --list variants/list.txt --jobs 8)
for p in examples/house.bld examples/two_zones.bld examples/solar_house.bld; do
    name=$(echo "$p" | tr '/' '_')
    for t in 1 8; do
        run "$name.uncertainty501.$t" "$cli" uncertainty "$p" --runs 501 --seed 7 --threads "$t"
    done
done
rm -rf "$work"
