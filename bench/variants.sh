#!/usr/bin/env bash
# Whole-run benchmark of calc over generated variants of the sample house, in one process, on one
# thread and on every core, against as many separate processes. Run by hand:
#   bench/variants.sh [CLI] [COUNT]     (CLI: build/bench/src/calvane-cli, COUNT: 1000)
# The variants are those of bench/make-variants.sh. The figures go to the standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/bench/src/calvane-cli}")
count=${2:-1000}
work=$(mktemp -d "${TMPDIR:-/tmp}/calv_variants_XXXXXX")
trap 'rm -rf "$work"' EXIT
export CALVANE_DATA=$PWD/data CALVANE_USER=$work/user LC_ALL=C

bench/make-variants.sh "$count" "$work/v"
cp "$work/v/list.txt" "$work/list.txt"
cd "$work"

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N); \
    awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f s", e - s }'; }
echo "variants: $count"
echo "one process, one thread:  $(seconds "$cli" calc --list "$work/list.txt")"
echo "one process, $(nproc) threads: $(seconds "$cli" calc --list "$work/list.txt" --jobs "$(nproc)")"
echo "separate processes:       $(seconds sh -c "while read -r f; do \"$cli\" calc \"\$f\"; done <\"$work/list.txt\"")"
"$cli" calc --list "$work/list.txt" | awk -F'\t' '$2 == "Total" { print $4 }' | sort -u | wc -l |
    awk '{ print "different totals of Qh: " $1 }'
