#!/usr/bin/env bash
# Calvane developer entry point.
#   ./dev.sh sample   install what is missing, build, calculate the sample house with calvane-cli
#   ./dev.sh test     install what is missing, build everything, run every test
set -euo pipefail
cd "$(dirname "$0")"

preset=${CALV_PRESET:-dev}
[ "${CI:-}" = "true" ] && preset=ci

scripts/setup-debian.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"

case "${1:-}" in
sample)
    "build/$preset/src/calvane-cli" calc examples/house.bld
    ;;
test)
    ctest --preset "$preset" -j "$(nproc)"
    ;;
*)
    echo "usage: $0 sample|test" >&2
    exit 2
    ;;
esac
