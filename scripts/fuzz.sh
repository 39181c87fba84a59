#!/bin/bash
# Runs every fuzz target of a UCHEBNIK_FUZZ build for a bounded time, all at once, each on
# its checked-in corpus (fuzz/corpus/<target>/, read only) and a working corpus of its own.
# Writes <build>/fuzz/summary.txt (executions and crashes per target); non-zero exit when
# any target found a crash, a time-out or a memory blow-up (its input is kept under
# <build>/fuzz/artifacts/<target>/: add it to the corpus with the fix).
set -euo pipefail
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-60}
SRC=$(cd "$(dirname "$0")/.." && pwd)
OUT=$BUILD/fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=1024}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
targets=()
for corpus in "$SRC"/fuzz/corpus/*/; do
  t=$(basename "$corpus")
  exe=$OUT/fuzz_$t
  [ -x "$exe" ] || { echo "missing $exe" >&2; exit 1; }
  mkdir -p "$OUT/work/$t" "$OUT/artifacts/$t"
  dict=()
  [ -f "$SRC/fuzz/$t.dict" ] && dict=(-dict="$SRC/fuzz/$t.dict")
  "$exe" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 -max_len=70000 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$OUT/artifacts/$t/" "$OUT/work/$t" "$corpus" > "$OUT/$t.log" 2>&1 &
  pids+=($!)
  targets+=("$t")
done
status=0
for i in "${!pids[@]}"; do wait "${pids[$i]}" || true; done
{
  printf '%-14s %12s %8s %8s %8s\n' target executions crashes timeouts ooms
  for t in "${targets[@]}"; do
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$OUT/$t.log" | tail -1 | grep -o '[0-9]*$' || echo 0)
    crashes=$(find "$OUT/artifacts/$t" -name 'crash-*' | wc -l)
    timeouts=$(find "$OUT/artifacts/$t" -name 'timeout-*' | wc -l)
    ooms=$(find "$OUT/artifacts/$t" \( -name 'oom-*' -o -name 'leak-*' \) | wc -l)
    printf '%-14s %12s %8s %8s %8s\n' "$t" "${runs:-0}" "$crashes" "$timeouts" "$ooms"
    [ $((crashes + timeouts + ooms)) -eq 0 ] || status=1
  done
} | tee "$OUT/summary.txt"
exit $status
