#!/usr/bin/env bash
# Set-up, build, then start Varnok Reader (any arguments go to the program: a .VNK document to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Without a document to open, the demo document that the build writes.
if [ $# -eq 0 ] && [ -f build/demo/Demo.VNK ]; then
    set -- "$PWD/build/demo/Demo.VNK"
fi
exec ./build/src/varnok "$@"
