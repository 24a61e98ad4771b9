#!/usr/bin/env bash
# Fails when the configure step reads a file of a Debian package that scripts/setup-debian.sh
# neither lists nor pulls in through Depends. Such a build works only where the package happens
# to be installed already, and breaks on a fresh machine.
#
# What the configure step reads is taken from a CMake trace (every CMake file that ran) and from
# the cache (every compiler, tool and library it found), each file mapped to its package with
# dpkg -S. What a fresh machine gets is worked out from the package index alone: the set-up
# script's list, followed through Depends and Pre-Depends (the first alternative of each, as apt
# takes it on a machine that has none of them), plus Debian's required base packages. What is
# installed on this machine plays no part in that.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

echo "== configure reads only packages that scripts/setup-debian.sh installs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every option that adds a find_package is on, so each dependency is looked up.
configure_rc=0
cmake -S . -B "$work/build" -G Ninja -DCALV_BUILD_BENCH=ON -DCALV_BUILD_GUI=ON -DCALV_BUILD_TESTS=ON \
    --trace-format=json-v1 --trace-redirect="$work/trace.json" >"$work/configure.log" 2>&1 || configure_rc=$?

# Absolute paths of the files the configure step read, outside this tree and the scratch build:
# the CMake files that ran, and what it found and wrote into the build (compilers, tools,
# libraries). Something found but left unused, such as an optional library that happens to be
# installed here, does not count.
{
    grep -o '"file":"[^"]*"' "$work/trace.json" | cut -d'"' -f4
    if [ -f "$work/build/build.ninja" ]; then
        sed -n 's/^[A-Za-z0-9_.+-]*:[A-Z]*=\(\/.*\)$/\1/p' "$work/build/CMakeCache.txt" | tr ';' '\n' |
            grep -v '^$' >"$work/found" || true
        grep -hoFf "$work/found" "$work/build/build.ninja" "$work/build/CMakeFiles/rules.ninja" || true
    fi
} | sort -u | while IFS= read -r f; do
    case "$f" in "$src"/* | "$work"/*) continue ;; esac
    [ -f "$f" ] && printf '%s\n' "$f"
done >"$work/files"

# Names one file may go by in dpkg's database: as read, resolved, and across the merged /usr.
aliases() {
    local p real
    real=$(readlink -f "$1")
    for p in "$1" "$real"; do
        printf '%s\n' "$p"
        case "$p" in
        /usr/lib/* | /usr/lib64/* | /usr/bin/* | /usr/sbin/*) printf '%s\n' "${p#/usr}" ;;
        /lib/* | /lib64/* | /bin/* | /sbin/*) printf '/usr%s\n' "$p" ;;
        esac
    done
}

while IFS= read -r f; do
    aliases "$f" | while IFS= read -r a; do printf '%s\t%s\n' "$f" "$a"; done
done <"$work/files" >"$work/aliases"

# dpkg -S prints "pkg[:arch][, pkg[:arch]...]: /path" for each path it knows.
cut -f2 "$work/aliases" | sort -u | xargs -r -d '\n' dpkg-query -S 2>/dev/null |
    grep -v '^diversion ' | sed 's/: \//\t\//' >"$work/owned" || true

# file <TAB> package, for each package owning one of the file's names.
awk -F'\t' 'NR == FNR { n = split($1, o, ", "); for (i = 1; i <= n; i++) { sub(/:.*/, "", o[i]); own[$2] = own[$2] " " o[i] } next }
            { if ($2 in own) { n = split(own[$2], o, " "); for (i = 1; i <= n; i++) print $1 "\t" o[i] } }' \
    "$work/owned" "$work/aliases" | sort -u >"$work/file-owner"

# Packages apt installs for the given ones on a fresh machine: Depends and Pre-Depends followed
# to the end, the first alternative of each that apt can satisfy, every provider of a virtual one.
pulled_in() {
    local -A seen=()
    local -a next=("$@") batch
    local p
    while [ ${#next[@]} -gt 0 ]; do
        batch=()
        for p in "${next[@]}"; do
            p=${p%%:*}
            [ -n "${seen[$p]:-}" ] && continue
            seen[$p]=1
            batch+=("$p")
        done
        [ ${#batch[@]} -eq 0 ] && break
        mapfile -t next < <(apt-cache depends --no-recommends --no-suggests --no-conflicts --no-breaks \
            --no-replaces --no-enhances "${batch[@]}" 2>/dev/null | awk '
            function pick(   i, k, m) {
                for (i = 1; i <= groupsize; i++) {
                    if (name[i] !~ /^</) { print name[i]; break }
                    if (providers[i] != "") { m = split(providers[i], k, " "); for (j = 1; j <= m; j++) print k[j]; break }
                }
                groupsize = 0; open = 0
            }
            /^[^ ]/ { if (groupsize && !open) pick(); next }
            /^ [ |][A-Za-z-]+: / {
                if (groupsize && !open) pick()
                groupsize++; name[groupsize] = $2; providers[groupsize] = ""
                open = (substr($0, 2, 1) == "|")
                next
            }
            /^    / { providers[groupsize] = providers[groupsize] " " $1; next }
            END { if (groupsize) pick() }')
    done
    printf '%s\n' "${!seen[@]}"
}

mapfile -t listed < <(scripts/setup-debian.sh --list)
if ! apt-cache show "${listed[@]}" >/dev/null 2>&1; then
    apt-get update -qq
fi
pulled_in "${listed[@]}" | sort -u >"$work/allowed"

# Debian's required packages are on every installation, debootstrap's smallest included.
cut -f2 "$work/file-owner" | sort -u | xargs -r dpkg-query -W -f='${Package}\t${Priority}\n' 2>/dev/null |
    awk -F'\t' '$2 == "required" { print $1 }' >>"$work/allowed"
sort -u -o "$work/allowed" "$work/allowed"

# A file is fine when any one of its owners gets installed.
awk -F'\t' 'NR == FNR { ok[$1] = 1; next } { owners[$1] = owners[$1] " " $2; if ($2 in ok) fine[$1] = 1 }
            END { for (f in owners) if (!(f in fine)) print f "\t" substr(owners[f], 2) }' \
    "$work/allowed" "$work/file-owner" | sort -t$'\t' -k2,2 -k1,1 >"$work/missing"
cut -f1 "$work/file-owner" | sort -u | comm -13 - "$work/files" >"$work/unowned"

status=0
if [ "$configure_rc" -ne 0 ]; then
    echo "check-debian-packages: the configure step failed:" >&2
    grep -A4 'CMake Error' "$work/configure.log" | head -20 >&2 || tail -20 "$work/configure.log" >&2
    status=1
fi
if [ -s "$work/missing" ]; then
    echo "check-debian-packages: the configure step reads files of packages that scripts/setup-debian.sh does not install:" >&2
    awk -F'\t' '{ n[$2]++; if (!($2 in first)) first[$2] = $1 }
                END { for (p in n) printf "  %s (%d files, e.g. %s)\n", p, n[p], first[p] }' "$work/missing" | sort >&2
    status=1
fi
if [ -s "$work/unowned" ]; then
    echo "check-debian-packages: the configure step reads files that no Debian package installs:" >&2
    sed 's/^/  /' "$work/unowned" >&2
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "$(wc -l <"$work/files") files read by the configure step, from $(cut -f2 "$work/file-owner" | sort -u | wc -l) packages, all installed by scripts/setup-debian.sh"
fi
exit "$status"
