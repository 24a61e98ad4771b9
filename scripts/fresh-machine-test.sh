#!/usr/bin/env bash
# Proves the README's set-up on a truly clean Debian 12: builds a minimal root with debootstrap
# (nothing but Debian's required packages, apt and git), clones this repository's committed REF
# into it and runs the README's two commands there under chroot. Takes a full package download,
# build and test run, so it is not part of every CI run.
#   scripts/fresh-machine-test.sh [--ci-image] [REF]
#                     REF (a branch, tag or HEAD) defaults to HEAD; needs root. --ci-image: the
#                     root also holds what a new CI machine has that matters here: vim, whose
#                     desktop entry claims plain text, and nothing else of a desktop.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is passed on to bound the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

include=git
if [ "${1:-}" = "--ci-image" ]; then
    include=git,vim
    shift
fi
ref=${1:-HEAD}
suite=bookworm

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-machine-test.sh: needs root (debootstrap, mount, chroot)" >&2
    exit 2
fi
commit=$(git rev-parse --verify "$ref^{commit}")

# "URI SUITE" for every Debian source this machine's apt uses, one-line and deb822 files alike.
apt_sources() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ } print $i, $(i + 1) }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             { types = ""; uris = ""; suites = ""; enabled = "yes"
               for (i = 1; i <= NF; i++) {
                   if ($i ~ /^#/) continue
                   split($i, kv, ":"); key = tolower(kv[1]); value = substr($i, length(kv[1]) + 2)
                   if (key == "types") types = value
                   else if (key == "uris") uris = value
                   else if (key == "suites") suites = value
                   else if (key == "enabled") enabled = value
               }
               if (enabled ~ /no/ || (" " types " ") !~ / deb /) next
               nu = split(uris, u, " "); ns = split(suites, s, " ")
               for (a = 1; a <= nu; a++) for (b = 1; b <= ns; b++) print u[a], s[b] }' "$f"
    done
}
sources=$(apt_sources)
mirror_for() { awk -v s="$1" '$2 == s { print $1; exit }' <<<"$sources"; }
mirror=$(mirror_for "$suite")
if [ -z "$mirror" ]; then
    echo "fresh-machine-test.sh: no apt source of this machine names the suite $suite" >&2
    exit 2
fi

if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

root=$(mktemp -d /var/tmp/calvane-fresh.XXXXXX)
mounts=()
cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
    done
    # Never delete through a mount that is still there: it would reach into the host's /dev.
    if awk -v r="$root/" 'index($2, r) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
        echo "fresh-machine-test.sh: $root still has mounts, left in place" >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
mount_in() {
    mount "$@"
    mounts+=("${*: -1}")
}

phase() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    if "$@"; then
        timings+=("$(printf '%-22s %4d s  ok' "$name" $((SECONDS - start)))")
    else
        timings+=("$(printf '%-22s %4d s  FAILED' "$name" $((SECONDS - start)))")
        report
        exit 1
    fi
}
timings=()
report() {
    echo "== fresh-machine-test.sh: Debian $suite (with $include) from $mirror, commit $commit"
    printf '  %s\n' "${timings[@]}"
}

# As a new user's machine would: the release with its updates and security sources, as named here.
write_sources() {
    local s uri
    for s in "$suite" "$suite-updates" "$suite-security"; do
        uri=$(mirror_for "$s")
        [ -n "$uri" ] && echo "deb $uri $s main"
    done >"$root/etc/apt/sources.list"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}

in_root() {
    env -i HOME=/root TERM=dumb LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
        chroot "$root" /bin/bash -euo pipefail -c "$1"
}

phase "debootstrap" debootstrap --variant=minbase --include="$include" "$suite" "$root" "$mirror"
write_sources
mount_in -t proc proc "$root/proc"
mount_in -t sysfs sysfs "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"
mount_in -t tmpfs tmpfs "$root/dev/shm"

git bundle create -q "$root/root/calvane.bundle" "$ref"
phase "git clone" in_root "git clone -q --no-checkout /root/calvane.bundle /root/calvane && git -C /root/calvane checkout -q $commit"
phase "./dev.sh sample" in_root "cd /root/calvane && ./dev.sh sample"
phase "./dev.sh test" in_root "cd /root/calvane && ./dev.sh test"
phase "package check" in_root "cd /root/calvane && scripts/check-debian-packages.sh"
report
