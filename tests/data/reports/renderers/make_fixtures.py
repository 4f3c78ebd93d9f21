#!/usr/bin/env python3
# Lays down the renderer fixtures: work files as the printout writers lay them out, and
# the expected outputs, written out by hand from the work-file format (not by the
# renderers). Run from this folder; the files are kept in the repository.
ESC = "\x1b"


def code(keyword):
    return (ESC + keyword).ljust(12)


def value(keyword, number):
    return code(keyword) + str(number).rjust(9)


def text(keyword, chars):
    return code(keyword) + str(len(chars)).rjust(9) + chars


CRLF = "\r\n"
N, D = 164, 82  # normal and double width
star_filler = text("IGNRIFPRINT", "*" * (N - D))
blank_filler = text("IGNRIFPRINT", " " * (N - D))
company = "ACME STEEL FABRICATORS"

# ---- A report of two pages, 12 lines a page ----
opening = text("FACE", "Courier New") + value("COLOR", 0) + value("WEIGHT", 650) + value("LPI", 6) + value("CPL", N)
title = company.ljust(35) + " " * (D - 59) + blank_filler + "UNSORTED REPORT" + "  " + " PAGE " + "1"
page1 = [
    opening + star_filler + value("CPL", D) + "*" * D,
    title,
    "",
    star_filler + "*" * D,
    value("CPL", N),
    code("UNDON") + "PIECE MARK" + code("UNDOFF") + " QTY.",
    value("COLOR", 255) + "RED ITEM" + value("COLOR", 0) + " BLACK AGAIN",
    "A1       2  W12X26       20'-0\"",
    text("IGNRIFPRINT", "FILLERWORD") + "VISIBLE",
    "",
    "",
    "",
]
page2 = [
    code("NEWPAGE") + star_filler + value("CPL", D) + "*" * D,
    value("CPL", N) + "SECOND PAGE",
    "LAST LINE",
]
with open("report/work.txt", "wb") as f:
    f.write(CRLF.join(page1 + page2).encode("cp1252") + CRLF.encode())
expected = [
    "*" * N,
    company.ljust(35) + " " * (D - 59) + " " * (N - D) + "UNSORTED REPORT   PAGE 1",
    "",
    "*" * N,
    "",
    "PIECE MARK QTY.",
    "RED ITEM BLACK AGAIN",
    "A1       2  W12X26       20'-0\"",
    "FILLERWORDVISIBLE",
    "",
    "",
    "",
    "*" * N,
    "SECOND PAGE",
    "LAST LINE",
]
with open("report/expected.txt", "wb") as f:
    f.write("".join(line + CRLF for line in expected).encode("cp1252"))

# ---- Two piece-mark labels of 18 lines ----
def label(mark_line):
    return [
        "",
        company,
        "",
        mark_line,
        "",
        "LENGTH: " + code("DOUBLEON") + "20'-0\"" + code("DOUBLEOFF"),
        "",
        "DESCRIPTION: W12X26",
        "",
        "GRADE: A992",
        "MILL MARK: H1",
        "",
        "",
        "WEIGHT:      520. LBS.",
        "",
        "PROJECT: TOWER",
        "CONTRACT: C-1",
        "",
    ]


label_opening = code("PERFSKIPOFF") + code("6LPI") + code("10CPI") + code("LQON") + code("BOLDON")
labels = label("PIECE MARK: " + code("DOUBLEON") + "B12" + code("DOUBLEOFF")) + label(
    code("DOUBLEON") + "LONGMARK1234" + code("DOUBLEOFF"))
labels[0] = label_opening + labels[0]
with open("labels/work.txt", "wb") as f:
    f.write("".join(line + CRLF for line in labels).encode("cp1252"))

escp = {"PERFSKIPOFF": b"\x1bO", "6LPI": b"\x1b2", "10CPI": b"\x1bP", "LQON": b"\x1bx\x01", "BOLDON": b"\x1bE",
        "DOUBLEON": b"\x0e", "DOUBLEOFF": b"\x14"}
raw = b""
for line in labels:
    for keyword, data in escp.items():
        line = line.replace(code(keyword), "\0" + keyword + "\0")
    for piece in line.split("\0"):
        raw += escp[piece] if piece in escp else piece.encode("cp1252")
    raw += b"\n\r"
with open("labels/expected.raw", "wb") as f:
    f.write(raw)
text_labels = []
for line in labels:
    for keyword in escp:
        line = line.replace(code(keyword), "")
    text_labels.append(line)
with open("labels/expected.txt", "wb") as f:
    f.write("".join(line + CRLF for line in text_labels).encode("cp1252"))
