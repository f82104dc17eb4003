#!/usr/bin/env python3
"""Checks that every language folder holds a non-empty text for every cited number.

Usage: check_cited_texts.py CITED_TABLE DATA_DIR
Exit status 0 when all languages are complete; otherwise every gap is printed and the
status is 1.
"""
import os
import sys


def read_table(path):
    cited = {}
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            name, *parts = line.split()
            numbers = cited.setdefault(name, set())
            for part in parts:
                first, _, last = part.partition("-")
                numbers.update(range(int(first), int(last or first) + 1))
    return cited


def read_lines(path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
    elif data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        text = data.decode("utf-16")
    else:
        text = data.decode("utf-8")
    lines = text.replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def main():
    table_path, data_dir = sys.argv[1], sys.argv[2]
    cited = read_table(table_path)
    lang_dir = os.path.join(data_dir, "lang")
    folders = sorted(d for d in os.listdir(lang_dir) if os.path.isdir(os.path.join(lang_dir, d)))
    problems = []
    for required in ("eng", "rus"):
        if required not in folders:
            problems.append(f"language folder {required} is missing")
    for folder in folders:
        for name, numbers in sorted(cited.items()):
            path = os.path.join(lang_dir, folder, name)
            if not os.path.exists(path):
                problems.append(f"{folder}/{name}: missing")
                continue
            lines = read_lines(path)
            gaps = sorted(n for n in numbers if n >= len(lines) or not lines[n].strip())
            if gaps:
                problems.append(f"{folder}/{name}: no text for {', '.join(map(str, gaps))}")
    for p in problems:
        print(p)
    print(f"{len(folders)} languages checked against {sum(map(len, cited.values()))} cited numbers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
