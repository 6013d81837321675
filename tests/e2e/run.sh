#!/usr/bin/env bash
# The end-to-end suite: the built program driven over DevTools. Each scenario file runs in its own
# private desktop session (display, bus, keyring), several side by side.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/../.."
export OMBRIX_BIN="$PWD/$build/ombrix"
for probe in kit gotify content; do
    PROBE=$probe npx vite build --logLevel error --config tests/e2e/probe/vite.config.ts
done

out=tests/e2e/out/logs
rm -rf "$out" && mkdir -p "$out"
jobs=$(( $(nproc) > 4 ? 4 : $(nproc) ))
ls tests/e2e/scenarios/*.test.mjs | xargs -P "$jobs" -I{} sh -c \
    'f={}; log='"$out"'/$(basename "$f").log; tests/session.sh --display node --test "$f" >"$log" 2>&1; echo $? >"$log.rc"'

passed=0 failed=0 status=0
for log in "$out"/*.log; do
    cat "$log"
    p=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -1)
    f=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -1)
    passed=$((passed + ${p:-0})) failed=$((failed + ${f:-0}))
    [ "$(cat "$log.rc")" = 0 ] || status=1
done
echo "end-to-end: $passed passed, $failed failed"
exit $status
