"""part2.xlsx through LibreOffice and openpyxl, and back into the pair file.

Usage: workbook_test.py BIN_DIR [unittest options]

`bftext export --xlsx` writes the translated 1251 sample (control bytes in
some originals, Ukrainian and Russian translations with line breaks). Debian's
LibreOffice, headless and driven through its Python bridge (python3-uno), opens
it, saves it as .xlsx and as .ods and then .xlsx, and types translations into
it as a user types them (its own input line, so that the cell's Text format
decides what a typed "=2+2" or "007" becomes); openpyxl writes it as another
producer would. Each comes back into a pair file without translations byte for
byte. Hostile workbooks are refused fast, in little memory. Where the
environment names a folder in BFTEXT_PICTURE_DIR, a picture of the sheet as
LibreOffice prints it goes there as bftext-xlsx.png (the README's; needs
pdftoppm). Skipped (77) without LibreOffice, python3-uno
or openpyxl.
"""

import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tools_support as ts  # noqa: E402

BIN = ts.bin_dir_from_argv()
# A build under AddressSanitizer: its allocator and checks take memory and time
# of their own, so the bounds on hostile files are measured without it.
with open(os.path.join(BIN, "bftext"), "rb") as program:
    SANITIZED = b"__asan_init" in program.read()
OUT = os.environ.get("BFTEXT_PICTURE_DIR")
ts.require(modules=("uno", "openpyxl"), programs=("soffice",))

import openpyxl  # noqa: E402
import uno  # noqa: E402
from com.sun.star.beans import PropertyValue  # noqa: E402

XLSX_FILTER = "Calc MS Excel 2007 XML"
ODS_FILTER = "calc8"


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def slot_bytes(text, code_page):
    """The bytes `text` takes in a slot: a line break takes two."""
    return len(text.replace("\n", "\x01\x02").encode(code_page))


def plain_errors(method):
    """Runs `method`, turning LibreOffice's exceptions into RuntimeError:
    unittest cannot report a UNO exception."""
    def wrapped(*args, **kwargs):
        message = None
        try:
            return method(*args, **kwargs)
        except uno.getClass("com.sun.star.uno.Exception") as e:
            message = "%s: LibreOffice: %s" % (method.__name__, e.Message)
        raise RuntimeError(message)  # outside the handler: no UNO exception in its context
    return wrapped


