#!/usr/bin/env bash
# The checked build of the core library (build-sanitize): its tests under
# AddressSanitizer and UndefinedBehaviorSanitizer with Qt's assertions on, then
# every fuzz target for a few seconds from its seeds. Needs clang 14
# (scripts/install-deps.sh); run by scripts/run-tests.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S tests/sanitize -B build-sanitize -G Ninja -DCMAKE_CXX_COMPILER=clang++-14
cmake --build build-sanitize --parallel "$(nproc)"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" --timeout 600
