#!/usr/bin/env bash
# Set-up, build, then run the whole test suite (offscreen: no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest -j"$(nproc)" --output-on-failure --timeout 900
