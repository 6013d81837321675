#!/usr/bin/env bash
# Host tests need a session bus and a Secret Service; they get a private one.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
exec tests/session.sh ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
