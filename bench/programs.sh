#!/usr/bin/env bash
# Times every bftext verb on a synthetic data file beside one dd moving the
# same bytes, and shows each program's peak memory.
#   bench/programs.sh [BIN_DIR [WORK_DIR]]     (default build-bench/bin, a temp dir)
# BFTEXT_BENCH_RUNS sets the runs per program (default 21). bftext and its dd
# take turns, one run each, so that a busy moment of the machine slows both;
# times are medians, ratios the median of the ratios of each turn.
# Goals: every verb within 1.5 times dd's time, and every verb that writes
# within 1.3 times a durable dd's (the same dd syncing its output once); peak
# memory a few MB, the same for a data file of 1 GiB as for the sample.
# Columns: the median times of bftext and of dd, their ratio and whether it
# meets the goal; how many times bftext syncs a file or folder (counted with
# strace, "-" without it); the time of the durable dd, that ratio and whether
# it meets its goal; the peak memory of bftext and of dd.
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
rm -f loc_UK_cmn.bf* *.txt *.po *.bak dd-* big/*
# The programs run from copies, as a user's installed programs do: a file just
# written by the linker, in many small writes, starts 0.1 to 0.25 ms slower
# than a copy of it, which would be timed as bftext's own work.
mkdir -p programs
cp "$bin"/bftext "$bin"/bftext-make-sample programs/
bin=$work/programs
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (Debian package 'time')" >&2; exit 1; }

data=loc_UK_cmn.bf
# Where the blocks lie: `bftext --print-blocks` prints NUMBER OFFSET LENGTH, a
# line per block.
blocks=$("$bin/bftext" --print-blocks)
begin1=$(awk '$1 == 1 { print $2 }' <<<"$blocks")
read1=$(awk '$1 == 1 { print $3 }' <<<"$blocks")
read2=$(awk '$1 == 2 { print $3 }' <<<"$blocks")

# time_ms CMD...: the wall time of one run of CMD, in ms.
time_ms() {
  local start=$EPOCHREALTIME
  "$@" </dev/null >/dev/null
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}

# median: the median of the numbers on standard input.
median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

# median_ratio A B: the median of A[i] / B[i], for lists of numbers a line each.
median_ratio() {
  paste -d ' ' <(echo "$1") <(echo "$2") | awk '{ printf "%.4f\n", $1 / $2 }' | median
}

# peak_kb CMD...: the peak resident memory of one run of CMD, in KiB.
peak_kb() {
  /usr/bin/time -v "$@" </dev/null 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }'
}

# Each verb's baseline: one dd moving the same bytes. It reads as many bytes as
# the verb reads: the two blocks straight from the data file for extract, else
# a copy of the verb's inputs joined together (@blocks: the bytes of both
# blocks); and it writes them where the verb writes: a new file, nothing, or
# in place into a copy of the data file at block 1's offset.
# dd_for INPUTS new|none|data NAME: prints the dd command line.
dd_for() {
  local inputs=$1 output=$2 name=$3 input=dd-in-$3 file
  : >"$input"
  for file in $inputs; do
    if [ "$file" = @blocks ]; then
      dd if=$data bs=$((read1 + read2)) count=1 iflag=skip_bytes skip=$begin1 status=none >>"$input"
    else
      cat "$file" >>"$input"
    fi
  done
  case $output in
    new) echo "dd status=none if=$input of=dd-out-$name bs=1M" ;;
    none) echo "dd status=none if=$input of=/dev/null bs=1M" ;;
    data) echo "dd status=none if=$input of=dd-$data bs=1M oflag=seek_bytes seek=$begin1 conv=notrunc" ;;
  esac
}

# synced DD_COMMAND: the durable dd: the same dd making its output durable
# with one sync, as bftext syncs each file it writes before putting it in
# place; empty when it writes nothing.
synced() {
  case $1 in
    *of=/dev/null*) ;;
    *conv=*) echo "${1/conv=/conv=fsync,}" ;;
    *) echo "$1 conv=fsync" ;;
  esac
}

missed=0
row='%-17s %9s %9s %6s %-7s %5s %10s %6s %-7s %10s %8s\n'
# syncs CMD...: how many times one run of CMD syncs a file or folder to disk
# ("-" without strace).
syncs() {
  command -v strace >/dev/null || { echo -; return; }
  strace -f -e trace=fsync,fdatasync "$@" 2>&1 >/dev/null </dev/null | grep -c 'sync(' || true
}

# run_pairs LABEL BASELINE SYNCED BFTEXT_ARGS...: RUNS turns of bftext, the
# baseline and the synced baseline (none when empty), then one line of
# figures. The baselines are command lines split at blanks. $reset, when set,
# runs untimed before each run of bftext, so that each run has work to do.
run_pairs() {
  local label=$1 baseline=$2 durable=$3 i ours="" theirs="" durables=""
  shift 3
  for ((i = 0; i < runs; i++)); do
    if [ -n "${reset:-}" ]; then eval "$reset" >/dev/null; fi
    ours+="$(time_ms "$bin/bftext" "$@")"$'\n'
    theirs+="$(time_ms $baseline)"$'\n'
    if [ -n "$durable" ]; then durables+="$(time_ms $durable)"$'\n'; fi
  done
  ours=${ours%$'\n'} theirs=${theirs%$'\n'} durables=${durables%$'\n'}
  local r verdict synced_ms=- synced_ratio=- synced_verdict=- sync_count kb
  r=$(median_ratio "$ours" "$theirs")
  verdict=$(awk -v r="$r" 'BEGIN { print (r <= 1.5) ? "met" : "MISSED" }')
  [ "$verdict" = met ] || missed=$((missed + 1))
  if [ -n "$durable" ]; then
    synced_ms=$(median <<<"$durables")
    synced_ratio=$(median_ratio "$ours" "$durables")
    synced_verdict=$(awk -v r="$synced_ratio" 'BEGIN { print (r <= 1.3) ? "met" : "MISSED" }')
    [ "$synced_verdict" = met ] || missed=$((missed + 1))
    synced_ratio=$(printf '%.2f' "$synced_ratio")
  fi
  if [ -n "${reset:-}" ]; then eval "$reset" >/dev/null; fi
  sync_count=$(syncs "$bin/bftext" "$@")
  if [ -n "${reset:-}" ]; then eval "$reset" >/dev/null; fi
  kb=$(peak_kb "$bin/bftext" "$@")
  printf "$row" "$label" "$(median <<<"$ours")" "$(median <<<"$theirs")" "$(printf '%.2f' "$r")" \
    "$verdict" "$sync_count" "$synced_ms" "$synced_ratio" "$synced_verdict" "$kb" \
    "$(peak_kb $baseline)"
}

# bench INPUTS new|none|data BFTEXT_ARGS...: one verb beside its dd.
bench() {
  local inputs=$1 output=$2 baseline
  shift 2
  if [ "$1" = extract ]; then
    baseline="dd status=none if=$data of=dd-out-extract bs=$((read1 + read2)) count=1"
    baseline+=" iflag=skip_bytes skip=$begin1"
  else
    baseline=$(dd_for "$inputs" "$output" "$1")
  fi
  run_pairs "$*${anew:+ *}" "$baseline" "$(synced "$baseline")" "$@"
}

"$bin/bftext-make-sample" $data
"$bin/bftext" extract
"$bin/bftext" format --block 2
cp $data dd-$data
echo "runs per program: $runs, in turns; data file: $(stat -c %s $data) bytes"
printf "$row" verb "bftext ms" "dd ms" ratio "<= 1.5" syncs "durable ms" ratio "<= 1.3" \
  "bftext KiB" "dd KiB"
bench @blocks new extract
bench org2.txt new format --block 2
# The rows marked *: every file the verb writes holds other bytes before each
# run, so that each is written anew; in the rows without, each run finds its
# files as the run before left them, and a file that holds its bytes already
# is left in place.
anew=1
reset="printf old >org.txt; printf old >org2.txt"
bench @blocks new extract
reset="printf old >part2.txt; printf old >char_num2.txt"
bench org2.txt new format --block 2
reset="" anew=""

# A translator's first replacement, in the pair file and the PO file. Each run
# of import starts from the pair file without it, each run of apply from the
# data file as first found, so that both have something to write.
cp part2.txt part2-untranslated.txt
sed -i -e '2s/.*/Bonjour!\r/' part2.txt
cp part2.txt part2-translated.txt
"$bin/bftext" export --block 2
"$bin/bftext" unformat >/dev/null </dev/null
cp org.txt unformated01.txt
"$bin/bftext" apply >/dev/null
bench "part2.txt char_num2.txt part2.po" new export --block 2
reset="cp part2-untranslated.txt part2.txt"
bench "part2.po part2.txt char_num2.txt" new import --block 2
reset="cp part2-translated.txt part2.txt"
bench "part2.txt char_num2.txt org2.txt" none check
bench "part2.txt char_num2.txt org2.txt" new unformat
reset="cp part2-translated.txt part2.txt; printf old >unformated02.txt" anew=1
bench "part2.txt char_num2.txt org2.txt" new unformat
reset="" anew=""
bench "unformated01.txt unformated02.txt" data reinsert
reset="'$bin/bftext' restore"
bench "org.txt part2.txt char_num2.txt org2.txt @blocks" data apply
reset=""
bench "org.txt org2.txt part2.txt char_num2.txt @blocks" none status
bench "$data.bftext-undo @blocks" data undo
bench "$data.bftext-original @blocks" data restore
# Starting alone: bftext printing its version beside a program that does nothing.
echo "starting alone, beside /bin/true in the dd columns:"
run_pairs --version /bin/true "" --version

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

