"""A translated sample folder and the helpers that the real-tool tests share.

The folder is made by our own programs (bftext-make-sample, extract, format);
control bytes are written into a few originals of the extracted image of
block 2 before `format`, so that every PO tool meets the bytes that real
game texts hold. Translations are real Ukrainian and Russian sentences in
Windows-1251, written straight into the pair file: that pair file is what
every round trip must give back byte for byte.
"""

import importlib
import os
import re
import shutil
import subprocess
import sys

# Exit status that CTest reads as "skipped" (SKIP_RETURN_CODE).
SKIP = 77

CODE_PAGE = "cp1251"
PAIR = "part2.txt"
COUNTS = "char_num2.txt"
IMAGE = "org2.txt"
DATA = "loc_UK_cmn.bf"
BREAK = b"\x01\x02"  # a line break in the pair file

# Bytes written over one byte of an original each: C0 controls that PO
# libraries escape differently, DEL, a byte 1251 leaves undefined (U+0098),
# a backslash, a backslash before 'n', a quote and a tab.
CONTROL_BYTES = [b"\x07", b"\x08", b"\x0c", b"\x0b", b"\x7f", b"\x01", b"\x1b",
                 b"\x98", b"\\", b"\\n", b'"', b"\t", b"\x1d"]

# Real sentences; "\n" is a line break (two bytes in the slot).
SENTENCES = [
    "Ціна: 5 € “знижка”",
    "Вітаю, друже! Їжак і єнот.",
    "Ґанок і ґрати, Єва та Їра.",
    "ВСЁ «готово» — йдемо…",
    "Ещё «раз» — и всё…",
    "Її її є; ЇЇ ЄЄ ІІ.",
    "Привіт\nсвіте",
    "Нове завдання:\n«Знайди її» — це все…",
]

# Deterministic dates in the exported header.
ENV = dict(os.environ, SOURCE_DATE_EPOCH="1765800000", LC_ALL="C.UTF-8")


def require(modules=(), programs=()):
    """Exits with SKIP, naming what is missing, when a module or program is absent."""
    missing = []
    for name in modules:
        try:
            importlib.import_module(name)
        except ImportError:
            missing.append("python module " + name)
    for name in programs:
        if shutil.which(name) is None:
            missing.append("program " + name)
    if missing:
        print("skipped: missing " + ", ".join(missing))
        sys.exit(SKIP)


def bin_dir_from_argv():
    """The folder of the bftext programs, the script's first argument."""
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "bftext")):
        sys.exit("usage: %s BIN_DIR (the folder holding bftext)" % sys.argv[0])
    return os.path.abspath(sys.argv.pop(1))


class Result:
    def __init__(self, args, completed):
        self.args = args
        self.rc = completed.returncode
        self.out = completed.stdout.decode("utf-8", "replace")
        self.err = completed.stderr.decode("utf-8", "replace")

    def describe(self):
        text = (self.out + self.err).strip().splitlines()
        shown = "\n    ".join(line[:200] for line in text[:8])
        return "%s -> exit %d\n    %s" % (" ".join(self.args), self.rc, shown)


def run(args, cwd):
    """Runs a program in `cwd` with the fixed test environment."""
    completed = subprocess.run(args, cwd=cwd, env=ENV, capture_output=True, timeout=120)
    return Result(args, completed)


def pair_texts(pair_bytes):
    """The (original, replacement) byte pairs of a pair file."""
    lines = pair_bytes.split(b"\r\n")
    return [(lines[i], lines[i + 1] if i + 1 < len(lines) else b"")
            for i in range(0, len(lines) - 1, 2)]


def first_difference(got, want):
    """Says where two pair files first differ, by line, for a failure message."""
    a, b = got.split(b"\r\n"), want.split(b"\r\n")
    for n, (x, y) in enumerate(zip(a, b), 1):
        if x != y:
            return "line %d: got %r, want %r" % (n, x[:80], y[:80])
    return "lengths differ: %d lines, want %d" % (len(a), len(b))


