#!/usr/bin/env bash
# Stops every verb that writes at each of its system calls that write, sync,
# rename, close or open, and checks what the next run finds. For each verb
# that writes (apply, undo, restore, reinsert, import, export --force (PO and workbook),
# format --force, extract, unformat), in a first run (its files not there
# yet, or no record of an earlier change) and a later one, and for package
# (a folder, a ZIP file, a folder with a VCDIFF patch), strace
#   - kills it (SIGKILL) at every such call,
#   - makes the call fail with EIO at every write, sync and rename, and with
#     ENOSPC at every write and sync,
#   (the closes and opens, many of them of files only read, are sampled),
#   - and, for the verbs that write the data file and for package, makes each
#     write, sync and rename fail and then kills it at each of the next calls
#     of other kinds: a fault while the first is being dealt with.
# After each package run, the folder's files must all be as before, beside
# them the package whole (as the run without faults made it, its manifest's
# hashes those of its images) or none, and nothing else but what the next
# package run clears away; when there is no package, that next run must make
# it. After each run of another verb, `bftext status` runs (it finishes an interrupted write of the
# data file and clears away temporary files), and every file of the folder is
# checked: each wholly as before or wholly as after the verb, no journal or
# temporary file left, the files the verb changed all as before or all as
# after (a run that said it succeeded: all as after), and `bftext undo`
# working whenever there is something to undo.
#   .ci/kill-at-every-call.sh [BIN_DIR]      (default build/bin)
# BFTEXT_SWEEP_JOBS runs that many at once (default 2); BFTEXT_SWEEP_ONLY
# sweeps only the cases that its pattern matches (package-*).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
jobs=${BFTEXT_SWEEP_JOBS:-2}
command -v strace >/dev/null || { echo "kill-at-every-call: strace is missing" >&2; exit 1; }
# In memory where there is a tmpfs: the sweep injects faults, it does not
# test the disk, and a sync there costs nothing.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
work=$(mktemp -d "$shm/kill-at-every-call.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export bin work
# An export carries its date: the same in every run, so that files compare.
export SOURCE_DATE_EPOCH=1765800000
# The data file's 4096-byte blocks wholly before block 1: a hole in each copy
# (`bftext --print-blocks` prints NUMBER OFFSET LENGTH, a line per block).
begin1=$("$bin/bftext" --print-blocks | awk '$1 == 1 { print $2 }')
hole=$((begin1 / 4096))
export hole

# --- The folders as each verb finds them --------------------------------------

bf() { "$bin/bftext" "$@" >/dev/null; }
# translate LINE TEXT: the replacement line LINE of part2.txt becomes TEXT.
translate() {
  awk -v n="$1" -v t="$2" 'NR == n { $0 = t "\r" } { print }' part2.txt >edit.tmp
  mv edit.tmp part2.txt
}
# po_translate N TEXT: the Nth empty msgstr after the header of part2.po becomes TEXT.
po_translate() {
  awk -v n="$1" -v t="$2" '/^msgstr ""$/ && k++ == n { $0 = "msgstr \"" t "\"" } { print }' \
    part2.po >edit.tmp
  mv edit.tmp part2.po
}
# edit_images FROM TO: rebuilt images of the extracted ones, FROM turned into TO.
edit_images() {
  tr "$1" "$2" <org.txt >unformated01.txt
  tr "$1" "$2" <org2.txt >unformated02.txt
}
# snap CASE VERB...: the working folder as CASE's verb finds it.
snap() {
  local case=$1
  shift
  mkdir -p "$work/cases/$case/before"
  cp -a . "$work/cases/$case/before/"
  echo "$*" >"$work/cases/$case/verb"
}

# make_data [SEED]: a sample data file, all zero bytes up to near block 1 and
# kept as a hole there (the tool reads only the blocks), so that each run's
# copy of the folder is small.
make_data() {
  "$bin/bftext-make-sample" ${1:+--seed "$1"} whole.bf >/dev/null
  truncate -s "$(stat -c %s whole.bf)" loc_UK_cmn.bf
  dd if=whole.bf of=loc_UK_cmn.bf bs=4096 skip=$hole seek=$hole conv=notrunc status=none
  rm whole.bf
}

mkdir base && cd base
make_data
bf extract && bf format --block 1 && bf format --block 2
cd "$work" && cp -a base s && cd s
translate 2 "Xy" && snap apply-first apply && bf apply
snap undo-first undo
translate 6 "Tt" && snap apply-later apply && bf apply
snap restore-first restore && bf restore
snap undo-later undo && bf undo
snap restore-later restore

cd "$work" && cp -a base r && cd r
edit_images e i && snap reinsert-first reinsert && bf reinsert
edit_images a o && snap reinsert-later reinsert

cd "$work" && mkdir other && cd other
make_data 5
snap extract-first extract
cp "$work"/base/org*.txt . && snap extract-later extract

cd "$work" && cp -a base u && cd u
translate 2 "Xy" && snap unformat-first unformat --block 2 && bf unformat --block 2
translate 4 "Zz" && snap unformat-later unformat --block 2
cd "$work" && cp -a base f && cd f
translate 2 "Xy" && snap format-first format --block 2 --force && bf format --block 2 --force
translate 4 "Zz" && snap format-later format --block 2 --force
cd "$work" && cp -a base e && cd e
bf export && translate 2 "Xy" && snap export-first export --force && bf export --force
translate 4 "Zz" && snap export-later export --force
cd "$work" && cp -a base i && cd i
bf export && po_translate 1 "Xy" && snap import-first import && bf import
po_translate 2 "Zz" && snap import-later import
# Workbooks: one written with a translation, imported into the pair file without it.
cd "$work" && cp -a base x && cd x
bf export --xlsx --codepage 1252 && translate 2 "Xy" && snap export-xlsx-first export --xlsx --force
bf export --xlsx --force && translate 4 "Zz" && bf export --xlsx --force
cp "$work/base/part2.txt" . && snap import-xlsx-first import part2.xlsx
# Packages of an applied translation, with stand-ins for the programs (the
# sweep tests how a package is written, and the real ones would be copied in
# every run): the POSIX ones, and the Windows ones with the patch.
mkdir "$work/programs" "$work/programs-windows"
for program in bftext bftext-reinsert; do
  echo "$program stand-in" >"$work/programs/$program"
  echo "$program.exe stand-in" >"$work/programs-windows/$program.exe"
done
cd "$work" && cp -a base p && cd p
translate 2 "Xy" && bf apply
snap package-folder package --programs "$work/programs"
snap package-zip package --zip --language uk --programs "$work/programs"
snap package-vcdiff package --vcdiff --programs "$work/programs-windows"

cd "$work"
calls="write fsync rename close openat"
for dir in cases/*/; do
  case=$(basename "$dir")
  cp -a "$dir/before" "$dir/after"
  (cd "$dir/after" && strace -f -qq -o ../trace "$bin/bftext" $(cat ../verb) >/dev/null 2>&1) ||
    { echo "kill-at-every-call: $case: the verb fails without a fault" >&2; exit 1; }
  if diff -rq "$dir/before" "$dir/after" >/dev/null; then
    echo "kill-at-every-call: $case: the verb changes nothing" >&2
    exit 1
  fi
  sed -E 's/^[0-9]+ +//; s/\(.*//' "$dir/trace" | sort | uniq -c >"$dir/counts"
done

# package_of CASE: the name of the package that CASE's verb makes.
package_of() { comm -13 <(ls -A "$work/cases/$1/before") <(ls -A "$work/cases/$1/after"); }

# verify_package FOLDER DATA_FOLDER: FOLDER is a package whose manifest holds
# the hashes of its images as translated and of DATA_FOLDER's extracted
# images as first found, and whose programs may be run.
verify_package() {
  local dir=$1 data=$2 lines number program
  local -A first_found=([1]=org.txt [2]=org2.txt)
  [ -f "$dir/bftext-package.txt" ] || return 1
  # "block N translated sha256 HASH", "block N as first found sha256 HASH"
  lines=$(tr -d '\r' <"$dir/bftext-package.txt")
  hash_of() { sha256sum <"$1" | cut -d' ' -f1; }
  for number in 1 2; do
    [ "$(awk -v n=$number '$2 == n && $3 == "translated" { print $5 }' <<<"$lines")" = \
      "$(hash_of "$dir/unformated0$number.txt")" ] || return 1
    [ "$(awk -v n=$number '$2 == n && $3 == "as" { print $7 }' <<<"$lines")" = \
      "$(hash_of "$data/${first_found[$number]}")" ] || return 1
  done
  for program in "$dir"/bftext*; do
    case $program in
      *.txt) ;;
      *.exe) [ -f "$program" ] || return 1 ;;
      *) [ -x "$program" ] || return 1 ;;
    esac
  done
}

