"""Weblate's length check and the slot agree on every boundary case.

Usage: weblate_limit_test.py BIN_DIR [unittest options]

Weblate's max-length check (off unless the flag is there) fails a
translation when len(replace(translation)) > N, where replace() applies the
pairs of the `replacements` flag. Flags are comma separated, a flag's
parameters colon separated; a parameter may be quoted with ' or ", a
backslash escapes the quote or itself, and \\n, \\t, \\r, \\f inside quotes
are the whitespace characters. That rule is computed here from the flags of
the exported entry; the slot's verdict comes from `bftext import` and from
`bftext check`. All three must agree. Only the standard library is needed.
"""

import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tools_support as ts  # noqa: E402

BIN = ts.bin_dir_from_argv()


# --- Weblate's documented rule ------------------------------------------

WHITESPACE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "f": "\f"}


def parse_flags(text):
    """Weblate's flag syntax: {name: [parameters]}."""
    flags, i, n = {}, 0, len(text)

    def skip_spaces():
        nonlocal i
        while i < n and text[i] in " \t":
            i += 1

    def quoted():
        nonlocal i
        quote, out = text[i], []
        i += 1
        while i < n and text[i] != quote:
            if text[i] == "\\" and i + 1 < n:
                nxt = text[i + 1]
                out.append(WHITESPACE_ESCAPES.get(nxt, nxt if nxt in (quote, "\\") else "\\" + nxt))
                i += 2
            else:
                out.append(text[i])
                i += 1
        if i >= n:
            raise ValueError("unterminated quote in flags %r" % text)
        i += 1
        return "".join(out)

    def bare():
        nonlocal i
        start = i
        while i < n and text[i] not in ",:\"'":
            i += 1
        return text[start:i].strip()

    while i < n:
        skip_spaces()
        name = bare()
        params = []
        skip_spaces()
        while i < n and text[i] == ":":
            i += 1
            skip_spaces()
            params.append(quoted() if i < n and text[i] in "\"'" else bare())
            skip_spaces()
        if name:
            flags[name] = params
        if i < n and text[i] == ",":
            i += 1
        elif i < n:
            raise ValueError("unexpected %r in flags %r" % (text[i], text))
    return flags


def weblate_accepts(flags, translation):
    """True when Weblate's max-length check passes `translation`."""
    if "max-length" not in flags:
        return True  # the check is off
    limit = int(flags["max-length"][0])
    pairs = flags.get("replacements", [])
    if pairs:
        table = dict(zip(pairs[0::2], pairs[1::2]))
        pattern = re.compile("|".join(re.escape(k) for k in table))
        translation = pattern.sub(lambda m: table[m.group(0)], translation)
    return len(translation) <= limit


class FlagSyntaxTest(unittest.TestCase):
    """The parser above against the examples Weblate documents."""

    def test_documented_examples(self):
        cases = [
            ('placeholders:"special:value":"other value", regex:.*',
             {"placeholders": ["special:value", "other value"], "regex": [".*"]}),
            ("placeholders:\"quoted \\\"string\\\"\":'single \\'quoted\\''",
             {"placeholders": ['quoted "string"', "single 'quoted'"]}),
            ('max-length:21, replacements:"\\n":"\\n\\n"',
             {"max-length": ["21"], "replacements": ["\n", "\n\n"]}),
            ("fuzzy, max-length:7", {"fuzzy": [], "max-length": ["7"]}),
        ]
        for text, want in cases:
            with self.subTest(text):
                self.assertEqual(parse_flags(text), want)

    def test_replacements_count_a_break_twice(self):
        flags = parse_flags('max-length:5, replacements:"\\n":"\\n\\n"')
        self.assertTrue(weblate_accepts(flags, "ab\ncd"[:4]))  # 3 + 2
        self.assertFalse(weblate_accepts(flags, "ab\ncd"))      # 4 + 2
        self.assertTrue(weblate_accepts(parse_flags("max-length:5"), "ab\ncd"))


# --- The boundary table ------------------------------------------------

LETTERS = "Їжак і єнот, ВСЁ «так» — ні… “так” "


