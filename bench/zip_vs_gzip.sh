#!/usr/bin/env bash
# The archive benchmarks beside gzip -9 and zcat on the same 50 MB of generated files.
#   bench/zip_vs_gzip.sh [path/to/calv_bench]   (default: build/bench/bench/calv_bench)
# Five runs of each; every figure is the whole 50 MB, in seconds of wall time.
set -euo pipefail
bench=${1:-build/bench/bench/calv_bench}
data=$(mktemp -d "${TMPDIR:-/tmp}/calv_zip_vs_gzip_XXXXXX")
trap 'rm -rf "$data"' EXIT

CALV_BENCH_ZIP_DATA="$data" "$bench" --benchmark_filter='BM_Zip' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true

TIMEFORMAT=%3R
echo "gzip -9 (s), five runs:"
for run in 1 2 3 4 5; do
    time (for f in "$data"/files/*.bin; do gzip -9 -c "$f" >"$f.gz"; done)
done
echo "zcat (s), five runs:"
for run in 1 2 3 4 5; do
    time (for f in "$data"/files/*.bin.gz; do zcat "$f" >/dev/null; done)
done
echo "sizes: files $(cat "$data"/files/*.bin | wc -c), gzip -9 $(cat "$data"/files/*.gz | wc -c), zip $(wc -c <"$data"/package.zip)"
