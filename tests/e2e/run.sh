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

passed=0 failed=0 status=0 broken=()
for log in "$out"/*.log; do
    cat "$log"
    p=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -1)
    # A failing before hook leaves its tests cancelled, not failed.
    f=$(awk '/^# (fail|cancelled) [0-9]+$/ { n += $3 } END { print n + 0 }' "$log")
    passed=$((passed + ${p:-0})) failed=$((failed + $f))
    if [ "$(cat "$log.rc")" != 0 ] || [ "$f" != 0 ] || [ -z "$p" ]; then
        status=1 broken+=("$log")
    fi
done
# The failures again at the end, where a shortened output still shows them.
for log in "${broken[@]}"; do
    echo "== $(basename "$log" .log) ended with $(cat "$log.rc"); its last lines:"
    grep -v '^ *\(duration_ms\|type\|\.\.\.\|---\)' "$log" | tail -40
done
echo "end-to-end: $passed passed, $failed failed or cancelled"
exit $status