# The package each case makes without faults: whole and verified.
for dir in cases/package-*/; do
  pkg=$(package_of "$(basename "$dir")")
  if [ "${pkg%.zip}" != "$pkg" ]; then
    mkdir "$dir/unpacked" && (cd "$dir/unpacked" && unzip -q "../after/$pkg")
    ref=$dir/unpacked/${pkg%.zip}
  else
    ref=$dir/after/$pkg
  fi
  verify_package "$ref" "$dir/before" ||
    { echo "kill-at-every-call: $dir: the package does not verify" >&2; exit 1; }
done

# --- One run with faults, and its checks --------------------------------------

# count CASE CALL: how often the verb of CASE makes CALL.
count() { awk -v c="$2" '$2 == c { print $1 }' "$work/cases/$1/counts"; }

# same FILE1 FILE2: both there and equal, or both missing. Data files are
# compared from near block 1 on, once it is sure that nothing was written
# before: the hole there is as large in both (the same number of blocks).
same() {
  if [ "${1##*/}" = loc_UK_cmn.bf ] && [ -f "$1" ] && [ -f "$2" ]; then
    [ "$(stat -c %s.%b "$1")" = "$(stat -c %s.%b "$2")" ] &&
      cmp -s -i $((hole * 4096)) "$1" "$2"
  elif [ -e "$1" ] || [ -e "$2" ]; then
    cmp -s "$1" "$2"
  fi
}

