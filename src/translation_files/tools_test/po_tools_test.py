"""part2.po through the tools translators use, and back into the pair file.

Usage: po_tools_test.py BIN_DIR [unittest options]

A translated sample is exported once (`export --codepage 1251 --language uk`,
then `export --template`); every chain below starts from a copy whose pair
file holds no translation, runs the real program or library on the PO file
as a translator's tool would, runs `bftext import` and compares part2.txt
byte for byte with the translated pair file. Exits 77 (skipped) when a
gettext program, polib, Babel or translate-toolkit is missing.
"""

import io
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tools_support as ts  # noqa: E402

GETTEXT = ["msgcat", "msgmerge", "msginit", "msgfmt"]
TTK = ["po2csv", "csv2po", "po2xliff", "xliff2po"]
ts.require(modules=["polib", "babel.messages.pofile", "translate.storage.po"],
           programs=GETTEXT + TTK)
BIN = ts.bin_dir_from_argv()

import polib  # noqa: E402
from babel.messages.pofile import read_po, write_po  # noqa: E402
from translate.storage import po as ttk_po  # noqa: E402

CODE_PAGE_MEMORY = ts.DATA + ".bftext-codepage"


def tool(args, cwd):
    """Runs a translator's tool; a failure is the tool's, so it stops the chain."""
    result = subprocess.run(args, cwd=cwd, capture_output=True, timeout=120,
                            env=dict(ts.ENV, LANGUAGE="C"))
    if result.returncode != 0:
        raise AssertionError("%s failed: %s" % (" ".join(args), result.stderr.decode()[:2000]))


# --- The chains. Each takes a working folder holding part2.po (the export,
# --- with translations) and part2.pot, and returns the file to import (or
# --- None for part2.po, imported with no argument).

def msgcat(d):
    tool(["msgcat", "part2.po", "-o", "part2.po"], d)


def msgmerge(d):
    # Weblate's and the gettext flow's update: the old translations merged
    # into the current template, written under a language's own name.
    tool(["msgmerge", "--quiet", "--previous", "part2.po", "part2.pot", "-o", "uk.po"], d)
    return "uk.po"


def msginit_then_translate(d, translations):
    os.remove(os.path.join(d, "part2.po"))
    tool(["msginit", "--no-translator", "-l", "uk", "-i", "part2.pot", "-o", "part2.po"], d)
    path = os.path.join(d, "part2.po")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(ts.fill_po(text, translations))


def polib_load_save(d):
    path = os.path.join(d, "part2.po")
    polib.pofile(path).save(path)


def babel_read_write(d):
    path = os.path.join(d, "part2.po")
    with open(path, "rb") as f:
        catalog = read_po(f)
    with open(path, "wb") as f:
        write_po(f, catalog)


def ttk_load_save(d):
    path = os.path.join(d, "part2.po")
    with open(path, "rb") as f:
        store = ttk_po.pofile(f)
    with open(path, "wb") as f:
        store.serialize(f)


def ttk_csv_with_template(d):
    tool(["po2csv", "--progress=none", "part2.po", "part2.ttk.csv"], d)
    tool(["csv2po", "--progress=none", "-t", "part2.pot", "part2.ttk.csv", "part2.po"], d)


def ttk_csv_without_template(d):
    tool(["po2csv", "--progress=none", "part2.po", "part2.ttk.csv"], d)
    os.remove(os.path.join(d, "part2.po"))
    tool(["csv2po", "--progress=none", "part2.ttk.csv", "part2.po"], d)


def ttk_xliff(d):
    tool(["po2xliff", "--progress=none", "part2.po", "part2.xlf"], d)
    os.remove(os.path.join(d, "part2.po"))
    tool(["xliff2po", "--progress=none", "part2.xlf", "part2.po"], d)


# name, chain, what import must do: "same" (the translated pair file back)
# or "refuse" (exit 1, pair file untouched, the PO line named).
CHAINS = [
    ("msgcat", msgcat, "same"),
    ("msgmerge with the template", msgmerge, "same"),
    ("msginit from the template, then translated", msginit_then_translate, "same"),
    ("polib load and save", polib_load_save, "same"),
    ("Babel read_po and write_po", babel_read_write, "same"),
    ("translate-toolkit load and save", ttk_load_save, "same"),
    ("po2csv, csv2po with the template", ttk_csv_with_template, "same"),
    ("po2xliff, xliff2po (no msgctxt: matched by reference)", ttk_xliff, "same"),
    # po2csv doubles every backslash and csv2po keeps them doubled: the
    # originals holding a backslash no longer match.
    ("po2csv, csv2po without template", ttk_csv_without_template, "refuse"),
]


class PoToolsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="bftext-po-tools-")
        cls.sample = ts.Sample(BIN, os.path.join(cls.tmp.name, "sample"))
        cls.sample.make()
        for args in (["export", "--codepage", "1251", "--language", "uk"],
                     ["export", "--template"]):
            result = cls.sample.bftext(*args)
            if result.rc != 0:
                raise AssertionError("the export this test starts from failed: " + result.describe())
        cls.po = cls.sample.read("part2.po").decode("utf-8")
        cls.pot = cls.sample.read("part2.pot").decode("utf-8")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def folder(self, name):
        return self.sample.copy_to(os.path.join(self.tmp.name, re.sub(r"\W+", "-", name)))

    def test_export_header_and_entries(self):
        header = ts.po_header(self.po)
        self.assertEqual(header.get("X-Bftext-Block"), "2")
        self.assertEqual(header.get("X-Bftext-Codepage"), "1251")
        self.assertEqual(header.get("Language"), "uk")
        # SOURCE_DATE_EPOCH 1765800000 is 2025-12-15 12:00 UTC.
        self.assertEqual(header.get("POT-Creation-Date"), "2025-12-15 12:00+0000")
        self.assertEqual(header.get("PO-Revision-Date"), "2025-12-15 12:00+0000")
        entries = [e for e in ts.po_entries(self.po) if e["msgid"]]
        self.assertEqual(len(entries), sum(1 for o, _ in ts.pair_texts(self.sample.expected) if o))
        for e in entries:
            self.assertRegex(e["msgctxt"] or "", r"^\d+@\d+$", e["lines"])
            self.assertEqual(len(e["refs"]), 1, e["lines"])
            self.assertRegex(" ".join(e["flags"]), r"(^|, )max-length:\d+(,|$)", e["lines"])
            self.assertTrue(any(l.startswith("#.") for l in e["lines"]), e["lines"])
        translated = {e["refs"][0]: e["msgstr"] for e in entries if e["msgstr"]}
        self.assertEqual(translated, self.sample.translations)

    def test_template_is_the_export_without_translations(self):
        header = ts.po_header(self.pot)
        self.assertEqual(header.get("X-Bftext-Codepage"), "1251")
        self.assertEqual(header.get("PO-Revision-Date"), "YEAR-MO-DA HO:MI+ZONE")
        po = [e for e in ts.po_entries(self.po) if e["msgid"]]
        pot = [e for e in ts.po_entries(self.pot) if e["msgid"]]
        strip = lambda e: [l for l in e["lines"] if not l.startswith(("msgstr", '"'))]
        self.assertEqual([strip(e) for e in pot], [strip(e) for e in po])
        self.assertEqual([e["msgid"] for e in pot], [e["msgid"] for e in po])
        self.assertEqual([e["msgstr"] for e in pot if e["msgstr"]], [])

    def test_gettext_and_babel_accept_both_files(self):
        for name in ("part2.po", "part2.pot"):
            with self.subTest(name):
                check = subprocess.run(["msgfmt", "--check", "-o", "/dev/null", name],
                                       cwd=self.sample.dir, capture_output=True)
                self.assertEqual(check.returncode, 0, check.stderr.decode())
                # Babel's reader raises on an empty date or an empty Language.
                read_po(io.BytesIO(self.sample.read(name)))

    def test_chains(self):
        for name, chain, outcome in CHAINS:
            with self.subTest(name):
                work = self.folder(name)
                args = (work.dir, self.sample.translations) if chain is msginit_then_translate else (work.dir,)
                imported = chain(*args)
                result = work.bftext(*(["import"] + ([imported] if imported else [])))
                got = work.read(ts.PAIR)
                if outcome == "same":
                    self.assertEqual(result.rc, 0, result.describe())
                    self.assertTrue(got == work.expected, "%s: %s\n%s" % (
                        name, ts.first_difference(got, work.expected), result.describe()))
                    self.check_code_page_not_guessed(name, work, imported or "part2.po")
                else:
                    self.assertEqual(result.rc, 1, result.describe())
                    self.assertTrue(got == work.untranslated, "the refused import changed part2.txt")
                    self.assertRegex(result.err, r"part2\.po:\d+", result.describe())

    def check_code_page_not_guessed(self, name, work, imported):
        """Where a chain lost X-Bftext-Codepage, an import with no code page
        remembered or given must refuse rather than take another."""
        text = work.read(imported).decode("utf-8")
        if ts.po_header(text).get("X-Bftext-Codepage"):
            return
        bare = work.copy_to(work.dir + "-no-code-page")
        memory = os.path.join(bare.dir, CODE_PAGE_MEMORY)
        if os.path.exists(memory):
            os.remove(memory)
        with open(os.path.join(bare.dir, imported), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        result = bare.bftext("import", imported)
        self.assertEqual(result.rc, 1, "%s dropped X-Bftext-Codepage; %s" % (name, result.describe()))
        self.assertEqual(bare.read(ts.PAIR), bare.untranslated)
        self.assertRegex(result.err, r"(?i)code ?page", result.describe())
        with_option = bare.bftext("import", "--codepage", "1251", imported)
        self.assertEqual(with_option.rc, 0, with_option.describe())
        self.assertTrue(bare.read(ts.PAIR) == bare.expected, name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
