"""No translation changes without a word: the files that translators' tools
really write, each imported into the pair file.

Usage: silent_change_test.py BIN_DIR [unittest options]

The translated 1251 sample is exported (`export --codepage 1251`, then
`export --template`); each case below makes its file with the real tool
(msgcat, polib, Babel, msginit, msgconv, pofilter, pot2po, LibreOffice's
`soffice --headless --convert-to`) or as a spreadsheet user would, imports
it, and must see either the pair file byte for byte as expected, or a
refusal that names the file's line and its true cause with part2.txt
untouched, or a warning naming the cell. Exits 77 (skipped) when gettext,
polib, Babel or translate-toolkit is missing; the LibreOffice cases are
skipped where `soffice` is not installed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tools_support as ts  # noqa: E402

ts.require(modules=["polib", "babel.messages.pofile"],
           programs=["msgcat", "msginit", "msgconv", "msgfmt", "pofilter", "pot2po"])
BIN = ts.bin_dir_from_argv()

import polib  # noqa: E402
from babel.messages.pofile import read_po, write_po  # noqa: E402

SOFFICE = shutil.which("soffice")
# Texts that a spreadsheet takes for a formula, a number, a date and a
# percentage, and what LibreOffice makes of each.
CELLS = ["=2+2", "007", "1/2", "50%"]
CELL_WARNINGS = ["for a formula", "for a number, dropping its leading zeros",
                 "for a date or a time", "for a percentage"]


def tool(args, cwd):
    result = subprocess.run(args, cwd=cwd, capture_output=True, timeout=300,
                            env=dict(ts.ENV, LANGUAGE="C"))
    if result.returncode != 0:
        raise AssertionError("%s failed: %s" % (" ".join(args), result.stderr.decode()[:2000]))


def read_text(work, name):
    return work.read(name).decode("utf-8")


def write_text(work, name, text):
    with open(os.path.join(work.dir, name), "w", encoding="utf-8", newline="") as f:
        f.write(text)


def csv_row_of_plain_original(work):
    """The slot and original of the first text that is plain printable ASCII."""
    lines = work.untranslated.split(b"\r\n")
    for index in range(1, len(work.slots)):
        original = lines[2 * index]
        if original and re.fullmatch(rb"[A-Za-z .,!?]+", original) and work.slots[index] > 4:
            return index, original.decode("ascii")
    raise AssertionError("no plain original in the sample")


def slot_ids(work):
    """The slot id ("N@OFFSET") of each text, in order."""
    ids, offset = [], 0
    for number, length in enumerate(work.slots, 1):
        ids.append("%d@%d" % (number, offset))
        offset += length
    return ids


def soffice(work, name, charset):
    """Opens `name` in LibreOffice as UTF-8 and saves it as CSV in `charset`
    (76 UTF-8, 1 Windows-1252), as a user opening and saving it would."""
    profile = "file://" + os.path.join(work.dir, "lo-profile")
    out = os.path.join(work.dir, "lo-out")
    tool([SOFFICE, "-env:UserInstallation=" + profile, "--headless",
          "--infilter=CSV:44,34,76,1",
          "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,%d,1" % charset,
          "--outdir", out, name], work.dir)
    converted = os.path.join(out, name)
    os.replace(converted, os.path.join(work.dir, "saved.csv"))
    shutil.rmtree(out)
    return "saved.csv"


# --- The cases: each makes its file in a working copy and returns the
# --- arguments of `bftext import`.

def msgcat_then_polib(work):
    tool(["msgcat", "part2.po", "-o", "part2.po"], work.dir)
    path = os.path.join(work.dir, "part2.po")
    polib.pofile(path).save(path)
    return ["import"]


def msgcat_then_babel(work):
    tool(["msgcat", "part2.po", "-o", "part2.po"], work.dir)
    path = os.path.join(work.dir, "part2.po")
    with open(path, "rb") as f:
        catalog = read_po(f)
    with open(path, "wb") as f:
        write_po(f, catalog)
    return ["import"]


def csv_extra_field(work):
    """A translation typed without quotes around its comma, as a text editor
    or a careless export leaves it."""
    index, original = csv_row_of_plain_original(work)
    text = "\ufeffslot,original,translation\r\n%s,%s,Привіт, друже\r\n" % (
        slot_ids(work)[index], original)
    write_text(work, "part2.csv", text)
    return ["import", "part2.csv"]


def csv_1251_valid_as_utf8(work):
    """Excel's plain CSV in 1251, whose bytes happen to be UTF-8: "Ні" is CD B3."""
    index, original = csv_row_of_plain_original(work)
    data = ("slot,original,translation\r\n%s,%s,Ні\r\n" % (slot_ids(work)[index], original))
    work.write("part2.csv", data.encode("cp1251"))
    data.encode("cp1251").decode("utf-8")  # the point of the case
    work.expected_here = replaced_line(work.untranslated, 2 * index + 1, "Ні".encode("cp1251"))
    return ["import", "part2.csv"]