class Sample:
    """A folder with an extracted, formatted and translated block 2.

    After make(): `expected` holds the translated pair file, `untranslated`
    the same without translations, `translations` maps each translated
    text's pair-file line (as in `#: part2.txt:LINE`) to its sentence, and
    `slots` lists the slot length of every text.
    """

    def __init__(self, bin_dir, folder):
        self.bin = bin_dir
        self.dir = folder

    def bftext(self, *args, cwd=None):
        return run([os.path.join(self.bin, "bftext")] + list(args), cwd or self.dir)

    def make(self):
        os.makedirs(self.dir, exist_ok=True)
        for args in ([os.path.join(self.bin, "bftext-make-sample"), DATA],
                     [os.path.join(self.bin, "bftext"), "extract"]):
            result = run(args, self.dir)
            if result.rc != 0:
                raise RuntimeError("sample: " + result.describe())
        self._write_control_bytes()
        result = self.bftext("format", "--block", "2")
        if result.rc != 0:
            raise RuntimeError("sample: " + result.describe())
        self.untranslated = self.read(PAIR)
        self.slots = [int(x) for x in self.read(COUNTS).split()]
        self._translate()
        self.expected = self.read(PAIR)

    def _write_control_bytes(self):
        """Writes CONTROL_BYTES over the first space of some texts of the image."""
        image = bytearray(self.read(IMAGE))
        texts = [m.span() for m in re.finditer(rb"[^\x00]+", bytes(image))]
        pending = list(CONTROL_BYTES)
        for start, end in texts[3:]:
            if not pending:
                break
            text = bytes(image[start:end])
            space = text.find(b" ", 1)
            value = pending[0]
            if space < 1 or b"\r" in text or space + len(value) >= len(text):
                continue
            pending.pop(0)
            image[start + space:start + space + len(value)] = value
        if pending:
            raise RuntimeError("sample: no room for control bytes %r" % pending)
        self.write(IMAGE, bytes(image))

    def _translate(self):
        """Puts each sentence into the first free text whose slot holds it
        and whose original has as many line breaks."""
        lines = self.untranslated.split(b"\r\n")
        self.translations = {}
        used = set()
        for sentence in SENTENCES:
            encoded = sentence.replace("\n", "\x01\x02").encode(CODE_PAGE)
            for index, slot in enumerate(self.slots):
                original = lines[2 * index]
                if (index == 0 or index in used or not original
                        or original.count(BREAK) != sentence.count("\n")
                        or not len(encoded) < slot < len(encoded) + 12):
                    continue
                used.add(index)
                lines[2 * index + 1] = encoded
                self.translations[2 * index + 1] = sentence
                break
            else:
                raise RuntimeError("sample: no slot for %r" % sentence)
        self.write(PAIR, b"\r\n".join(lines))

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def copy_to(self, folder, untranslated=True):
        """A working copy of the folder (the data file linked, not copied),
        its pair file reset to `untranslated` when asked."""
        os.makedirs(folder)
        for name in os.listdir(self.dir):
            source = os.path.join(self.dir, name)
            if not os.path.isfile(source) or name.endswith("-lock"):
                continue
            target = os.path.join(folder, name)
            if name == DATA:
                try:
                    os.link(source, target)
                    continue
                except OSError:
                    pass
            shutil.copy2(source, target)
        copy = Sample(self.bin, folder)
        copy.__dict__.update({k: v for k, v in self.__dict__.items() if k not in ("dir",)})
        copy.dir = folder
        if untranslated:
            copy.write(PAIR, self.untranslated)
        return copy


# --- A small PO reader and writer of our own, so that filling in a
# --- translation is done as a text editor would, not by the library under test.

def po_unquote(line):
    """The text of one quoted PO string line, with C escapes resolved."""
    body = line[line.index('"') + 1:line.rindex('"')]
    out, i = [], 0
    escapes = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a",
               "b": "\b", "f": "\f", "v": "\v"}
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = body[i + 1]
        if nxt in escapes:
            out.append(escapes[nxt])
            i += 2
        elif nxt in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group(0)
            out.append(chr(int(digits, 8)))
            i += 1 + len(digits)
        elif nxt == "x":
            digits = re.match(r"[0-9a-fA-F]+", body[i + 2:]).group(0)
            out.append(chr(int(digits, 16)))
            i += 2 + len(digits)
        else:
            raise ValueError("unknown escape in %r" % line)
    return "".join(out)


def po_quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def po_entries(text):
    """Splits a PO file into entries: dicts of 'lines' (the raw lines),
    'refs' (pair-file lines of `#: part2.txt:N`), 'flags' (the raw `#,`
    text), and the unquoted 'msgctxt', 'msgid', 'msgstr'."""
    entries = []
    for block in re.split(r"\n[ \t]*\n", text.replace("\r\n", "\n")):
        lines = [l for l in block.split("\n") if l.strip()]
        if not lines:
            continue
        entry = {"lines": lines, "refs": [], "flags": [], "msgctxt": None}
        field = None
        for line in lines:
            if line.startswith("#:"):
                entry["refs"] += [int(n) for n in re.findall(r"part\d\.txt:(\d+)", line)]
            elif line.startswith("#,"):
                entry["flags"].append(line[2:].strip())
            elif line.startswith("#"):
                continue
            elif line.startswith('"'):
                entry[field] += po_unquote(line)
            else:
                field = line.split()[0]
                entry[field] = po_unquote(line)
        if "msgid" in entry:
            entries.append(entry)
    return entries


def po_header(text):
    """The header fields of a PO file, as a dict (empty when it has none)."""
    for entry in po_entries(text):
        if entry["msgid"] == "" and entry["msgctxt"] is None:
            fields = {}
            for line in entry.get("msgstr", "").split("\n"):
                if ":" in line:
                    key, value = line.split(":", 1)
                    fields[key.strip()] = value.strip()
            return fields
    return {}


def fill_po(text, translations):
    """Writes translations (pair-file line -> text) into the `msgstr ""` of
    the entries that refer to those lines, as an editor would."""
    text = text.replace("\r\n", "\n")
    blocks = re.split(r"(\n[ \t]*\n)", text)
    for n, block in enumerate(blocks):
        refs = [int(x) for x in re.findall(r"^#:.*?part\d\.txt:(\d+)", block, re.M)]
        for ref in refs:
            if ref in translations:
                block = re.sub(r'^msgstr ""$(\n"[^\n]*")*', lambda _: "msgstr " + po_quote(translations[ref]),
                               block, count=1, flags=re.M)
        blocks[n] = block
    return "".join(blocks)
