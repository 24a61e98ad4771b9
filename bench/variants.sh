#!/usr/bin/env bash
# Whole-run benchmark of calc over generated variants of the sample house, in one process, on one
# thread and on every core, against as many separate processes. Run by hand:
#   bench/variants.sh [CLI] [COUNT] [DIR] [KIND]   (CLI: build/bench/src/calvane-cli, COUNT: 1000)
# With DIR the variants and their list (DIR/list.txt) are kept there for other measurements
# (callgrind over the same run); without it (or empty) they go to a temporary folder removed at
# exit. KIND is house (the default) or own: each variant then brings a weather station and a
# glazing of its own, which the shipped reference data lacks (the station renamed, the glazing
# given another identifier), so that its file's blocks add them for that project.
# Each variant changes the walls' U-value (0.12 to 0.40), the orientation of the facades (turned
# by 0 to 350 degrees) and the windows' shading factor. The figures go to the standard output.
# With CALV_COUNT_INSTRUCTIONS=1, the instructions of the one-thread run too, counted by
# callgrind (valgrind): a figure the machine's load does not blur, as it blurs the times.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/bench/src/calvane-cli}
count=${2:-1000}
kind=${4:-house}
case $kind in
house | own) ;;
*) echo "KIND is house or own, not $kind" >&2 && exit 2 ;;
esac
if [[ -n ${3:-} ]]; then
    mkdir -p "$3"
    work=$(cd "$3" && pwd)
    rm -f "$work/list.txt"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/calv_variants_XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
export CALVANE_DATA=$PWD/data CALVANE_USER=$work/user LC_ALL=C

for ((i = 0; i < count; i++)); do
    u=$(awk -v i="$i" 'BEGIN { printf "%.3f", 0.12 + (i % 29) * 0.01 }')
    turn=$(((i * 10) % 360))
    shade=$(awk -v i="$i" 'BEGIN { printf "%.2f", 0.2 + (i % 7) * 0.1 }')
    awk -v u="$u" -v turn="$turn" -v shade="$shade" -v own="$([[ $kind == own ]] && echo 1)" '
        /^ *U_Value *=/ && $3 + 0 < 1 { sub(/=.*/, "= " u) }
        /^ *Orientation *=/ { v = ($3 + turn) % 360; sub(/=.*/, "= " v) }
        /^ *Shd_Factor *=/ { sub(/=.*/, "= " shade) }
        own { gsub(/Lausanne/, "Lausanne-Variante")
              gsub(/433E0CD6-4041-405F-A778-90076EC7A0DB/, "5AB4D9E2-6C3F-4E1A-9B7D-2F8C0E4A6B10") }
        { print }' examples/house.bld >"$work/v$i.bld"
    echo "$work/v$i.bld" >>"$work/list.txt"
done

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N); \
    awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f s", e - s }'; }
echo "variants: $count ($kind)"
echo "one process, one thread:  $(seconds "$cli" calc --list "$work/list.txt")"
echo "one process, $(nproc) threads: $(seconds "$cli" calc --list "$work/list.txt" --jobs "$(nproc)")"
echo "separate processes:       $(seconds sh -c "while read -r f; do \"$cli\" calc \"\$f\"; done <\"$work/list.txt\"")"
if [ "${CALV_COUNT_INSTRUCTIONS:-0}" = 1 ]; then
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$cli" calc --list "$work/list.txt" >/dev/null 2>&1
    awk '/^(summary|totals):/ { printf "instructions, one process, one thread: %.1f M\n", $2 / 1e6
        exit }' "$work/callgrind.out"
fi
"$cli" calc --list "$work/list.txt" | awk -F'\t' '$2 == "Total" { print $4 }' | sort -u | wc -l |
    awk '{ print "different totals of Qh: " $1 }'
