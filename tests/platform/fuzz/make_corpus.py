#!/usr/bin/env python3
"""Writes the seed corpus of the dialog-template fuzz target: every dialog
that w16rc makes of fuzz/corpus.rc and of data/dlgtest.rc, one file each.
  make_corpus.py <w16rc>
Writes ../corpus/."""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "corpus")
SCRIPTS = [(os.path.join(HERE, "corpus.rc"), os.path.join(HERE, "corpus.def")),
           (os.path.join(HERE, "..", "data", "dlgtest.rc"), os.path.join(HERE, "..", "data", "dlgtest.def"))]


def dialogs(source):
    """The RT_DIALOG resources of a w16rc source: (name, bytes)."""
    data = {}
    for m in re.finditer(r"const BYTE kData(\d+)\[\d+\] = \{(.*?)\};", source, re.S):
        data[m.group(1)] = bytes(int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{2})", m.group(2)))
    out = []
    for m in re.finditer(r"\{MAKEINTRESOURCE\(5\), (MAKEINTRESOURCE\((\d+)\)|\"([^\"]*)\"), 0x[0-9A-F]+, kData(\d+), (\d+)\}",
                         source):
        name = m.group(2) or m.group(3)
        out.append((name, data[m.group(4)][: int(m.group(5))]))
    return out


def main():
    w16rc = sys.argv[1]
    os.makedirs(OUT, exist_ok=True)
    for rc, deffile in SCRIPTS:
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "res.cpp")
            subprocess.run([w16rc, "-o", src, rc, deffile], check=True)
            text = open(src).read()
        base = os.path.splitext(os.path.basename(rc))[0]
        for name, blob in dialogs(text):
            with open(os.path.join(OUT, "%s_%s.dlg" % (base, name.lower())), "wb") as f:
                f.write(blob)


if __name__ == "__main__":
    main()