# Every other input of 1 GiB (sparse), a FIFO or /dev/zero is refused before it
# is read, so memory stays that of the sample; a pair or count file just under
# the size limit, of empty lines only, shows the most the text verbs take.
peak_or_refused() {  # peak_or_refused DIR VERB...: peak KiB, and "ok" or "refused"
  local dir=$1 kb
  shift
  kb=$(cd "$dir" && /usr/bin/time -v "$bin/bftext" "$@" </dev/null 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }')
  if (cd "$dir" && "$bin/bftext" "$@" </dev/null >/dev/null 2>&1); then
    echo "$kb ok"
  else
    echo "$kb refused"
  fi
}
echo
printf '%-17s %-17s %14s %14s %14s %14s\n' verb input "1 GiB KiB" "FIFO KiB" \
  "/dev/zero KiB" "512 KiB KiB"
for case in "format --block 2:org2.txt" "check:part2.txt" "check:char_num2.txt" \
  "unformat:part2.txt" "unformat:char_num2.txt" "reinsert:unformated02.txt"; do
  verb=${case%%:*} input=${case##*:}
  rm -rf odd && mkdir odd
  cp $data org2.txt part2.txt char_num2.txt unformated01.txt unformated02.txt odd/
  rm odd/$input && truncate -s 1G odd/$input
  huge=$(peak_or_refused odd $verb)
  rm odd/$input && mkfifo odd/$input
  fifo=$(peak_or_refused odd $verb)
  rm odd/$input && ln -s /dev/zero odd/$input
  zero=$(peak_or_refused odd $verb)
  rm odd/$input && head -c $((512 * 1024 - 2)) /dev/zero | tr '\0' '\n' >odd/$input
  limit=$(peak_or_refused odd $verb)
  printf '%-17s %-17s %14s %14s %14s %14s\n' "$verb" $input "$huge" "$fifo" "$zero" "$limit"
done
rm -rf odd
echo
echo "$missed time goal(s) missed"
