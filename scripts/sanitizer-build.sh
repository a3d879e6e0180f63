#!/usr/bin/env bash
# Configures and builds ./build-asan: the whole tree with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, instrumented for libFuzzer, with the test programs and the fuzz
# harnesses. Builds the targets given, or everything. Used by sanitize.sh and fuzz.sh, which share
# the one build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --no-build
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNOK_BUILD_TESTS=ON -DVARNOK_BUILD_BENCH=OFF -DVARNOK_BUILD_FUZZERS=ON "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
if (($#)); then
    cmake --build build-asan -j"$(nproc)" --target "$@"
else
    cmake --build build-asan -j"$(nproc)"
fi
