#!/usr/bin/env python3
"""Reads morvik-classify's tidy table back with Python's own csv module.

Keys that need quoting, long keys, keys with leading zeros and values whose
shortest text is awkward must come back exactly as the table gave them, in
its row order, each with a class whose limits hold its value.
Usage: tidy_readback.py MORVIK-CLASSIFY
"""
import csv
import io
import subprocess
import sys

KEYS = [
    "01001", '"quoted" key', "comma, inside", "line\nbreak", "S\u00e3o Paulo",
    "a key far longer than the twenty-five characters of a name", "  blanks  ",
    "0", "007",
]
VALUES = ["0.1", "1e-100", "123456789.123456789", "-0", "5.5", "-2.5e3", "3", "NA", "7"]


def field(text):
    return '"' + text.replace('"', '""') + '"'


def main():
    program = sys.argv[1]
    table = "id,v\r\n" + "".join(f"{field(k)},{v}\r\n" for k, v in zip(KEYS, VALUES))
    failures = []
    for method, k in (("minvar", 4), ("user", 2)):
        args = [program, "--table", "-", "--id", "id", "--value", "v", "-m", method, "-f", "tidy"]
        if method == "user":
            args += ["--limits", "-3000:0,1:10"]
        else:
            args += ["-k", str(k)]
        run = subprocess.run(args, input=table.encode(), capture_output=True, check=False)
        if run.returncode != 0:
            failures.append(f"{method}: exit {run.returncode}: {run.stderr.decode()}")
            continue
        text = run.stdout.decode()
        if "\r" in text.replace("line\nbreak", ""):
            failures.append(f"{method}: a CR outside a key")
        rows = list(csv.reader(io.StringIO(text, newline="")))
        if rows[0] != ["key", "value", "class", "low", "high"]:
            failures.append(f"{method}: header {rows[0]}")
        expected = [(key, v) for key, v in zip(KEYS, VALUES) if v != "NA"]
        if [r[0] for r in rows[1:]] != [key for key, _ in expected]:
            failures.append(f"{method}: keys {[r[0] for r in rows[1:]]}")
        for row, (key, v) in zip(rows[1:], expected):
            value = float(row[1])
            if value != float(v) or repr(value) != repr(float(v)):
                failures.append(f"{method}: {key!r}: value {row[1]} for {v}")
            cls = int(row[2])
            if cls == 0:
                if row[3:] != ["", ""]:
                    failures.append(f"{method}: {key!r}: class 0 with limits {row[3:]}")
            elif not (1 <= cls <= k and float(row[3]) <= value <= float(row[4])):
                failures.append(f"{method}: {key!r}: class {cls} {row[3:]} for {value}")
        # Between the user limits 0 and 1 lie values in no class; -0 is in the first.
        classes = [int(r[2]) for r in rows[1:]]
        if method == "user" and classes != [0, 0, 0, 1, 2, 1, 2, 2]:
            failures.append(f"{method}: classes {classes}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
