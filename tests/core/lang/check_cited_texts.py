#!/usr/bin/env python3
"""Checks that every language folder holds a non-empty text for every number the source cites.

Usage: check_cited_texts.py SOURCE_DIR DATA_DIR
       check_cited_texts.py --list SOURCE_DIR

The numbers are read from the C++ sources under SOURCE_DIR, in the ways the player cites
interface texts:
  - itext(N), interfaceText(N) and InterfaceTexts::current().text(N): a text of main.lands. The argument may be a literal, a
    choice between literals (a ? 13 : 14), a named constant (constexpr int kName = N), an
    element of a table written in the same file (titles[c], tabs[i].second, or the variable
    of a range-for over such a table: the table's numbers count, so {control, number} pairs
    are covered), or the parameter of a helper that passes it on;
  - a helper whose int parameter reaches one of the above (button(parent, "Name", 2),
    caption(Label1, 33), failureText(130, ...)): the number given at that place in its calls;
  - the rows of the load-time table ({text, secondText, "Control", TextTarget::..., index});
  - T.text(N) where T is an InterfaceTexts loaded with a named file
    (T.load(folder, QStringLiteral("lang.lands"))): a text of that file.
A citation whose number cannot be told (itext(someVariable) with nothing above to resolve it)
is reported as a problem, so a new way of citing is noticed rather than silently skipped.

Exit status 0 when all languages are complete; otherwise every gap is printed and the status
is 1. --list prints the cited numbers per file and exits.
"""
import os
import re
import sys

MAIN = "main.lands"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
NUMBER = re.compile(r"(?<![\w.\-'])(\d+)(?![\w.'])")
IDENT = re.compile(r"\b[A-Za-z_]\w*\b")
CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:int|std::size_t|size_t|qsizetype)\s+(\w+)\s*=\s*(\d+)\s*;")
FUNCTION = re.compile(r"([A-Za-z_]\w*)\s*\(([^;{}()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?\{")
TABLE_ROW = re.compile(r"\{\s*(\d+)\s*,\s*(-?\d+)\s*,\s*\"[^\"]*\"\s*,\s*TextTarget::\w+\s*,\s*-?\d+\s*\}")
NAMED_LOAD = re.compile(r"\b(\w+)\s*\.\s*load\s*\([^;]*?QStringLiteral\(\s*\"(\w+\.lands)\"\s*\)")
PARAMETER = re.compile(r"(?:const\s+)?int\s+\w+(?:\s*=.*)?")  # a declaration, not a call
KEYWORDS = {"if", "for", "while", "switch", "return", "catch", "sizeof", "decltype", "static_assert"}


def strip_comments(text, blank_literals=False):
    """Blanks out comments (keeping line breaks, so line numbers hold), and the insides of
    string and character literals when asked."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            literal = text[i:j + 1]
            if blank_literals and len(literal) > 2:
                literal = c + " " * (len(literal) - 2) + literal[-1]
            out.append(literal)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(text, start, opening, close):
    """Index just past the bracket matching the one at `start`."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def split_arguments(inner):
    """Top-level comma-separated arguments of a call."""
    args, depth, start = [], 0, 0
    for i, c in enumerate(inner):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append(inner[start:i].strip())
            start = i + 1
    args.append(inner[start:].strip())
    return args


def calls(text, name):
    """(line, arguments) of every call `name(...)`, member calls included."""
    for m in re.finditer(r"(?<![\w])" + re.escape(name) + r"\s*\(", text):
        open_at = m.end() - 1
        end = closing(text, open_at, "(", ")")
        yield text.count("\n", 0, m.start()) + 1, split_arguments(text[open_at + 1:end - 1])


class Source:
    def __init__(self, path, rel):
        self.rel = rel
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        self.text = strip_comments(raw)  # literals kept: control and file names
        self.code = strip_comments(raw, blank_literals=True)  # calls are looked for here

    def table_numbers(self, name):
        """Numbers written in the initialiser of a table `name[...] = {...}` in this file, or
        None when the file defines no such table."""
        m = re.search(r"\b" + re.escape(name) + r"\s*(?:\[[^\]]*\]\s*)+=\s*\{", self.code)
        if not m:
            return None
        end = closing(self.code, m.end() - 1, "{", "}")
        return {int(x) for x in NUMBER.findall(self.code[m.end() - 1:end])}

    def range_for_table(self, variable):
        """The table a range-for in this file walks with `variable` as (part of) its element."""
        m = re.search(r"\bfor\s*\([^;:)]*\b" + re.escape(variable) + r"\b[^;:)]*:\s*(\w+)\s*\)", self.code)
        return m.group(1) if m else None


