#!/usr/bin/env bash
# Kills the real `bftext reinsert` at each system call of its run in turn
# (strace injects SIGKILL at the Nth call of each kind), runs `bftext extract`
# after each kill, and checks that the data file is wholly as before or wholly
# as after every time, that no journal or temporary file is left, and that the
# extracted images are those of that data file. Two runs are swept: the first
# reinsertion in a folder, and a later one.
#   .ci/kill-at-every-call.sh [BIN_DIR]      (default build/bin)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
command -v strace >/dev/null || { echo "kill-at-every-call: strace is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bin/bftext-make-sample" loc_UK_cmn.bf
"$bin/bftext" extract
mkdir first later
# The first reinsertion: edited images into the sample.
tr e i <org.txt >first/unformated01.txt
tr a o <org2.txt >first/unformated02.txt
cp loc_UK_cmn.bf first/old.bf
# A later one: other images, with the records of the first one in place.
cp first/unformated0*.txt .
"$bin/bftext" reinsert
cp loc_UK_cmn.bf later/old.bf
cp loc_UK_cmn.bf.bftext-undo loc_UK_cmn.bf.bftext-original later/
tr o u <first/unformated01.txt >later/unformated01.txt
tr i y <first/unformated02.txt >later/unformated02.txt

# set_up CASE: the folder as CASE's reinsertion finds it.
set_up() {
  rm -f loc_UK_cmn.bf* ./*.txt
  cp "$1/old.bf" loc_UK_cmn.bf
  cp "$1"/unformated0*.txt .
  if [ "$1" = later ]; then cp later/loc_UK_cmn.bf.bftext-* .; fi
}

runs=0 old=0 new=0 failed=0
for case in first later; do
  set_up $case
  "$bin/bftext" reinsert
  cp loc_UK_cmn.bf $case/new.bf
  cmp -s $case/old.bf $case/new.bf && { echo "$case: reinsert changed nothing" >&2; exit 1; }

  set_up $case
  strace -f -qq -o trace "$bin/bftext" reinsert
  calls=$(sed -E 's/^[0-9]+ +//' trace | grep -Ev '^(<\.\.\.|\+\+\+|---)' | sed -E 's/\(.*//' |
    sort | uniq -c | awk '{ print $2 ":" $1 }')
  for entry in $calls; do
    name=${entry%%:*} count=${entry##*:}
    for ((n = 1; n <= count; n++)); do
      set_up $case
      # In the background, so that the shell does not report the kill.
      strace -f -qq -o /dev/null -e inject="$name":signal=SIGKILL:when=$n \
        "$bin/bftext" reinsert >/dev/null 2>&1 &
      { wait $! || true; } 2>/dev/null
      runs=$((runs + 1))
      where="$case reinsertion killed at $name #$n"
      if ! "$bin/bftext" extract 2>err.txt; then
        echo "$where: extract failed: $(cat err.txt)"; failed=$((failed + 1)); continue
      fi
      if cmp -s loc_UK_cmn.bf $case/old.bf; then
        old=$((old + 1))
      elif cmp -s loc_UK_cmn.bf $case/new.bf; then
        new=$((new + 1))
      else
        echo "$where: the data file is mixed"; failed=$((failed + 1))
      fi
      if ls | grep -q -e '\.bftext-journal$' -e '\.bftext-new'; then
        echo "$where: left $(ls | grep -e journal -e bftext-new)"; failed=$((failed + 1))
      fi
      if [ "$(stat -c %s org2.txt)" != 74060 ] ||
        ! cmp -s -i 25665375:0 -n 74060 loc_UK_cmn.bf org2.txt; then
        echo "$where: org2.txt is not block 2"; failed=$((failed + 1))
      fi
    done
  done
done
echo "kill-at-every-call: $runs runs killed; afterwards the data file was old $old times," \
  "new $new times, anything else $failed times"
[ "$failed" -eq 0 ]
