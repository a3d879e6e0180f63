#!/usr/bin/env bash
# Set-up, build, then start Varnok Reader (any arguments go to the program: a .VNK document to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec ./build/src/varnok "$@"