class Scan:
    def __init__(self, source_dir):
        self.sources = []
        for root, dirs, files in os.walk(source_dir):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(root, name)
                    self.sources.append(Source(path, os.path.relpath(path, source_dir)))
        self.constants = {}
        for src in self.sources:
            for name, value in CONSTANT.findall(src.code):
                self.constants.setdefault(name, int(value))
        self.cited = {}
        self.problems = []
        self.forwarders = set()  # (file, function, parameter) that pass a number on
        # name -> (argument index, language file, defining source or None for everywhere)
        self.sinks = {"itext": (0, MAIN, None), "interfaceText": (0, MAIN, None),
                      "current().text": (0, MAIN, None)}
        self.find_helpers()
        for name, (index, file, home) in sorted(self.sinks.items()):
            self.scan_calls(name, index, file, home)
        self.scan_table_rows()
        self.scan_named_loads()

    def cite(self, file, numbers):
        self.cited.setdefault(file, set()).update(numbers)

    def find_helpers(self):
        """Functions whose int parameter ends up in a known text call become text calls too."""
        definitions = []
        for src in self.sources:
            for m in FUNCTION.finditer(src.code):
                name = m.group(1)
                if name in KEYWORDS:
                    continue
                params = [p.strip() for p in m.group(2).split(",")]
                ints = {}
                for i, p in enumerate(params):
                    pm = re.fullmatch(r"(?:const\s+)?int\s+(\w+)(?:\s*=\s*[^,]+)?", p)
                    if pm:
                        ints[pm.group(1)] = i
                if not ints:
                    continue
                body_end = closing(src.code, m.end() - 1, "{", "}")
                definitions.append((src, name, ints, src.code[m.end() - 1:body_end]))
        changed = True
        while changed:
            changed = False
            for src, name, ints, body in definitions:
                for sink, (index, file, _) in list(self.sinks.items()):
                    for _, args in calls(body, sink):
                        if index < len(args) and args[index] in ints:
                            self.forwarders.add((src.rel, name, args[index]))
                            if name not in self.sinks:
                                self.sinks[name] = (ints[args[index]], file, src)
                                changed = True

    def forwarded(self, src, argument):
        return any(f == src.rel and p == argument for f, _, p in self.forwarders)

    def resolve(self, src, argument):
        numbers = {int(x) for x in NUMBER.findall(argument)}
        for ident in IDENT.findall(argument):
            if ident in self.constants:
                numbers.add(self.constants[ident])
                continue
            table = src.table_numbers(ident)
            if table is None:
                walked = src.range_for_table(ident)
                table = src.table_numbers(walked) if walked else None
            if table:
                numbers |= table
        return numbers

    @staticmethod
    def reaches(src, home):
        """Whether calls in `src` can mean a helper defined in `home`: the same file, or one that
        includes the header of the same name (a helper's name alone, like addAction, is too
        common to follow across the whole program)."""
        if home is None or src is home:
            return True
        stem = os.path.splitext(os.path.basename(home.rel))[0]
        return re.search(r'#include\s+"[^"]*\b' + re.escape(stem) + r'\.h"', src.text) is not None

    def scan_calls(self, name, index, file, home):
        for src in self.sources:
            if not self.reaches(src, home):
                continue
            for line, args in calls(src.code, name):
                if index >= len(args) or not args[index]:
                    continue
                argument = args[index]
                numbers = self.resolve(src, argument)
                if numbers:
                    self.cite(file, numbers)
                elif not self.forwarded(src, argument) and not PARAMETER.fullmatch(argument):
                    self.problems.append(
                        f"{src.rel}:{line}: cannot tell which text {name}({argument}) cites")

    def scan_table_rows(self):
        for src in self.sources:
            rows = TABLE_ROW.findall(src.text)
            written = len(re.findall(r"\{[^{}\",]+,[^{}\",]+,\s*\"[^\"]*\"\s*,\s*TextTarget::", src.text))
            if written != len(rows):
                self.problems.append(
                    f"{src.rel}: {written - len(rows)} rows of the text table are not written as"
                    " {number, number, \"Control\", TextTarget::..., index}")
            for first, second in rows:
                self.cite(MAIN, [int(first)] + ([int(second)] if int(second) >= 0 else []))

    def scan_named_loads(self):
        for src in self.sources:
            for variable, file in NAMED_LOAD.findall(src.text):
                for line, args in calls(src.code, variable + ".text"):
                    numbers = self.resolve(src, args[0]) if args else set()
                    if numbers:
                        self.cite(file, numbers)
                    else:
                        self.problems.append(
                            f"{src.rel}:{line}: cannot tell which text of {file} {variable}.text cites")


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read()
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


def ranges(numbers):
    out, numbers = [], sorted(numbers)
    start = prev = None
    for n in numbers + [None]:
        if start is not None and n == prev + 1:
            prev = n
            continue
        if start is not None:
            out.append(str(start) if start == prev else f"{start}-{prev}")
        start = prev = n
    return " ".join(out)


def check(scan, data_dir):
    problems = list(scan.problems)
    lang_dir = os.path.join(data_dir, "lang")
    folders = sorted(d for d in os.listdir(lang_dir) if os.path.isdir(os.path.join(lang_dir, d)))
    for required in ("eng", "rus"):
        if required not in folders:
            problems.append(f"language folder {required} is missing")
    if not scan.cited.get(MAIN):
        problems.append(f"no text of {MAIN} found in the source")
    for folder in folders:
        for name, numbers in sorted(scan.cited.items()):
            path = os.path.join(lang_dir, folder, name)
            if not os.path.exists(path):
                problems.append(f"{folder}/{name}: missing")
                continue
            lines = read_lines(path)
            gaps = sorted(n for n in numbers if n >= len(lines) or not lines[n].strip())
            if gaps:
                problems.append(f"{folder}/{name}: no text for {', '.join(map(str, gaps))}")
    return problems, folders


def main(argv):
    if len(argv) == 3 and argv[1] == "--list":
        scan = Scan(argv[2])
        for name, numbers in sorted(scan.cited.items()):
            print(f"{name} {ranges(numbers)}")
        for p in scan.problems:
            print(p)
        return 1 if scan.problems else 0
    if len(argv) != 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    scan = Scan(argv[1])
    problems, folders = check(scan, argv[2])
    for p in problems:
        print(p)
    counts = ", ".join(f"{len(v)} of {k}" for k, v in sorted(scan.cited.items()))
    print(f"{len(folders)} languages checked against the cited numbers ({counts})")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
