"""part2.csv as spreadsheets save it, and back into the pair file.

Usage: csv_import_test.py BIN_DIR [unittest options]

`bftext export --csv` writes the translated 1251 sample; the rows are then
written again with Python's csv module as Excel, LibreOffice and Google
Sheets save them (comma or semicolon, CRLF or LF row ends, with or without
a byte order mark, minimal or full quoting), and `bftext import part2.csv`
into a pair file without translations must give the translated pair file
back byte for byte. Only the standard library is needed.
"""

import csv
import io
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tools_support as ts  # noqa: E402

BIN = ts.bin_dir_from_argv()
BOM = b"\xef\xbb\xbf"


class Semicolon(csv.excel):
    """Excel's CSV where the list separator is a semicolon (most of Europe)."""
    delimiter = ";"


# name, dialect, row end, quoting, byte order mark, line break inside a cell
VARIANTS = [
    ("excel, CRLF, BOM", csv.excel, "\r\n", csv.QUOTE_MINIMAL, True, "\n"),
    ("excel, CRLF, no BOM", csv.excel, "\r\n", csv.QUOTE_MINIMAL, False, "\n"),
    ("excel, LF, BOM", csv.excel, "\n", csv.QUOTE_MINIMAL, True, "\n"),
    ("excel, LF, no BOM", csv.excel, "\n", csv.QUOTE_MINIMAL, False, "\n"),
    ("semicolon, CRLF, BOM", Semicolon, "\r\n", csv.QUOTE_MINIMAL, True, "\n"),
    ("semicolon, CRLF, no BOM", Semicolon, "\r\n", csv.QUOTE_MINIMAL, False, "\n"),
    ("semicolon, LF, BOM", Semicolon, "\n", csv.QUOTE_MINIMAL, True, "\n"),
    ("semicolon, LF, no BOM", Semicolon, "\n", csv.QUOTE_MINIMAL, False, "\n"),
    ("excel, every field quoted", csv.excel, "\r\n", csv.QUOTE_ALL, True, "\n"),
    ("semicolon, every field quoted, LF", Semicolon, "\n", csv.QUOTE_ALL, False, "\n"),
    # A file whose line breaks all became CR LF, inside cells too.
    ("excel, CRLF inside cells", csv.excel, "\r\n", csv.QUOTE_MINIMAL, True, "\r\n"),
]


def write_rows(rows, dialect, row_end, quoting, bom, cell_break):
    out = io.StringIO(newline="")
    writer = csv.writer(out, dialect=dialect, lineterminator=row_end, quoting=quoting)
    for row in rows:
        writer.writerow([field.replace("\n", cell_break) for field in row])
    return (BOM if bom else b"") + out.getvalue().encode("utf-8")


def record_start_lines(data):
    """The physical line on which each record of a CSV file starts."""
    reader = csv.reader(io.StringIO(data.decode("utf-8-sig"), newline=""))
    starts, previous = [], 0
    for _ in reader:
        starts.append(previous + 1)
        previous = reader.line_num
    return starts


class CsvImportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="bftext-csv-")
        cls.sample = ts.Sample(BIN, os.path.join(cls.tmp.name, "sample"))
        cls.sample.make()
        result = cls.sample.bftext("export", "--csv", "--codepage", "1251")
        if result.rc != 0:
            raise AssertionError("the export this test starts from failed: " + result.describe())
        cls.csv = cls.sample.read("part2.csv")
        cls.rows = list(csv.reader(io.StringIO(cls.csv.decode("utf-8-sig"), newline="")))
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def folder(self):
        CsvImportTest.count += 1
        return self.sample.copy_to(os.path.join(self.tmp.name, "w%d" % self.count))

    def import_csv(self, data):
        work = self.folder()
        work.write("part2.csv", data)
        return work, work.bftext("import", "part2.csv")

    def test_export_writes_what_spreadsheets_open(self):
        self.assertTrue(self.csv.startswith(BOM), "no byte order mark")
        self.assertEqual(self.rows[0], ["slot", "limit", "original", "translation"])
        # Row ends are CR LF; a line break inside a cell is a bare LF.
        self.assertEqual(re.findall(rb"\r(?!\n)", self.csv), [])
        physical = self.csv.split(b"\r\n")
        self.assertEqual(physical[-1], b"", "the last row has no CR LF")
        self.assertEqual(len(physical) - 1, len(self.rows), "CR LF inside a cell")
        self.assertGreater(sum(1 for r in self.rows if "\n" in r[2]), 0)
        pairs = ts.pair_texts(self.sample.expected)
        originals = [i for i, (o, _) in enumerate(pairs) if o]
        self.assertEqual(len(self.rows) - 1, len(originals))
        offsets = [sum(self.sample.slots[:i]) for i in range(len(self.sample.slots) + 1)]
        for row, index in zip(self.rows[1:], originals):
            self.assertEqual(row[0], "%d@%d" % (index + 1, offsets[index]))
            self.assertIn(int(row[1]), (self.sample.slots[index] - 1, self.sample.slots[index]))
            self.assertEqual(row[3], self.sample.translations.get(2 * index + 1, ""), row)

    def test_round_trips(self):
        for name, dialect, row_end, quoting, bom, cell_break in VARIANTS:
            with self.subTest(name):
                data = write_rows(self.rows, dialect, row_end, quoting, bom, cell_break)
                work, result = self.import_csv(data)
                self.assertEqual(result.rc, 0, result.describe())
                got = work.read(ts.PAIR)
                self.assertTrue(got == work.expected,
                                ts.first_difference(got, work.expected) + "\n" + result.describe())

    def test_translations_filled_in_an_empty_sheet(self):
        # The sheet of an untranslated pair file, filled in by slot.
        base = self.folder()
        base.write(ts.PAIR, self.sample.untranslated)
        result = base.bftext("export", "--csv", "--force")
        self.assertEqual(result.rc, 0, result.describe())
        rows = list(csv.reader(io.StringIO(base.read("part2.csv").decode("utf-8-sig"), newline="")))
        wanted = {r[0]: r[3] for r in self.rows[1:]}
        self.assertEqual([r[3] for r in rows[1:] if r[3]], [])
        filled = [rows[0]] + [r[:3] + [wanted[r[0]]] for r in rows[1:]]
        work, result = self.import_csv(write_rows(filled, Semicolon, "\r\n", csv.QUOTE_MINIMAL, False, "\n"))
        self.assertEqual(result.rc, 0, result.describe())
        self.assertTrue(work.read(ts.PAIR) == work.expected)

    def refused(self, rows, row_index, pattern):
        data = write_rows(rows, csv.excel, "\r\n", csv.QUOTE_MINIMAL, True, "\n")
        work, result = self.import_csv(data)
        self.assertEqual(result.rc, 1, result.describe())
        self.assertTrue(work.read(ts.PAIR) == work.untranslated, "a refused import changed part2.txt")
        line = record_start_lines(data)[row_index]
        self.assertRegex(result.err, r"part2\.csv:%d:.*%s" % (line, pattern), result.describe())

    def test_a_changed_original_is_refused_at_its_line(self):
        rows = [list(r) for r in self.rows]
        index = next(i for i, r in enumerate(rows) if i > 40 and r[3] == "" and "\n" not in r[2])
        rows[index][2] += "x"
        self.refused(rows, index, re.escape(rows[index][0]))

    def test_a_translation_too_long_is_refused_at_its_line(self):
        rows = [list(r) for r in self.rows]
        index = next(i for i, r in enumerate(rows) if i > 40 and r[3] == "")
        slot = self.sample.slots[ts_index(rows[index][0])]
        rows[index][3] = "ї" * slot
        # Taken into the pair file, where check and apply hold it back, and
        # told at the line of its row.
        data = write_rows(rows, csv.excel, "\r\n", csv.QUOTE_MINIMAL, True, "\n")
        work, result = self.import_csv(data)
        self.assertEqual(result.rc, 1, result.describe())
        line = record_start_lines(data)[index]
        self.assertRegex(result.out, r"part2\.csv:%d: slot %s: %d bytes in a slot of %d"
                         % (line, re.escape(rows[index][0]), slot, slot), result.describe())


def ts_index(slot_name):
    return int(slot_name.split("@")[0]) - 1


if __name__ == "__main__":
    unittest.main(verbosity=2)
