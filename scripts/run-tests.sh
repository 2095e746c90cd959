#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then the checked build
# of the core library (sanitizers and fuzzing, scripts/run-core-checks.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
bash scripts/run-core-checks.sh
