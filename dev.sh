#!/usr/bin/env bash
# Calvane developer entry point.
#   ./dev.sh sample   install what is missing, build the programs optimised (preset "release":
#                     calvane, calvane-cli, calvane-cli-pdf; no tests), calculate the sample house
#   ./dev.sh test     install what is missing, build everything, run every test (preset "dev":
#                     a debug build, the one to debug with)
# CALV_PRESET picks another preset (CI=true: "ci" for the tests), CALV_JOBS the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"

programs=(calvane calvane-cli calvane-cli-pdf)

case "${1:-}" in
sample)
    preset=${CALV_PRESET:-release}
    scripts/setup-debian.sh
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" ${CALV_JOBS:+-j "$CALV_JOBS"} --target "${programs[@]}"
    "build/$preset/src/calvane-cli" calc examples/house.bld
    ;;
test)
    preset=${CALV_PRESET:-dev}
    [ "${CI:-}" = "true" ] && preset=ci
    scripts/setup-debian.sh
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" ${CALV_JOBS:+-j "$CALV_JOBS"}
    ctest --preset "$preset" -j "${CALV_JOBS:-$(nproc)}"
    ;;
*)
    echo "usage: $0 sample|test" >&2
    exit 2
    ;;
esac