def template(work):
    return ["import", "part2.pot"]


def template_allowed(work):
    work.expected_here = work.untranslated
    return ["import", "--allow-empty", "part2.pot"]


def msginit_from_template(work):
    tool(["msginit", "--no-translator", "-l", "uk", "-i", "part2.pot", "-o", "uk.po"], work.dir)
    return ["import", "uk.po"]


def carriage_return(work):
    sentence = next(iter(work.translations.values()))
    text = read_text(work, "part2.po")
    quoted = ts.po_quote(sentence)[1:-1]
    assert quoted in text, sentence
    write_text(work, "part2.po", text.replace(quoted, quoted.replace(" ", "\\r", 1), 1))
    return ["import"]


def msgconv_to_1251(work):
    """msgconv -t CP1251 of the entries that 1251 holds (the sample's U+0098
    and controls are left out: msgconv refuses them)."""
    blocks = read_text(work, "part2.po").split("\n\n")
    kept = blocks[:1] + [b for b in blocks[1:] if _encodes(b, "cp1251")]
    write_text(work, "part2.po", "\n\n".join(kept) + "\n")
    tool(["msgconv", "-t", "CP1251", "part2.po", "-o", "part2.po"], work.dir)
    return ["import"]


def _encodes(text, codec):
    try:
        text.encode(codec)
        return all(ord(c) >= 0x20 or c == "\n" for c in text)
    except UnicodeEncodeError:
        return False


def pofilter_output(work):
    """pofilter's report on the exported file, imported into the pair file
    that holds the translations: every entry it writes is as exported."""
    tool(["pofilter", "--progress=none", "part2.po", "filtered.po"], work.dir)
    tool(["msgfmt", "--check", "-o", "/dev/null", "filtered.po"], work.dir)
    work.write(ts.PAIR, work.expected)
    work.expected_here = work.expected
    return ["import", "filtered.po"]


def pot2po_output(work):
    tool(["pot2po", "--progress=none", "-t", "part2.po", "part2.pot", "merged.po"], work.dir)
    tool(["msgfmt", "--check", "-o", "/dev/null", "merged.po"], work.dir)
    return ["import", "merged.po"]


def replaced_line(pair, number, text):
    lines = pair.split(b"\r\n")
    lines[number] = text
    return b"\r\n".join(lines)


def cells_converted_by_libreoffice(work):
    """Translations that LibreOffice converts as cells on opening the CSV."""
    lines = work.read(ts.PAIR).split(b"\r\n")
    free = [i for i in range(1, len(work.slots))
            if lines[2 * i] and not lines[2 * i + 1] and work.slots[i] > 12][:len(CELLS)]
    for index, cell in zip(free, CELLS):
        lines[2 * index + 1] = cell.encode("ascii")
    work.write(ts.PAIR, b"\r\n".join(lines))
    result = work.bftext("export", "--csv", "--force")
    assert result.rc == 0, result.describe()
    return ["import", soffice(work, "part2.csv", 76)]


def letters_lost_by_libreoffice(work):
    """The CSV saved by LibreOffice in Windows-1252: '?' for each Cyrillic letter."""
    work.write(ts.PAIR, work.expected)
    result = work.bftext("export", "--csv", "--force")
    assert result.rc == 0, result.describe()
    return ["import", soffice(work, "part2.csv", 1)]