def text_of(chars, breaks):
    """`chars` characters (each one byte in 1251) with `breaks` line breaks
    spread among them."""
    body = (LETTERS * (chars // len(LETTERS) + 1))[:chars]
    if not breaks:
        return body
    step = max(1, chars // (breaks + 1))
    parts = [body[k * step:(k + 1) * step] for k in range(breaks)] + [body[breaks * step:]]
    return "\n".join(parts)


def cases_for(slot, original_breaks):
    """(characters, line breaks) around the slot's limit of slot-1 bytes."""
    room = slot - 1
    cases = set()
    for breaks in sorted({0, 1, 2, original_breaks, original_breaks + 1}):
        for chars in (room - 2 * breaks, room - 2 * breaks + 1, room - breaks,
                      room - original_breaks):
            if chars >= 1:
                cases.add((chars, breaks))
    return sorted(cases)


class WeblateLimitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="bftext-weblate-")
        cls.sample = ts.Sample(BIN, os.path.join(cls.tmp.name, "sample"))
        cls.sample.make()
        cls.sample.write(ts.PAIR, cls.sample.untranslated)
        result = cls.sample.bftext("export", "--codepage", "1251")
        if result.rc != 0:
            raise AssertionError("the export this test starts from failed: " + result.describe())
        cls.po = cls.sample.read("part2.po").decode("utf-8")
        cls.entries = {e["refs"][0]: e for e in ts.po_entries(cls.po) if e["msgid"] and e["refs"]}
        cls.work = cls.sample.copy_to(os.path.join(cls.tmp.name, "work"))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def pick_slots(self):
        """Texts to test: a 22-byte slot with one line break, and the first
        slots with no and with two line breaks in their original."""
        pairs = ts.pair_texts(self.sample.untranslated)
        picked = {}
        for index, (original, _) in enumerate(pairs):
            slot, breaks = self.sample.slots[index], original.count(ts.BREAK)
            key = "22 bytes, 1 break" if (slot, breaks) == (22, 1) else "%d breaks" % breaks
            if original and slot > 8 and key not in picked and breaks <= 2 and index > 0:
                picked[key] = index
        self.assertIn("22 bytes, 1 break", picked, "the sample has no 22-byte slot with one break")
        return sorted(picked.items())

    def slot_verdicts(self, index, translation):
        """(import's verdict, check's verdict): True when the text fits."""
        line = 2 * index + 1
        work = self.work
        work.write(ts.PAIR, self.sample.untranslated)
        work.write("part2.po", ts.fill_po(self.po, {line: translation}).encode("utf-8"))
        imported = work.bftext("import")
        fits_import = imported.rc == 0
        if not fits_import:
            # Taken into the pair file, where check and apply hold it back,
            # and told at the PO file's line with its slot.
            self.assertEqual(imported.rc, 1, imported.describe())
            self.assertRegex(imported.out, r"part2\.po:\d+: slot %d@\d+: \d+ bytes in a slot of %d"
                             % (index + 1, self.sample.slots[index]), imported.describe())
        lines = self.sample.untranslated.split(b"\r\n")
        lines[line] = translation.replace("\n", "\x01\x02").encode(ts.CODE_PAGE)
        work.write(ts.PAIR, b"\r\n".join(lines))
        checked = work.bftext("check")
        return fits_import, checked.rc == 0, imported, checked

    def test_boundaries(self):
        for name, index in self.pick_slots():
            entry = self.entries[2 * index + 1]
            flags = parse_flags(", ".join(entry["flags"]))
            slot = self.sample.slots[index]
            original_breaks = ts.pair_texts(self.sample.untranslated)[index][0].count(ts.BREAK)
            for chars, breaks in cases_for(slot, original_breaks):
                translation = text_of(chars, breaks)
                size = chars + 2 * breaks
                with self.subTest("%s: slot %d, %d characters and %d breaks (%d bytes)"
                                  % (name, slot, chars, breaks, size)):
                    by_import, by_check, imported, checked = self.slot_verdicts(index, translation)
                    self.assertEqual(by_import, size < slot, imported.describe())
                    self.assertEqual(by_check, size < slot, checked.describe())
                    self.assertEqual(weblate_accepts(flags, translation), size < slot,
                                     "Weblate's verdict differs from the slot's under flags %r"
                                     % entry["flags"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
