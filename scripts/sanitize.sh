#!/usr/bin/env bash
# Runs the whole test suite built with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (leak checks on; see sanitizer-build.sh), offscreen. Leaks inside fontconfig and Qt's own one-time
# allocations are suppressed (tools/sanitizers/lsan.supp); every other finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/sanitizer-build.sh
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
ctest -j"$(nproc)" --output-on-failure --timeout 900
