#!/usr/bin/env bash
# Prints the benchmark figures; nothing here passes or fails on a time. BENCH_BASELINE=<binary>
# measures another build of the program beside this one, in the same run.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export OMBRIX_BIN="$PWD/$build/ombrix"
for b in "$build"/bench/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    tests/session.sh env QT_QPA_PLATFORM=offscreen "$b"
done
echo "== bridge"
tests/session.sh --display node bench/bridge.mjs
echo "== start-up"
tests/session.sh --display node bench/startup.mjs
echo "== live road"
tests/session.sh --display node bench/liveroad.mjs
echo "== the window on screen"
tests/session.sh --display node bench/window-cost.mjs
echo "== beside bare programs"
tests/session.sh --display node bench/yardstick.mjs
