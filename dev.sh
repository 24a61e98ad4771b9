#!/usr/bin/env bash
# Calvane developer entry point.
#   ./dev.sh sample   install what is missing, build, calculate the sample house with calvane-cli
#   ./dev.sh test     install what is missing, build everything, run every test
# CALV_PRESET picks the preset (dev; CI=true: ci), CALV_JOBS the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"

preset=${CALV_PRESET:-dev}
[ "${CI:-}" = "true" ] && preset=ci

scripts/setup-debian.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" ${CALV_JOBS:+-j "$CALV_JOBS"}

case "${1:-}" in
sample)
    "build/$preset/src/calvane-cli" calc examples/house.bld
    ;;
test)
    ctest --preset "$preset" -j "${CALV_JOBS:-$(nproc)}"
    ;;
*)
    echo "usage: $0 sample|test" >&2
    exit 2
    ;;
esac
