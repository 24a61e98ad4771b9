#!/usr/bin/env bash
# Writes COUNT variants of examples/house.bld into DIR (v0.bld, v1.bld, ...) and their list,
# DIR/list.txt, one path a line relative to DIR's parent:
#   bench/make-variants.sh COUNT DIR [KIND]
# Each variant changes the walls' U-value (0.12 to 0.40), the orientation of the facades (turned
# by 0 to 350 degrees) and the windows' shading factor. KIND is house (the default) or own: each
# variant then brings a weather station and a glazing of its own, which the shipped reference
# data lacks (the station renamed, the glazing given another identifier), so that its file's
# blocks add them for that project.
set -euo pipefail
count=$1
dir=$2
kind=${3:-house}
case $kind in
house | own) ;;
*) echo "KIND is house or own, not $kind" >&2 && exit 2 ;;
esac
house=$(dirname "$0")/../examples/house.bld
mkdir -p "$dir"
: >"$dir/list.txt"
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
        { print }' "$house" >"$dir/v$i.bld"
    echo "$(basename "$dir")/v$i.bld" >>"$dir/list.txt"
done
