#!/usr/bin/env bash
# Writes COUNT variants of examples/house.bld into DIR (v0.bld, v1.bld, ...) and their list,
# DIR/list.txt, one path a line relative to DIR's parent:
#   bench/make-variants.sh COUNT DIR
# Each variant changes the walls' U-value (0.12 to 0.40), the orientation of the facades (turned
# by 0 to 350 degrees) and the windows' shading factor.
set -euo pipefail
count=$1
dir=$2
house=$(dirname "$0")/../examples/house.bld
mkdir -p "$dir"
: >"$dir/list.txt"
for ((i = 0; i < count; i++)); do
    u=$(awk -v i="$i" 'BEGIN { printf "%.3f", 0.12 + (i % 29) * 0.01 }')
    turn=$(((i * 10) % 360))
    shade=$(awk -v i="$i" 'BEGIN { printf "%.2f", 0.2 + (i % 7) * 0.1 }')
    awk -v u="$u" -v turn="$turn" -v shade="$shade" '
        /^ *U_Value *=/ && $3 + 0 < 1 { sub(/=.*/, "= " u) }
        /^ *Orientation *=/ { v = ($3 + turn) % 360; sub(/=.*/, "= " v) }
        /^ *Shd_Factor *=/ { sub(/=.*/, "= " shade) }
        { print }' "$house" >"$dir/v$i.bld"
    echo "$(basename "$dir")/v$i.bld" >>"$dir/list.txt"
done
