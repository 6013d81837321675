#!/usr/bin/env bash
# Host tests need a session bus and a Secret Service; they get a private one.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
# Test discovery runs the binaries too, so the environment has to be set out here.
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
exec tests/session.sh ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
