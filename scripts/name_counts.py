#!/usr/bin/env python3
"""scripts/name_counts.py [src] [-v]: counts, in a source tree, how often the widgets' numbered object names are used as C++
identifiers, how often a widget is looked up by name (findChild / findChildren with a name)
and how often a control is clicked by name (click("...")). Comments are skipped; the object
names are taken from the string literals of the tree itself."""
import os, re, sys

def strip(text):
    """Returns (code, strings): code with comments and literals blanked, the literals."""
    out, strings, i, n = [], [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i); j = n if j < 0 else j
            out.append(' '); i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2); j = n if j < 0 else j + 2
            out.append(' '); i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if m:
                end = text.find(')' + m.group(1) + '"', i)
                end = n if end < 0 else end + len(m.group(1)) + 2
                strings.append(text[i:end]); out.append('""'); i = end
            else:
                out.append(c); i += 1
        elif c in '"\'':
            if c == "'" and 0 < i < n - 1 and text[i-1].isdigit() and text[i+1].isdigit():  # 1'000
                out.append(' '); i += 1; continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            strings.append(text[i+1:j]); out.append(c + c); i = j + 1
        else:
            out.append(c); i += 1
    return ''.join(out), strings

NUMBERED = re.compile(r'^[A-Za-z][A-Za-z_]*?[0-9]+$')

def files(root):
    for d, _, fs in os.walk(root):
        for f in fs:
            if f.endswith(('.cpp', '.h')):
                yield os.path.join(d, f)

def main():
    root = sys.argv[1] if len(sys.argv) > 1 else 'src'
    names, parsed = set(), {}
    for p in files(root):
        if '/engine/audio' in p:  # the audio layer has no controls; its a0, b1 are filter taps
            continue
        code, strings = strip(open(p, encoding='utf-8', errors='replace').read())
        parsed[p] = (code, strings)
        names.update(s for s in strings if NUMBERED.match(s))
    # names that are also ordinary C++ words (`int32`, `uint8`) or TagLib's namespaces
    # (`MP4`, `ID3v2::v3`) are not controls
    names -= {n for n in names
              if re.match(r'^(u?int\d+|x\d+|[a-z]+_t\d*|utf\d+|sha\d+|ucs\d+|mp\d|v\d|id3v\d)$', n, re.I)}
    ident = re.compile(r'\b[A-Za-z_][A-Za-z0-9_]*\b')
    uses, perfile = 0, {}
    find_by_name = click_by_name = click_calls = 0
    for p, (code, _) in parsed.items():
        k = sum(1 for m in ident.finditer(code) if m.group(0) in names)
        if k: perfile[p] = k
        uses += k
    for p in files(root):
        raw = open(p, encoding='utf-8', errors='replace').read()
        if 'core/lang/' in p or p.endswith('apply_texts.cpp'):  # the text table finds controls by name
            continue
        code = parsed[p][0] if p in parsed else strip(raw)[0]
        # a lookup with a name (a literal, a constant or a variable), not findChildren<T>()
        find_by_name += len(re.findall(r'findChild(?:ren)?\s*<[^>]*>\s*\(\s*[^)\s]', code))
        # a click by a control's name, and a control clicked to issue a command
        click_by_name += len(re.findall(r'\bclick\s*\(\s*[^)\s]', code))
        click_calls += len(re.findall(r'(?:->|\.)\s*click\s*\(\s*\)', code))
    print(f'numbered control names used as C++ identifiers: {uses}')
    print(f'findChild by name (outside the text table): {find_by_name}')
    print(f'click( by name: {click_by_name}')
    print(f'programmatic click() of a control: {click_calls}')
    if '-v' in sys.argv:
        for p, k in sorted(perfile.items(), key=lambda x: -x[1]):
            print(f'{k:6} {p}')

main()
