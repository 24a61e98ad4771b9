#!/usr/bin/env bash
# Installs the Debian packages Calvane needs to configure, build and test, on a machine that has
# nothing but Debian 12 and apt. Idempotent: does nothing (and asks no package server) when
# everything is already there.
#   scripts/setup-debian.sh          install what is missing
#   scripts/setup-debian.sh --list   print the packages, one a line (scripts/check-debian-packages.sh reads them)
set -euo pipefail

# The one list of what to install. Everything else must come in through these packages' Depends:
# recommended packages are not installed.
packages=(
    g++ cmake ninja-build pkg-config clang-format
    clang libclang-rt-14-dev
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev libpugixml-dev
    # the updater: zip archives, signatures, the proxy password in the desktop keyring; the
    # certificate its tests make for their own HTTPS server
    libminizip-dev libsodium-dev qtkeychain-qt6-dev openssl
    # the workbook export (.xlsx): its headers, and through them the shared library the programs
    # load when they write a workbook (libxlsxwriter4); openpyxl reads it back in the tests
    libxlsxwriter-dev python3-openpyxl
    # pdftotext for the report tests; the report's font, which carries ☒, ☐ and θ
    poppler-utils fonts-dejavu-core
    # the German locale the number tests make with localedef when the system has none
    locales
    # Qt's own dialogs (file, print) in the program's four languages
    qt6-translations-l10n
    # instruction counts of the benchmarks' figures (callgrind)
    valgrind
    # the desktop's file-type tools: desktop-file-validate, xdg-mime and xdg-open, gio; without a
    # desktop, xdg-open learns a file's type from mimetype (libfile-mimeinfo-perl), which reads
    # the registered types; without it, it falls back to file(1) and sees a project as plain text
    desktop-file-utils xdg-utils libfile-mimeinfo-perl libglib2.0-bin shared-mime-info
)

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# apt-get answers 0 for a name it only knows as a virtual package: check what really landed.
for p in "${missing[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        echo "setup-debian.sh: package $p could not be installed" >&2
        exit 1
    fi
done
