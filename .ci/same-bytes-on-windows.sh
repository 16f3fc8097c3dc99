#!/usr/bin/env bash
# Runs every program and verb of the Linux build and of the 64-bit Windows build
# (under Wine) on the same synthetic files, and checks that both write the same
# files byte for byte, with the same exit status and the same messages.
#   same-bytes-on-windows.sh LINUX_BIN_DIR WINDOWS_BIN_DIR [WORK_DIR]
set -euo pipefail
export LC_ALL=C
wine_run=$(cd "$(dirname "$0")/../cmake" && pwd)/wine-run.sh
linux_bin=$(cd "$1" && pwd)
windows_bin=$(cd "$2" && pwd)
work=${3:-$(mktemp -d "${TMPDIR:-/tmp}/bftext-same-bytes.XXXXXX")}
rm -rf "$work"
mkdir -p "$work/empty"
cd "$work"
printf 'k' >key      # one key for a pause
: >no-input

passed=0
failed=0

# run SIDE DIR STDIN PROGRAM ARGS...: runs one build's PROGRAM in DIR; its
# standard output, error and exit status go to DIR.out, DIR.err, DIR.status.
run() {
  local side=$1 dir=$2 stdin=$3 program=$4
  shift 4
  local status=0
  if [ "$side" = linux ]; then
    (cd "$dir" && "$linux_bin/$program" "$@") <"$stdin" >"$dir.out" 2>"$dir.err" || status=$?
  else
    (cd "$dir" && "$wine_run" "$windows_bin/$program.exe" "$@") <"$stdin" >"$dir.out" \
      2>"$dir.err" || status=$?
    # The Windows C runtime writes each LF of the console streams as CR LF.
    perl -0777 -pi -e 's/\r\n/\n/g' "$dir.out" "$dir.err"
  fi
  echo "$status" >"$dir.status"
}

# step NAME FROM STDIN PROGRAM ARGS...: copies the files of step FROM (a
# directory) for each build, runs PROGRAM there, and compares the results.
step() {
  local name=$1 from=$2 stdin=$3
  shift 3
  for side in linux windows; do
    rm -rf "$name.$side"
    cp -a "$from" "$name.$side"
    run "$side" "$name.$side" "$stdin" "$@"
  done
  local problems=""
  diff -r "$name.linux" "$name.windows" >"$name.diff" 2>&1 || problems+=" files"
  for what in status out err; do
    cmp -s "$name.linux.$what" "$name.windows.$what" || problems+=" $what"
  done
  if [ -z "$problems" ]; then
    passed=$((passed + 1))
    echo "same:    $name ($*: exit $(cat "$name.linux.status"); $(ls "$name.linux" | wc -l) files)"
  else
    failed=$((failed + 1))
    echo "DIFFERS: $name ($*):$problems"
    cat "$name.diff"
    for what in status out err; do
      echo "-- linux $what:"; cat "$name.linux.$what"
      echo "-- windows $what:"; cat "$name.windows.$what"
    done
  fi
}

# Enters replacements into the pair file $1: every third text in capitals, which
# fits its slot; text 2 three times over, which does not, when $2 is "overflow".
enter_replacements() {
  awk -v overflow="$2" '
    NR % 2 == 1 { text = $0; sub(/\r$/, "", text) }
    NR % 2 == 0 && NR / 2 % 3 == 0 { $0 = toupper(text) "\r" }
    NR == 4 && overflow == "overflow" { $0 = text text text "\r" }
    { print }' "$1" >"$1.edited"
  mv "$1.edited" "$1"
}

step make-sample empty no-input bftext-make-sample --seed 7
step extract make-sample.linux no-input bftext extract
step format-1 extract.linux no-input bftext format
step format-2 format-1.linux no-input bftext format --block 2

rm -rf edited && cp -a format-2.linux edited
enter_replacements edited/part1.txt short
enter_replacements edited/part2.txt overflow

# Workbooks: written from the edited pair file (so with translations), and
# read back into the pair file as format left it.
step export-xlsx edited no-input bftext export --xlsx --codepage 1251
rm -rf to-import && cp -a format-2.linux to-import
cp export-xlsx.linux/part2.xlsx to-import/
step import-xlsx to-import no-input bftext import part2.xlsx --codepage 1251
cmp -s import-xlsx.linux/part2.txt edited/part2.txt ||
  { failed=$((failed + 1)); echo "DIFFERS: import-xlsx did not give the edited part2.txt"; }
step format-kept edited no-input bftext format --block 2
step format-forced edited no-input bftext format --block 2 --force
step check-1 edited no-input bftext check --block 1
step check-2 edited no-input bftext check
step unformat-1 edited no-input bftext unformat --block 1
step unformat-2 unformat-1.linux key bftext unformat
step reinsert unformat-2.linux no-input bftext reinsert
step reinsert-alone unformat-2.linux no-input bftext-reinsert
step extract-again reinsert.linux no-input bftext extract
step nothing-there empty no-input bftext extract
step usage empty no-input bftext --block 3
step help empty no-input bftext --help

echo "same-bytes: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
