#!/usr/bin/env bash
# Prints the benchmark figures; nothing here passes or fails on a time. BENCH_BASELINE=<binary>
# measures another build of the program beside this one, in the same run.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export OMBRIX_BIN="$PWD/$build/ombrix"
# Each heading tells how far into the run it starts.
section() { echo "== $1 (at ${SECONDS} s)"; }
for b in "$build"/bench/*_bench; do
    [ -x "$b" ] || continue
    section "$(basename "$b")"
    tests/session.sh env QT_QPA_PLATFORM=offscreen "$b"
done
section "bridge"
tests/session.sh --display node bench/bridge.mjs
section "start-up"
tests/session.sh --display node bench/startup.mjs
section "live road"
tests/session.sh --display node bench/liveroad.mjs
section "the window on screen"
tests/session.sh --display node bench/window-cost.mjs
section "beside bare programs"
tests/session.sh --display node bench/yardstick.mjs
echo "== done in ${SECONDS} s"
