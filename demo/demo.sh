#!/usr/bin/env bash
# The demo: a translator's whole cycle on a synthetic data file.
#   demo.sh BIN_DIR WORK_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
cd "$2"
rm -f loc_UK_cmn.bf ./*.txt ./*.bf

# The bytes of the data file at OFFSET, LENGTH of them, made readable:
# CR LF as <CRLF>, the marker 0x01 0x02 as <01 02>, zero bytes as '.', 0x85 as '~'.
show() {
  dd if="${3:-loc_UK_cmn.bf}" bs=1 skip="$1" count="$2" status=none |
    tr '\000\205' '.~' | sed -e 's/\x01\x02/<01 02>/g' -e 's/\r$/<CR LF>/' | tr -d '\n'
  echo
}
step() { printf '\n== %s\n' "$*"; }
line() { sed -n "$1p" "$2" | tr -d '\r'; }

step "A synthetic data file: made-up texts in two blocks, arbitrary bytes elsewhere"
"$bin/bftext-make-sample" loc_UK_cmn.bf
cp loc_UK_cmn.bf original.bf
echo "loc_UK_cmn.bf: $(stat -c %s loc_UK_cmn.bf) bytes"
echo "block 2 (offset 25665375) begins:"
show 25665375 160

step "bftext extract"
"$bin/bftext" extract
echo "org.txt: $(stat -c %s org.txt) bytes, org2.txt: $(stat -c %s org2.txt) bytes"

step "bftext format --block 2: one text a line, each followed by a line for its replacement"
"$bin/bftext" format --block 2
echo "part2.txt: $(wc -l < part2.txt) lines; char_num2.txt: $(wc -l < char_num2.txt) line ends"
for n in 1 2 3; do
  echo "text $n: '$(line $((2 * n - 1)) part2.txt | tr '\001\002' '^^')' in a slot of $(line $n char_num2.txt) bytes"
done

step "A translator enters replacements (lines 2, 4 and 6 of part2.txt)"
slot2=$(line 2 char_num2.txt)
slot3=$(line 3 char_num2.txt)
fits=$(head -c $((slot2 - 1)) /dev/zero | tr '\0' 'W')       # leaves room for one zero
too_long=$(head -c $((slot3 + 4)) /dev/zero | tr '\0' 'T')   # leaves none
sed -i -e "2s/.*/Bonjour!\r/" -e "4s/.*/$fits\r/" -e "6s/.*/$too_long\r/" part2.txt
echo "text 1 -> 'Bonjour!'  text 2 -> $((slot2 - 1)) x W  text 3 -> $((slot3 + 4)) x T"

step "bftext check: text 3 is too long"
"$bin/bftext" check || echo "(exit status $?)"

step "The translator shortens it; bftext check again"
sed -i -e "6s/.*/Hola.\r/" part2.txt
"$bin/bftext" check

step "bftext unformat: unformated02.txt, every slot at its length"
"$bin/bftext" unformat < /dev/null
echo "unformated02.txt: $(stat -c %s unformated02.txt) bytes"

step "bftext-reinsert (block 1 goes back unedited: a copy of org.txt)"
cp org.txt unformated01.txt
"$bin/bftext-reinsert"
echo "exit status $?; loc_UK_cmn.bf: $(stat -c %s loc_UK_cmn.bf) bytes"
echo "block 2 before:"
show 25665375 160 original.bf
echo "block 2 after:"
show 25665375 160
echo "bytes changed: $(cmp -l original.bf loc_UK_cmn.bf | wc -l) in block 2," \
  "$(cmp -l original.bf loc_UK_cmn.bf | awk '$1 <= 25665375 || $1 > 25665375 + 74060' | wc -l) elsewhere"
echo "(the edited texts, and in the others each line break written as 0x01 0x02 and"
echo " each 0x85 as a space, as the pair file holds them)"