# name, making of the file, whether the copy starts translated, needs
# LibreOffice, and the outcome: ("same",) the expected pair file (the
# translated one, or the case's own), ("refuse", regex of the message),
# ("warn", regexes of the warnings).
CASES = [
    ("msgcat, then polib", msgcat_then_polib, False, False,
     ("refuse", r"part2\.po:\d+: slot \S+: the original text has the byte 0x0[78BC] as the two "
                r"characters '\\[abvf]': msgcat writes")),
    ("msgcat, then Babel", msgcat_then_babel, False, False,
     ("refuse", r"part2\.po:\d+: slot \S+: the original text has the byte 0x0[78BC] as the two "
                r"characters '\\[abvf]'")),
    ("a CSV row with a field past the header", csv_extra_field, False, False,
     ("refuse", r"part2\.csv:2: a row with more fields than the first row names \(3\), the "
                r"first one past them ' друже'")),
    ("a CSV file in 1251 that is valid UTF-8", csv_1251_valid_as_utf8, False, False,
     ("same",)),
    ("the template imported", template, True, False,
     ("refuse", r"part2\.pot: every translation in it is empty \(a template\?\); it would "
                r"empty 8 translations of part2\.txt; add --allow-empty")),
    ("the template imported with --allow-empty", template_allowed, True, False, ("same",)),
    ("a PO file msginit made from the template", msginit_from_template, True, False,
     ("refuse", r"uk\.po: every translation in it is empty")),
    ("a carriage return in a translation", carriage_return, False, False,
     ("refuse", r"part2\.po:\d+: slot \S+: the translation holds a carriage return")),
    ("msgconv -t CP1251", msgconv_to_1251, False, False,
     ("refuse", r"the charset 'CP1251'; bftext reads PO files in UTF-8 only \('msgconv -t "
                r"UTF-8 part2\.po -o part2\.po' converts it\)")),
    ("pofilter's report", pofilter_output, False, False, ("same",)),
    ("pot2po with the translations", pot2po_output, False, False, ("same",)),
    ("cells LibreOffice converted", cells_converted_by_libreoffice, False, True,
     ("warn", [r"saved\.csv:\d+: slot \S+: warning: the translation '%s' is now '[^']+': the "
               r"spreadsheet took the cell %s" % (re.escape(c), re.escape(w))
               for c, w in zip(CELLS, CELL_WARNINGS)])),
    ("letters LibreOffice saved as '?'", letters_lost_by_libreoffice, False, True,
     ("refuse", r"saved\.csv:\d+: slot \S+: the (original text|translation) has '\?' for")),
]


class SilentChangeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="bftext-silent-")
        cls.sample = ts.Sample(BIN, os.path.join(cls.tmp.name, "sample"))
        cls.sample.make()
        for args in (["export", "--codepage", "1251"], ["export", "--template"]):
            result = cls.sample.bftext(*args)
            if result.rc != 0:
                raise AssertionError("the export this test starts from failed: " + result.describe())

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_no_translation_changes_without_a_word(self):
        for name, make, translated, needs_soffice, outcome in CASES:
            with self.subTest(name):
                if needs_soffice and SOFFICE is None:
                    self.skipTest("LibreOffice (soffice) is not installed")
                work = self.sample.copy_to(os.path.join(self.tmp.name, re.sub(r"\W+", "-", name)),
                                           untranslated=not translated)
                work.expected_here = work.expected
                args = make(work)
                before = work.read(ts.PAIR)
                result = work.bftext(*args)
                got = work.read(ts.PAIR)
                if outcome[0] == "refuse":
                    self.assertEqual(result.rc, 1, result.describe())
                    self.assertRegex(result.out + result.err, outcome[1])
                    self.assertTrue(got == before, "a refused import changed part2.txt")
                    continue
                self.assertEqual(result.rc, 0, result.describe())
                if outcome[0] == "same":
                    self.assertTrue(got == work.expected_here, "%s: %s\n%s" % (
                        name, ts.first_difference(got, work.expected_here), result.describe()))
                else:
                    for warning in outcome[1]:
                        self.assertRegex(result.out, warning)

    def test_a_text_with_0x04_is_refused_at_export_with_its_line(self):
        work = self.sample.copy_to(os.path.join(self.tmp.name, "eot"), untranslated=False)
        lines = work.expected.split(b"\r\n")
        line = next(n for n in range(1, len(lines), 2) if lines[n])
        lines[line] = lines[line][:1] + b"\x04" + lines[line][2:]
        work.write(ts.PAIR, b"\r\n".join(lines))
        before = work.read("part2.po")
        result = work.bftext("export", "--force")
        self.assertEqual(result.rc, 1, result.describe())
        self.assertRegex(result.err, r"part2\.txt:%d: the byte 0x04, which gettext's tools" % (line + 1))
        self.assertTrue(work.read("part2.po") == before, "a refused export wrote part2.po")
        self.assertEqual(work.bftext("export", "--csv", "--force").rc, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