class Office:
    """One headless LibreOffice, reached through a named pipe."""

    def __init__(self, folder):
        self.pipe = "bftext-%d" % os.getpid()
        profile = uno.systemPathToFileUrl(os.path.join(folder, "profile"))
        self.proc = subprocess.Popen(
            ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
             "-env:UserInstallation=" + profile,
             "--accept=pipe,name=%s;urp;" % self.pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=dict(os.environ, HOME=folder))
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.time() + 60
        while True:
            try:
                self.ctx = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except Exception:
                if time.time() > deadline or self.proc.poll() is not None:
                    raise RuntimeError("LibreOffice did not start")
                time.sleep(0.2)
        smgr = self.ctx.ServiceManager
        self.desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)
        self.dispatcher = smgr.createInstanceWithContext(
            "com.sun.star.frame.DispatchHelper", self.ctx)

    @plain_errors
    def open(self, path):
        return self.desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
            (prop("Hidden", True),))

    @plain_errors
    def save(self, doc, path, filter_name):
        doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(path)),
                       (prop("FilterName", filter_name),))

    @plain_errors
    def convert(self, source, target, filter_name):
        doc = self.open(source)
        try:
            self.save(doc, target, filter_name)
        finally:
            doc.close(True)

    @plain_errors
    def type_into(self, doc, cell, text):
        """Types `text` into `cell` as a user does, through the input line."""
        frame = doc.CurrentController.Frame
        self.dispatcher.executeDispatch(frame, ".uno:GoToCell", "", 0,
                                        (prop("ToPoint", cell),))
        self.dispatcher.executeDispatch(frame, ".uno:EnterString", "", 0,
                                        (prop("StringName", text),))

    def close(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class WorkbookTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="bftext-xlsx-")
        cls.sample = ts.Sample(BIN, os.path.join(cls.tmp.name, "sample"))
        cls.sample.make()
        result = cls.sample.bftext("export", "--xlsx", "--codepage", "1251")
        if result.rc != 0:
            raise AssertionError("the export this test starts from failed: " + result.describe())
        cls.xlsx = os.path.join(cls.sample.dir, "part2.xlsx")
        cls.office = Office(cls.tmp.name)
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.office.close()
        cls.tmp.cleanup()

    def folder(self):
        WorkbookTest.count += 1
        return self.sample.copy_to(os.path.join(self.tmp.name, "w%d" % self.count))

    def import_into_untranslated(self, workbook):
        work = self.folder()
        shutil.copy(workbook, os.path.join(work.dir, "part2.xlsx"))
        return work, work.bftext("import", "part2.xlsx")

    def assert_imports_exactly(self, workbook):
        work, result = self.import_into_untranslated(workbook)
        self.assertEqual(result.rc, 0, result.describe())
        got = work.read(ts.PAIR)
        self.assertTrue(got == work.expected,
                        ts.first_difference(got, work.expected) + "\n" + result.describe())

    def test_export_is_the_sheet_translators_expect(self):
        book = openpyxl.load_workbook(self.xlsx)
        sheet = book.worksheets[0]
        self.assertEqual(len(book.worksheets), 1)
        self.assertEqual([c.value for c in sheet[1]],
                         ["slot", "limit", "original", "translation", "used"])
        self.assertEqual(sheet.freeze_panes, "A2")
        self.assertTrue(sheet.protection.sheet)
        rows = list(sheet.iter_rows(min_row=2))
        for row in rows:
            slot, limit, original, translation, used = row
            self.assertEqual(slot.data_type, "s")
            self.assertEqual(original.data_type, "s")
            self.assertEqual(translation.number_format, "@")
            self.assertFalse(translation.protection.locked)
            self.assertTrue(original.protection.locked)
            self.assertTrue(str(used.value).startswith("=LEN(D%d)" % slot.row))
        translated = {r[3].value for r in rows if r[3].value}
        self.assertEqual(translated, set(ts.SENTENCES))

    def test_libreoffice_saves_it_again(self):
        for name, chain in (("xlsx", [XLSX_FILTER]), ("ods then xlsx", [ODS_FILTER, XLSX_FILTER])):
            with self.subTest(name):
                source = self.xlsx
                for n, filter_name in enumerate(chain):
                    target = os.path.join(self.tmp.name, "saved-%s-%d.%s" % (
                        name.replace(" ", "-"), n, "ods" if filter_name == ODS_FILTER else "xlsx"))
                    self.office.convert(source, target, filter_name)
                    source = target
                self.assert_imports_exactly(source)
                # Its computed "used" is the bytes of each translation.
                replacements = [r for _, r in ts.pair_texts(self.sample.expected)]
                sheet = openpyxl.load_workbook(source, data_only=True).worksheets[0]
                for row in sheet.iter_rows(min_row=2):
                    index = int(row[0].value.split("@")[0]) - 1
                    self.assertEqual(row[4].value, len(replacements[index]), row[0].value)

    def test_openpyxl_writes_it_back(self):
        # The sheet of an untranslated pair file, filled in by openpyxl.
        base = self.folder()
        result = base.bftext("export", "--xlsx", "--force")
        self.assertEqual(result.rc, 0, result.describe())
        book = openpyxl.load_workbook(os.path.join(base.dir, "part2.xlsx"))
        sheet = book.worksheets[0]
        wanted = {}
        for row in openpyxl.load_workbook(self.xlsx).worksheets[0].iter_rows(min_row=2):
            wanted[row[0].value] = row[3].value
        for row in sheet.iter_rows(min_row=2):
            if wanted.get(row[0].value):
                row[3].value = wanted[row[0].value]
        saved = os.path.join(self.tmp.name, "openpyxl.xlsx")
        book.save(saved)
        self.assert_imports_exactly(saved)

    def test_streamed_archives_with_data_descriptors(self):
        # A writer that cannot seek (a download, a pipe) puts each part's
        # sizes in a data descriptor after its data, as Python's zipfile does.
        class Unseekable(io.RawIOBase):
            def __init__(self):
                self.data = bytearray()

            def writable(self):
                return True

            def write(self, b):
                self.data += b
                return len(b)

        for compression in (zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED):
            with self.subTest(compression=compression):
                stream = Unseekable()
                with zipfile.ZipFile(self.xlsx) as source, \
                        zipfile.ZipFile(stream, "w", compression) as target:
                    for info in source.infolist():
                        with target.open(info.filename, "w") as part:
                            part.write(source.read(info.filename))
                data = bytes(stream.data)
                self.assertEqual(data[6] & 8, 8, "no data descriptor")
                saved = os.path.join(self.tmp.name, "streamed-%d.xlsx" % compression)
                with open(saved, "wb") as f:
                    f.write(data)
                self.assert_imports_exactly(saved)

    def typed_folder(self, code_page):
        """A folder of the untranslated sample, exported as a workbook in `code_page`."""
        work = self.folder()
        result = work.bftext("export", "--xlsx", "--force", "--codepage", code_page)
        self.assertEqual(result.rc, 0, result.describe())
        return work

    def free_rows(self, work, texts, code_page):
        """A row for each text: an untranslated one whose limit holds it and
        whose original has as many line breaks."""
        sheet = openpyxl.load_workbook(os.path.join(work.dir, "part2.xlsx")).worksheets[0]
        rows, taken = [], set()
        for text in texts:
            for row in sheet.iter_rows(min_row=10):
                original = row[2].value or ""
                if (row[0].row not in taken and not row[3].value
                        and original.count("\n") == text.count("\n")
                        and slot_bytes(text, code_page) <= row[1].value
                        and not re.search(r"[\x00-\x08\x0b-\x1f\x7f]", original)):
                    taken.add(row[0].row)
                    rows.append(row[0].row)
                    break
            else:
                self.fail("no row for %r" % text)
        return rows

    @plain_errors
    def type_and_import(self, work, entries):
        """Types (row, text) entries into part2.xlsx with LibreOffice, which
        saves it as typed.xlsx; imports that. Returns the (limit, used) of
        every row as LibreOffice computed and saved them, and the import's
        result."""
        doc = self.office.open(os.path.join(work.dir, "part2.xlsx"))
        try:
            for row, text in entries:
                self.office.type_into(doc, "D%d" % row, text)
            doc.calculateAll()
            self.office.save(doc, os.path.join(work.dir, "typed.xlsx"), XLSX_FILTER)
        finally:
            doc.close(True)
        sheet = openpyxl.load_workbook(os.path.join(work.dir, "typed.xlsx"),
                                       data_only=True).worksheets[0]
        computed = {r[0].row: (r[1].value, r[4].value)
                    for r in sheet.iter_rows(min_row=2) if r[0].value}
        return computed, work.bftext("import", "typed.xlsx")

    def replacements(self, work):
        return [r for _, r in ts.pair_texts(work.read(ts.PAIR))]

    def check_typed(self, code_page, texts):
        work = self.typed_folder(code_page)
        python_code_page = "cp" + code_page
        rows = self.free_rows(work, texts, python_code_page)
        computed, result = self.type_and_import(work, list(zip(rows, texts)))
        self.assertEqual(result.rc, 0, result.describe())
        self.assertNotIn("warning", result.out + result.err, result.describe())
        replacements = self.replacements(work)
        for row, text in zip(rows, texts):
            want = text.replace("\n", "\x01\x02").encode(python_code_page)
            self.assertEqual(replacements[row - 2], want, "row %d" % row)
        # LibreOffice's count is bftext's on every row.
        for row, (_, used) in computed.items():
            self.assertEqual(int(used), len(replacements[row - 2]), "row %d" % row)

    def test_typed_text_stays_text_cyrillic(self):
        self.check_typed("1251", ["=2+2", "007", "1/2", "50%", "-5", "TRUE", "1e3",
                                  "Привіт\nсвіте", "Ещё «раз» — и всё…", "Їжак і єнот"])

    def test_typed_text_stays_text_polish_german(self):
        self.check_typed("1250", ["Zażółć gęślą jaźń", "ĄĆĘŁŃŚŹŻ ąćęłńśźż",
                                  "Größe: Äpfel, Öl, Übel", "Straße\nweiß", "=A1", "00"])

    def test_limit_verdict_is_the_slot_s(self):
        work = self.typed_folder("1251")
        sheet = openpyxl.load_workbook(os.path.join(work.dir, "part2.xlsx")).worksheets[0]
        rows = [r for r in sheet.iter_rows(min_row=20)
                if not r[3].value and r[1].value >= 6 and (r[2].value or "").count("\n") == 1
                and not re.search(r"[\x00-\x08\x0b-\x1f\x7f]", r[2].value)][:4]
        self.assertEqual(len(rows), 4)
        entries = []
        for n, row in enumerate(rows):
            limit = row[1].value
            text = ["ж" * (limit - 3) + "\nж",   # exactly the limit, with a line break
                    "ж" * (limit - 2) + "\nж",   # one over
                    "ж" * (limit - 4) + "\nж",   # one under
                    "ж\n" + "ж" * (limit - 2)][n]  # one over, the break first
            entries.append((row[0].row, text))
        computed, result = self.type_and_import(work, entries)
        told = set(int(m) for m in re.findall(r"typed\.xlsx:D(\d+): slot \S+: \d+ bytes in a slot",
                                               result.out))
        for row, text in entries:
            limit, used = computed[row]
            self.assertEqual(used, slot_bytes(text, "cp1251"))
            self.assertEqual(used > limit, row in told, "row %d: %s" % (row, result.describe()))
        self.assertEqual(len(told), 2, result.describe())
        self.assertEqual(result.rc, 1, result.describe())

    def test_a_number_is_read_as_shown_and_warned_about(self):
        work = self.typed_folder("1251")
        book = openpyxl.load_workbook(os.path.join(work.dir, "part2.xlsx"))
        sheet = book.worksheets[0]
        row = next(r for r in sheet.iter_rows(min_row=30) if not r[3].value and r[1].value > 5)
        row[3].value = 42  # a number cell, as a sheet not made by export holds
        book.save(os.path.join(work.dir, "other.xlsx"))
        result = work.bftext("import", "other.xlsx")
        self.assertEqual(result.rc, 0, result.describe())
        self.assertRegex(result.out, r"other\.xlsx:D%d: slot %s: warning: a number"
                         % (row[0].row, re.escape(row[0].value)))
        self.assertEqual(self.replacements(work)[row[0].row - 2], b"42")

    @unittest.skipUnless(OUT and shutil.which("pdftoppm"), "no BFTEXT_PICTURE_DIR, or no pdftoppm")
    def test_picture_of_the_sheet(self):
        # A plain sample (no control bytes written into it), its first texts
        # translated into Ukrainian, one of them too long.
        work = ts.Sample(BIN, os.path.join(self.tmp.name, "picture"))
        os.makedirs(work.dir)
        for args in (["bftext-make-sample", ts.DATA], ["bftext", "extract"],
                     ["bftext", "format", "--block", "2"]):
            result = ts.run([os.path.join(BIN, args[0])] + args[1:], work.dir)
            self.assertEqual(result.rc, 0, result.describe())
        work.slots = [int(x) for x in work.read(ts.COUNTS).split()]
        lines = work.read(ts.PAIR).split(b"\r\n")
        sentences = ["Ласкаво просимо до міста!", "Ворота зачинено до світанку.", "Купити",
                     "Ціна: 5 золотих", "Привіт,\nмандрівнику", "Мій меч — твій меч.",
                     "Це завдання надто довге для цього слоту, набагато довше, ніж дозволено",
                     "Так", "Ні", "Вийти з гри?"]
        for index, slot in enumerate(work.slots[1:], 1):
            if not sentences:
                break
            text = sentences[0]
            encoded = text.replace("\n", "\x01\x02").encode(ts.CODE_PAGE)
            too_long = "надто довге" in text
            if (lines[2 * index].count(ts.BREAK) == text.count("\n")
                    and (len(encoded) >= slot) == too_long):
                lines[2 * index + 1] = encoded
                sentences.pop(0)
        work.write(ts.PAIR, b"\r\n".join(lines))
        result = work.bftext("export", "--xlsx", "--force", "--codepage", "1251")
        self.assertEqual(result.rc, 0, result.describe())
        pdf = os.path.join(work.dir, "part2.pdf")
        self.office.convert(os.path.join(work.dir, "part2.xlsx"), pdf, "calc_pdf_Export")
        subprocess.run(["pdftoppm", "-png", "-r", "90", "-f", "1", "-l", "1", "-x", "30",
                        "-y", "30", "-W", "930", "-H", "400", "-singlefile", pdf,
                        os.path.join(OUT, "bftext-xlsx")], check=True, timeout=60)
        self.assertGreater(os.path.getsize(os.path.join(OUT, "bftext-xlsx.png")), 10000)

    # -- Hostile workbooks.

    def refused_fast(self, name, data, message):
        work = self.folder()
        work.write(name, data)
        started = time.time()
        completed = subprocess.run(
            ["/usr/bin/time", "-f", "%M", os.path.join(BIN, "bftext"), "import", name],
            cwd=work.dir, env=ts.ENV, capture_output=True, timeout=60)
        elapsed = time.time() - started
        err = completed.stderr.decode("utf-8", "replace").splitlines()
        kilobytes = int(err[-1])
        said = "\n".join(err[:-1])
        self.assertEqual(completed.returncode, 1, said)
        self.assertRegex(said, message)
        if not SANITIZED:  # the sanitizers' own memory and time are no measure
            self.assertLess(elapsed, 1.0, said)
            self.assertLess(kilobytes, 16 * 1024, said)
        self.assertTrue(work.read(ts.PAIR) == work.untranslated)

    def workbook_with_sheet(self, sheet_xml, compression=zipfile.ZIP_DEFLATED):
        out = io.BytesIO()
        with zipfile.ZipFile(self.xlsx) as source, \
                zipfile.ZipFile(out, "w", compression) as target:
            for info in source.infolist():
                data = source.read(info.filename)
                if info.filename == "xl/worksheets/sheet1.xml":
                    data = sheet_xml
                target.writestr(info.filename, data)
        return out.getvalue()

    def test_hostile_workbooks_are_refused(self):
        head = (b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/'
                b'spreadsheetml/2006/main"><sheetData>')
        cases = [
            ("a ZIP bomb", self.workbook_with_sheet(head + b" " * (300 << 20)),
             r"sheet1\.xml: \d+ bytes unpacked, more than"),
            ("a bomb that tells a small size",
             self.workbook_with_sheet(head + b"<row>" + b" " * (3 << 20)), r"ZIP bomb|more than"),
            # Stored, so that the bound on nesting is met, not the one on the ratio.
            ("deep XML", self.workbook_with_sheet(head + b"<row><c><is>" + b"<r>" * 100000,
                                                  zipfile.ZIP_STORED),
             r"nested more than 64"),
            ("deep XML, deflated",
             self.workbook_with_sheet(head + b"<row><c><is>" + b"<r>" * 1000000),
             r"ZIP bomb|more than"),
            # 10^6 columns take more bytes than a part may; 20000 pass column XFD.
            ("a sheet of 10^6 columns",
             self.workbook_with_sheet(head + b'<row r="1">' + b"<c/>" * 1000000
                                      + b"</row></sheetData></worksheet>"),
             r"more than"),
            ("a sheet of 20000 columns",
             self.workbook_with_sheet(head + b'<row r="1">' + b"<c/>" * 20000
                                      + b"</row></sheetData></worksheet>", zipfile.ZIP_STORED),
             r"past column XFD"),
            ("a cell past column XFD",
             self.workbook_with_sheet(head + b'<row r="1"><c r="XFE1" t="inlineStr"><is><t>x'
                                      b"</t></is></c></row></sheetData></worksheet>"),
             r"XFE1.*from A to XFD"),
            ("a truncated archive", self.sample.read("part2.xlsx")[:40000],
             r"not a workbook|truncated"),
        ]
        many = io.BytesIO()
        with zipfile.ZipFile(many, "w", zipfile.ZIP_STORED) as archive:
            for n in range(70000):
                archive.writestr("p%d" % n, b"")
        cases.append(("70000 parts", many.getvalue(), r"ZIP64|parts|bytes, more than"))
        # A directory of 10^6 parts: a ZIP64 end record, its locator, and the
        # classic end record that points to it.
        million = (struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, 10**6, 10**6,
                               46 * 10**6, 0)
                   + struct.pack("<IIQI", 0x07064b50, 0, 0, 1)
                   + struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xFFFF, 0xFFFF,
                                 0xFFFFFFFF, 0xFFFFFFFF, 0))
        cases.append(("a directory of 10^6 parts", million, r"ZIP64"))
        for name, data, message in cases:
            with self.subTest(name):
                self.refused_fast("hostile.xlsx", data, message)


if __name__ == "__main__":
    unittest.main(verbosity=2)
