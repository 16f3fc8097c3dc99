#!/usr/bin/env bash
# Runs one fuzz target for a bounded time from its seed corpus; any crash fails.
#   fuzz/run.sh FUZZER SEED_DIR WORK_DIR SECONDS
# New inputs go to WORK_DIR/corpus (the committed seeds are only read) and a
# crashing input to WORK_DIR/crash-*, which reproduces it: FUZZER FILE.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
mkdir -p "$work/corpus"
exec "$fuzzer" "$work/corpus" "$seeds" -max_total_time="$seconds" -timeout=20 \
  -artifact_prefix="$work/" -print_final_stats=1
