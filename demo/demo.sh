#!/usr/bin/env bash
# The demo: a translator's whole cycle on a synthetic data file.
#   demo.sh BIN_DIR WORK_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
cd "$2"
rm -f loc_UK_cmn.bf ./*.txt ./*.bf ./*.po ./*.bak
rm -rf demo-es player

# The bytes of the data file at OFFSET, LENGTH of them, made readable:
# CR LF as <CRLF>, the marker 0x01 0x02 as <01 02>, zero bytes as '.', 0x85 as '~'.
show() {
  dd if="${3:-loc_UK_cmn.bf}" bs=1 skip="$1" count="$2" status=none |
    tr '\000\205' '.~' | sed -e 's/\x01\x02/<01 02>/g' -e 's/\r$/<CR LF>/' | tr -d '\n'
  echo
}
step() { printf '\n== %s\n' "$*"; }
# Where the blocks lie: `bftext --print-blocks` prints NUMBER OFFSET LENGTH, a
# line per block.
blocks=$("$bin/bftext" --print-blocks)
begin1=$(awk '$1 == 1 { print $2 }' <<<"$blocks")
begin2=$(awk '$1 == 2 { print $2 }' <<<"$blocks")
length2=$(awk '$1 == 2 { print $3 }' <<<"$blocks")
line() { sed -n "$1p" "$2" | tr -d '\r'; }

step "A synthetic data file: made-up texts in two blocks, arbitrary bytes elsewhere"
"$bin/bftext-make-sample" loc_UK_cmn.bf
cp loc_UK_cmn.bf original.bf
echo "loc_UK_cmn.bf: $(stat -c %s loc_UK_cmn.bf) bytes"
echo "block 2 (offset $begin2) begins:"
show "$begin2" 160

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
show "$begin2" 160 original.bf
echo "block 2 after:"
show "$begin2" 160
echo "bytes changed: $(cmp -l original.bf loc_UK_cmn.bf | wc -l) in block 2," \
  "$(cmp -l original.bf loc_UK_cmn.bf | awk -v b="$begin2" -v n="$length2" '$1 <= b || $1 > b + n' | wc -l) elsewhere"
echo "(the edited texts, and in the others each line break written as 0x01 0x02 and"
echo " each 0x85 as a space, as the pair file holds them)"

# --- The same cycle through a PO file, on block 1 ---------------------------
# The n-th msgstr line of FILE (the header's is the first), set to TEXT.
set_msgstr() {
  awk -v n="$2" -v text="$3" '/^msgstr / { if (++seen == n) { print "msgstr \"" text "\""; next } }
                              { print }' "$1" > "$1.edited" && mv "$1.edited" "$1"
}

step "Translating in a PO editor instead: bftext format --block 1, bftext export --block 1"
"$bin/bftext" format --block 1
"$bin/bftext" export --block 1
echo "part1.po: $(grep -c '^msgctxt' part1.po) entries; from its header, then its first entry:"
grep -E '^"(Content-Type|Language|X-)' part1.po
awk 'BEGIN { RS = "" } NR == 2' part1.po
if command -v msgfmt >/dev/null; then
  msgfmt --check -o /dev/null part1.po 2>/dev/null && echo "(GNU msgfmt --check accepts it)"
fi

step "A translator's tool fills in translations (entries 1 to 3) and the language"
set_msgstr part1.po 2 'Café crème'
set_msgstr part1.po 3 "$(head -c 90 /dev/zero | tr '\0' 'L')"
set_msgstr part1.po 4 'Привет'
sed -i 's/^"Language: \\n"/"Language: fr\\n"/' part1.po
echo "entry 1 -> 'Café crème' (UTF-8), entry 2 -> 90 x L, entry 3 -> 'Привет'"

step "bftext import --block 1: Cyrillic is not in code page 1252, nothing is written"
"$bin/bftext" import --block 1 || echo "(exit status $?)"

step "The translator fixes entry 3; bftext import --block 1: entry 2 does not fit"
set_msgstr part1.po 4 'Hola'
"$bin/bftext" import --block 1 || echo "(exit status $?)"

step "The translator shortens entry 2; bftext import --block 1"
set_msgstr part1.po 3 'Court'
"$bin/bftext" import --block 1
echo "part1.txt line 2: '$(line 2 part1.txt | iconv -f CP1252 -t UTF-8 2>/dev/null || line 2 part1.txt)' (one byte a character, in code page 1252)"

step "bftext apply: both blocks checked, rebuilt and written into loc_UK_cmn.bf"
"$bin/bftext" apply
echo "block 1 (offset $begin1) before:"
show "$begin1" 80 original.bf
echo "block 1 after:"
show "$begin1" 80 | iconv -f CP1252 -t UTF-8 2>/dev/null || show "$begin1" 80

# --- The loop in one command: status, apply, undo ----------------------------
step "bftext status: where the translation stands"
"$bin/bftext" status

step "The translator edits text 4 of part2.txt; bftext apply checks, rebuilds and writes both blocks"
sed -i -e "8s/.*/Adios.\r/" part2.txt
"$bin/bftext" apply
"$bin/bftext" status

step "bftext apply with nothing changed writes nothing"
"$bin/bftext" apply

step "bftext undo takes the last change back (a second undo redoes it)"
"$bin/bftext" undo
"$bin/bftext" status --json

# --- Giving the translation to players ----------------------------------------
step "bftext apply writes the translation again; bftext package makes the folder for players"
"$bin/bftext" apply
"$bin/bftext" package --name demo --language es --vcdiff

step "A player copies the folder into a game folder and runs its bftext-reinsert, twice"
mkdir player
cp original.bf player/loc_UK_cmn.bf
cp demo-es/* player/
(cd player && ./bftext-reinsert)
cmp -s player/loc_UK_cmn.bf loc_UK_cmn.bf && echo "player/loc_UK_cmn.bf now holds the translation"
(cd player && ./bftext-reinsert)
