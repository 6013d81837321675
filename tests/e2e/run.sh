#!/usr/bin/env bash
# The end-to-end suite: the built program in a private desktop session, driven over DevTools.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/../.."
export OMBRIX_BIN="$PWD/$build/ombrix"
npx vite build --logLevel error --config tests/e2e/kit/vite.config.ts
exec tests/session.sh --display node --test --test-concurrency="$(( $(nproc) > 4 ? 4 : $(nproc) ))" \
    tests/e2e/scenarios/
