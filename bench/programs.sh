#!/usr/bin/env bash
# Times each bftext verb on a synthetic data file beside dd moving the same
# bytes, and shows each program's peak memory.
#   bench/programs.sh [BIN_DIR [WORK_DIR]]     (default build-bench/bin, a temp dir)
# BFTEXT_BENCH_RUNS sets the runs per program (default 21); times are medians.
# Goals: every verb within 1.5 times dd's time; peak memory a few MB, the same
# for a data file of 1 GiB as for the sample. Columns: the median times of
# bftext, of dd, their ratio and whether it meets the goal; the time of dd
# syncing its output as bftext does, and that ratio; the peak memory of bftext
# and of the largest dd run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build-bench/bin}" && pwd)
runs=${BFTEXT_BENCH_RUNS:-21}
if [ -n "${2:-}" ]; then
  work=$2
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
cd "$work"
rm -f loc_UK_cmn.bf *.txt big/*
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (Debian package 'time')" >&2; exit 1; }

data=loc_UK_cmn.bf
begin1=25659488 read1=2637
begin2=25665375 read2=74060

# time_ms CMD...: the wall time of one run of CMD, in ms.
time_ms() {
  local start=$EPOCHREALTIME
  "$@" </dev/null >/dev/null
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}

# median: the median of the numbers on standard input.
median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

# peak_kb CMD...: the peak resident memory of one run of CMD, in KiB.
peak_kb() {
  /usr/bin/time -v "$@" </dev/null 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }'
}

# Each verb's baseline: dd moving the same bytes from and to the same places,
# one dd per file moved; one line of dd arguments per run.
dd_extract="if=$data of=dd-org.txt bs=$read1 count=1 iflag=skip_bytes skip=$begin1
if=$data of=dd-org2.txt bs=$read2 count=1 iflag=skip_bytes skip=$begin2"
dd_format="if=org2.txt of=dd-part2.txt bs=1M
if=char_num2.txt of=dd-char_num2.txt bs=1M"
dd_check="if=part2.txt of=/dev/null bs=1M
if=char_num2.txt of=/dev/null bs=1M"
dd_unformat="if=part2.txt of=dd-unformated02.txt bs=1M
if=char_num2.txt of=/dev/null bs=1M"
dd_reinsert="if=unformated01.txt of=$data bs=$read1 count=1 oflag=seek_bytes seek=$begin1 conv=notrunc
if=unformated02.txt of=$data bs=$read2 count=1 oflag=seek_bytes seek=$begin2 conv=notrunc"

# run_dds LINES: runs dd once per line of arguments.
run_dds() {
  local args
  while read -r args; do dd $args status=none; done <<<"$1"
}

# dd_peak_kb LINES: the largest peak memory of those dd runs, in KiB.
dd_peak_kb() {
  local args kb largest=0
  while read -r args; do
    kb=$(peak_kb dd $args status=none)
    if [ "$kb" -gt "$largest" ]; then largest=$kb; fi
  done <<<"$1"
  echo "$largest"
}

# with_fsync LINES: the same dd runs, each making its output durable as bftext
# does (it syncs every file it writes before closing it).
with_fsync() {
  sed -e '\|of=/dev/null|b' -e 's/conv=notrunc/conv=notrunc,fsync/' -e '/conv=/!s/$/ conv=fsync/' \
    <<<"$1"
}

# ratio A B: A / B to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

missed=0
row='%-17s %9s %9s %6s %-7s %9s %6s %10s %8s\n'
# bench VERB BASELINE: times `bftext VERB` and BASELINE, prints one line. The
# programs take turns, so that a busy moment of the machine slows all of them.
bench() {
  local verb=$1 baseline=$2 durable i ours=() theirs=() synced=()
  durable=$(with_fsync "$baseline")
  for ((i = 0; i < runs; i++)); do
    ours+=("$(time_ms "$bin/bftext" $verb)")
    theirs+=("$(time_ms run_dds "$baseline")")
    synced+=("$(time_ms run_dds "$durable")")
  done
  local a b c verdict
  a=$(printf '%s\n' "${ours[@]}" | median)
  b=$(printf '%s\n' "${theirs[@]}" | median)
  c=$(printf '%s\n' "${synced[@]}" | median)
  verdict=$(awk -v a="$a" -v b="$b" 'BEGIN { print (a <= 1.5 * b) ? "met" : "MISSED" }')
  [ "$verdict" = met ] || missed=$((missed + 1))
  printf "$row" "$verb" "$a" "$b" "$(ratio "$a" "$b")" "$verdict" "$c" "$(ratio "$a" "$c")" \
    "$(peak_kb "$bin/bftext" $verb)" "$(dd_peak_kb "$baseline")"
}

"$bin/bftext-make-sample" $data
"$bin/bftext" extract
"$bin/bftext" format --block 2
"$bin/bftext" unformat >/dev/null </dev/null
cp org.txt unformated01.txt
echo "runs per program: $runs; data file: $(stat -c %s $data) bytes; times are medians"
printf "$row" verb "bftext ms" "dd ms" ratio "<= 1.5" "+fsync ms" ratio "bftext KiB" "dd KiB"
bench extract "$dd_extract"
bench "format --block 2" "$dd_format"
bench check "$dd_check"
bench unformat "$dd_unformat"
bench reinsert "$dd_reinsert"

# The data file is never read whole: a data file of 1 GiB (sparse past the
# sample's bytes) takes no more memory than the sample.
mkdir -p big
cp $data unformated01.txt unformated02.txt big/
truncate -s 1G big/$data
echo
printf '%-17s %16s %16s\n' verb "sample KiB" "1 GiB file KiB"
for verb in extract reinsert; do
  small=$(peak_kb "$bin/bftext" $verb)
  large=$(peak_kb "$bin/bftext" -C big $verb)
  printf '%-17s %16s %16s\n' $verb "$small" "$large"
done
echo
echo "$missed time goal(s) missed"