# check CASE DIR RC WHERE: the checks after a run with faults in DIR that
# exited with RC; prints a line per fault found.
check() {
  local case=$1 d=$2 rc=$3 where=$4
  local c="$work/cases/$case" name old=() new=() bad=0
  if ! (cd "$d" && "$bin/bftext" status >/dev/null 2>"$d.status"); then
    echo "$where: status then failed: $(head -c 300 "$d.status")"
    bad=1
  fi
  local names
  names=$( (cd "$c/before" && ls -A; cd "$c/after" && ls -A; cd "$d" && ls -A) | sort -u)
  for name in $names; do
    local was_old=0 was_new=0
    same "$d/$name" "$c/before/$name" && was_old=1
    same "$d/$name" "$c/after/$name" && was_new=1
    if [ $was_old = 0 ] && [ $was_new = 0 ] && [ "${name%.bak}" != "$name" ] &&
      same "$d/$name" "$c/before/${name%.bak}"; then
      # A backup of the file as it was: kept by a run that could not tell
      # (a failed read of the file it replaces) whether it held work.
      continue
    fi
    if [ $was_old = 0 ] && [ $was_new = 0 ]; then
      if [ -e "$d/$name" ]; then
        echo "$where: $name is neither as before nor as after"
      else
        echo "$where: $name is missing"
      fi
      bad=1
    elif [ $was_old = 1 ] && [ $was_new = 0 ]; then
      # The record of the blocks as first found is made before the change
      # and stays when the change is taken back.
      [ "$name" = loc_UK_cmn.bf.bftext-original ] || old+=("$name")
    elif [ $was_new = 1 ] && [ $was_old = 0 ]; then
      [ "$name" = loc_UK_cmn.bf.bftext-original ] || new+=("$name")
    fi
  done
  if [ ${#old[@]} -gt 0 ] && [ ${#new[@]} -gt 0 ]; then
    echo "$where: mixed: as before: ${old[*]}; as after: ${new[*]}"
    bad=1
  fi
  if [ "$rc" = 0 ] && [ ${#old[@]} -gt 0 ]; then
    echo "$where: the verb said it succeeded, but as before: ${old[*]}"
    bad=1
  fi
  if [ -e "$d/loc_UK_cmn.bf.bftext-undo" ] && [ $bad = 0 ]; then
    if ! (cd "$d" && "$bin/bftext" undo >/dev/null 2>"$d.undo"); then
      echo "$where: undo then failed: $(head -c 300 "$d.undo")"
      bad=1
    elif [ ${#new[@]} -gt 0 ] && [ -e "$c/after/loc_UK_cmn.bf.bftext-undo" ] &&
      ! cmp -s "$c/after/loc_UK_cmn.bf.bftext-undo" "$c/before/loc_UK_cmn.bf.bftext-undo" &&
      ! same "$d/loc_UK_cmn.bf" "$c/before/loc_UK_cmn.bf"; then
      echo "$where: undo did not put back the data file as before"
      bad=1
    fi
  fi
  if [ $bad = 0 ]; then
    if [ ${#new[@]} -gt 0 ]; then echo ok-new; else echo ok-old; fi
  fi
}

# same_package PATH REF: PATH is the package REF, a folder (the programs
# executable, the manifest's hashes right) or a ZIP file, byte for byte.
same_package() {
  if [ -d "$2" ]; then
    [ -d "$1" ] && [ ! -L "$1" ] && diff -rq "$1" "$2" >/dev/null &&
      verify_package "$1" "$(dirname "$2")/../before"
  else
    [ -f "$1" ] && [ ! -L "$1" ] && cmp -s "$1" "$2"
  fi
}

# check_package CASE DIR RC WHERE: the checks after a package run with faults
# in DIR that exited with RC; prints a line per fault found.
check_package() {
  local case=$1 d=$2 rc=$3 where=$4
  local c="$work/cases/$case" pkg name names made=0 bad=0 left=()
  pkg=$(package_of "$case")
  names=$(ls -A "$d")
  for name in $names; do
    [ -e "$c/before/$name" ] && continue
    if [ "$name" = "$pkg" ]; then
      if same_package "$d/$name" "$c/after/$name"; then
        made=1
      else
        echo "$where: $name is there but not whole"
        bad=1
      fi
    elif [ "${name#"$pkg".bftext-new-}" != "$name" ]; then
      left+=("$name")
    else
      echo "$where: $name is left"
      bad=1
    fi
  done
  if [ "$rc" = 0 ] && [ $made = 0 ]; then
    echo "$where: the verb said it succeeded, but made no package"
    bad=1
  fi
  if [ $made = 1 ] && [ ${#left[@]} -gt 0 ]; then
    echo "$where: left beside the package: ${left[*]}"
    bad=1
  fi
  if [ $made = 0 ] && [ $bad = 0 ]; then
    # The next ordinary run clears away what is left and makes the package.
    if ! (cd "$d" && "$bin/bftext" $(cat "$c/verb") >/dev/null 2>"$d.next"); then
      echo "$where: the next package run failed: $(head -c 300 "$d.next")"
      bad=1
    elif [ "$(ls -A "$d")" != "$(ls -A "$c/after")" ] ||
      ! same_package "$d/$pkg" "$c/after/$pkg"; then
      echo "$where: the next package run left: $(comm -13 <(ls -A "$c/after") <(ls -A "$d"))"
      bad=1
    fi
  fi
  names=$(ls -A "$c/before")
  for name in $names; do
    same "$d/$name" "$c/before/$name" || { echo "$where: $name is not as before"; bad=1; }
  done
  if [ $bad = 0 ]; then
    if [ $made = 1 ]; then echo ok-new; else echo ok-old; fi
  fi
}

# run CASE WHERE INJECT...: the verb of CASE in a fresh copy of its folder,
# with strace's INJECT options; then check. Prints the trace when TRACE is set.
run() {
  local case=$1 where="$1: $2"
  shift 2
  local d
  d=$(mktemp -d "$work/run.XXXXXX")
  cp -a "$work/cases/$case/before/." "$d/"
  local rc
  rc=$(cd "$d" && { strace -f -qq -o "${TRACE:-/dev/null}" "$@" "$bin/bftext" \
    $(cat "$work/cases/$case/verb") >/dev/null 2>"$d.err"; echo $?; } 2>/dev/null) || true
  case $case in
    package-*) check_package "$case" "$d" "$rc" "$where" ;;
    *) check "$case" "$d" "$rc" "$where" ;;
  esac
  rm -rf "$d" "$d".*
}

# one CASE KIND CALL N: one fault: KIND is kill, EIO or ENOSPC.
one() {
  local action=signal=SIGKILL
  [ "$2" = kill ] || action=error=$2
  run "$1" "$2 at $3 #$4" -e inject="$3:$action:when=$4"
}

# twice CASE CALL N: CALL #N fails with EIO, then a kill at each of the next
# eight calls of other kinds.
twice() {
  local case=$1 call=$2 n=$3 trace
  trace=$(mktemp "$work/trace.XXXXXX")
  TRACE=$trace run "$case" "EIO at $call #$n" -e inject="$call:error=EIO:when=$n" >/dev/null
  # The calls of each kind before and after the failing one.
  sed -E 's/^[0-9]+ +//' "$trace" | grep -Ev '^(<\.\.\.|\+\+\+|---)' |
    awk -v call="$call" '
      { name = $0; sub(/\(.*/, "", name); seen[name]++ }
      found && name != call && n < 8 && name ~ /^(write|fsync|rename|close|openat|unlink|lseek)$/ {
        print name, seen[name]; n++ }
      /\(INJECTED\)/ { found = 1 }' |
    while read -r second m; do
      run "$case" "EIO at $call #$n, then kill at $second #$m" \
        -e inject="$call:error=EIO:when=$n" -e inject="$second:signal=SIGKILL:when=$m"
    done
  rm -f "$trace"
}
export -f count same check package_of verify_package same_package check_package run one \
  twice

# --- The sweep ------------------------------------------------------------------

# Every write, sync and rename; of the many closes and opens (most of them of
# files only read) every second for a kill and every fourth for EIO, and the
# last, unless BFTEXT_SWEEP_ALL is set.
every() { [ -n "${BFTEXT_SWEEP_ALL:-}" ] || [ $((($2 - 1) % $1)) = 0 ] || [ "$2" = "$3" ]; }
for dir in cases/*/; do
  case=$(basename "$dir")
  # shellcheck disable=SC2254  # the pattern is one
  case $case in ${BFTEXT_SWEEP_ONLY:-*}) ;; *) continue ;; esac
  for call in $calls; do
    total=$(count "$case" "$call")
    for ((n = 1; n <= ${total:-0}; n++)); do
      if [ "$call" = close ] || [ "$call" = openat ]; then
        every 2 $n "$total" && echo "one $case kill $call $n"
        every 4 $n "$total" && echo "one $case EIO $call $n"
      else
        echo "one $case kill $call $n"
        echo "one $case EIO $call $n"
        [ "$call" = rename ] || echo "one $case ENOSPC $call $n"
        case $case in
          apply-* | undo-* | restore-* | reinsert-* | package-*) echo "twice $case $call $n" ;;
        esac
      fi
    done
  done
done >jobs

xargs -P "$jobs" -L 1 bash -c '"$@"' _ <jobs >results
runs=$(grep -c '^ok-' results || true)
old=$(grep -c '^ok-old' results || true)
new=$(grep -c '^ok-new' results || true)
faults=$(grep -vc '^ok-' results || true)
grep -v '^ok-' results | sort | head -50 || true
echo "kill-at-every-call: $(wc -l <jobs) sweeps of $(ls cases | wc -l) verb runs; $((runs + faults))" \
  "runs checked: all as before $old, all as after $new, faults found $faults"
[ "$faults" -eq 0 ]
