#!/usr/bin/env bash
# Runs one fuzz target for a fixed time: every seed first, then new inputs.
# Usage: run-fuzz.sh <target> <seed folder> <findings folder> <seconds>
set -euo pipefail
target=$1 seeds=$2 findings=$3 seconds=$4
name=$(basename "$target")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings" "$scratch/corpus" "$scratch/state"
# The core's log goes to a scratch state folder, never the user's.
export XDG_STATE_HOME="$scratch/state"
# New inputs go to the first folder, so the seeds in the tree stay as they are.
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$findings/$name-" "$scratch/corpus" "$seeds"
