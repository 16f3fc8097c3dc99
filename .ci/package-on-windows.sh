#!/usr/bin/env bash
# Makes a package with the Linux bftext and the 64-bit Windows programs
# (--programs), then installs it under Wine as a player does: the package's
# bftext-reinsert.exe writes exactly the applied data file, a second run says
# "already installed" and writes nothing, other game versions and a damaged
# image are refused with nothing written, and bftext.exe restore goes back;
# the Windows bftext.exe makes the same package as a ZIP file.
#   package-on-windows.sh LINUX_BIN_DIR WINDOWS_BIN_DIR
set -euo pipefail
wine_run=$(cd "$(dirname "$0")/../cmake" && pwd)/wine-run.sh
linux_bin=$(cd "$1" && pwd)
windows_bin=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/bftext-package-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

fail=0
check() { # check WHAT COMMAND...: says ok or FAIL
  if "${@:2}"; then echo "ok: $1"; else echo "FAIL: $1" >&2; fail=1; fi
}

# The translator, on Linux: some texts of block 2 translated, applied, packaged.
mkdir translator
"$linux_bin/bftext-make-sample" translator/loc_UK_cmn.bf >/dev/null
cp translator/loc_UK_cmn.bf first-found.bf
"$linux_bin/bftext" -C translator extract
"$linux_bin/bftext" -C translator format --block 2
awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
     NR % 2 == 1 { original = $0 }
     NR % 2 == 0 && NR % 100 == 6 && length(original) > 6 { $0 = "Zorro" }
     { print }' translator/part2.txt >part2.txt
mv part2.txt translator/part2.txt
"$linux_bin/bftext" -C translator apply >/dev/null 2>&1
(cd translator && "$linux_bin/bftext" package --language uk --programs "$windows_bin")
package=translator/translation-uk
check "the package holds the Windows programs" \
  test -f "$package/bftext-reinsert.exe" -a -f "$package/bftext.exe"
cmp -s translator/loc_UK_cmn.bf first-found.bf && { echo "FAIL: nothing applied" >&2; exit 1; }
# The Windows bftext.exe packages the programs beside it, as a ZIP file.
(cd translator && "$wine_run" "$windows_bin/bftext.exe" package --language uk --zip) </dev/null
check "the Windows bftext makes the same package as a ZIP file" sh -c \
  "mkdir unzipped && cd unzipped && unzip -q ../translator/translation-uk.zip &&
   for file in bftext-package.txt unformated01.txt unformated02.txt README.txt \
     bftext-reinsert.exe bftext.exe; do
     cmp -s translation-uk/\$file ../$package/\$file || exit 1; done"

# game DATA_FILE: a player's game folder with DATA_FILE and the package.
game() {
  rm -rf game
  mkdir game
  cp "$package"/* game/
  cp "$1" game/loc_UK_cmn.bf
}
# reinsert: the player's double-click, its exit status in `status`.
reinsert() {
  status=0
  (cd game && "$wine_run" bftext-reinsert.exe) </dev/null >out 2>err || status=$?
}

game first-found.bf
reinsert
check "installs: exit 0, silent" test "$status" = 0 -a ! -s out -a ! -s err
check "installs exactly the applied data file" cmp -s game/loc_UK_cmn.bf translator/loc_UK_cmn.bf
cp game/loc_UK_cmn.bf.bftext-undo undo-after-install
reinsert
check "a second run: exit 0" test "$status" = 0
check "a second run says already installed" grep -q "already installed" out
check "a second run writes nothing" cmp -s game/loc_UK_cmn.bf.bftext-undo undo-after-install
(cd game && "$wine_run" bftext.exe restore) </dev/null >/dev/null
check "bftext.exe restore gives back the data file as first found" \
  cmp -s game/loc_UK_cmn.bf first-found.bf

# refused NAME REASON: the run refused with REASON and changed nothing.
refused() {
  reinsert
  check "$1: refused" test "$status" = 1
  check "$1: says why" grep -q "$2" err
  check "$1: nothing written" cmp -s game/loc_UK_cmn.bf expected
}
cp first-found.bf expected
printf '\x7f' | dd of=expected bs=1 seek=25666000 conv=notrunc status=none
game expected
refused "one byte of block 2 changed" "not the game version.*(block 2 differs)"
cp first-found.bf expected
printf 'x' >>expected
game expected
refused "another size" "not the game version.*bytes long, not"
cp first-found.bf expected
game expected
printf 'Q' | dd of=game/unformated02.txt bs=1 seek=400 conv=notrunc status=none
refused "a damaged image" "unformated02.txt: it is not the image"
exit $fail
