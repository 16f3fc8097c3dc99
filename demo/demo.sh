#!/usr/bin/env bash
# The demo: a synthetic data file, edited block images, and bftext-reinsert
# writing them back in place.   demo.sh BIN_DIR WORK_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
cd "$2"
rm -f loc_UK_cmn.bf *.txt

show() {  # show OFFSET LENGTH: the bytes there, with line breaks and zeros made visible
  dd if=loc_UK_cmn.bf bs=1 skip="$1" count="$2" status=none |
    sed -e 's/\r$/<CR>/' | tr '\n\000\205' '|0~'
  echo
}

echo "== A synthetic data file (made-up texts, arbitrary bytes elsewhere)"
"$bin/bftext-make-sample" loc_UK_cmn.bf
ls -l loc_UK_cmn.bf
echo "block 1 begins:"; show 25659488 120
echo "block 2 begins:"; show 25665375 120

echo "== bftext extract: both blocks into org.txt and org2.txt"
"$bin/bftext" extract
ls -l org.txt org2.txt

echo "== Rebuilt images: the extracted ones with their first texts replaced"
cp org.txt unformated01.txt
cp org2.txt unformated02.txt
printf 'Hello, translator.' | dd of=unformated01.txt conv=notrunc status=none
printf 'Bonjour!' | dd of=unformated02.txt conv=notrunc status=none
cp loc_UK_cmn.bf before.bf

echo "== bftext-reinsert"
"$bin/bftext-reinsert"
echo "exit status $?"
echo "block 1 now begins:"; show 25659488 120
echo "block 2 now begins:"; show 25665375 120
echo "bytes that differ from before (offset, old, new, in octal):"
cmp -l before.bf loc_UK_cmn.bf | head -30 || true
echo "size before $(stat -c %s before.bf), after $(stat -c %s loc_UK_cmn.bf)"
