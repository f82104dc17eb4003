#!/usr/bin/env python3
"""The cited-text scan over small source trees: every way of citing a text is found, a
citation it cannot resolve is reported, and a language that lacks a cited text fails."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_cited_texts as cct  # noqa: E402


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def scan(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return cct.Scan(root)


class CitedForms(unittest.TestCase):
    # (what, sources, file, numbers the scan must find there)
    CASES = [
        ("literal", {"a.cpp": "void f() { label->setText(itext(13)); }"}, "main.lands", {13}),
        ("the current texts", {"a.cpp": "void f() { s = InterfaceTexts::current().text(21); }"}, "main.lands", {21}),
        ("choice of literals", {"a.cpp": "QString f(K k) { return itext(k == K::A ? 13 : 14); }"},
         "main.lands", {13, 14}),
        ("named constant", {"a.h": "constexpr int kNoSound = 419;",
                            "b.cpp": '#include "a.h"\nvoid f() { s = itext(kNoSound); }'},
         "main.lands", {419}),
        ("qualified constant through the services",
         {"s.h": "namespace T { constexpr int Missing = 208; }\n"
                 "struct S { QString interfaceText(int index) const { return itext(index); } };",
          "u.cpp": "void f(S& s) { s.interfaceText(T::Missing); }"}, "main.lands", {208}),
        ("indexed table", {"a.cpp": "void f() { const int titles[4] = {12, -1, 385, 16};\n"
                                    "for (int c = 0; c < 4; ++c) if (titles[c] >= 0) h(itext(titles[c])); }"},
         "main.lands", {12, 16, 385}),
        ("{control, number} pairs walked by a range-for",
         {"a.cpp": "void f(C& c) { const std::pair<QToolButton*, int> hints[] = {{c.Speed7, 413}, {c.Speed8, 286}};\n"
                   "for (const auto& [button, text] : hints) button->setToolTip(itext(text)); }"},
         "main.lands", {286, 413}),
        ("pairs read by member", {"a.cpp": "void f() { const std::pair<B*, int> tabs[] = {{b1, 33}, {b2, 36}};\n"
                                           "for (int i = 0; i < 2; ++i) tabs[i].first->setText(itext(tabs[i].second)); }"},
         "main.lands", {33, 36}),
        ("helper with the number last",
         {"a.cpp": "namespace {\nQPushButton* button(QWidget* p, const char* name, int text) {\n"
                   "  return named(new QPushButton(itext(text), p), name); }\n}\n"
                   'void build(QWidget* page) { b = button(page, "Button1", 2); c = button(page, "Button9", 20); }'},
         "main.lands", {2, 20}),
        ("helper of a helper, member defined out of line",
         {"m.h": "class M { QString failureText(int caption, const QStringList& failed) const; };",
          "m.cpp": '#include "m.h"\nQString M::failureText(int caption, const QStringList& failed) const {\n'
                   "  return itext(caption) + names(failed); }\n"
                   "QString show(int what) { return failureText(what, {}); }\n"
                   "void g() { show(130); failureText(158, list); }"},
         "main.lands", {130, 158}),
        ("load-time table rows", {"rows.cpp": 'constexpr std::array k = std::to_array<TextAssignment>({\n'
                                              '  {0, -1, "SpeedButton1", TextTarget::Caption, 0},\n'
                                              '  {41, 42, "Label9", TextTarget::Hint, 0},\n});'},
         "main.lands", {0, 41, 42}),
        ("another language file", {"w.cpp": 'void f(const QString& folder) { InterfaceTexts confirm;\n'
                                            'confirm.load(folder, QStringLiteral("lang.lands"));\n'
                                            "button->setText(confirm.text(0)); }"},
         "lang.lands", {0}),
    ]

    def test_every_form_is_found(self):
        for what, files, file, numbers in self.CASES:
            with self.subTest(what):
                s = scan(files)
                self.assertEqual(s.problems, [])
                self.assertEqual(s.cited.get(file, set()), numbers)

    def test_comments_and_other_calls_cite_nothing(self):
        s = scan({
            "a.cpp": "// itext(77) was the old caption\n/* itext(78) */\n"
                     'void f() { QString u = QStringLiteral("http://x/itext(79)"); resize(413, 90); }',
            # a helper's name is only followed where its file is included
            "b.cpp": "namespace { QAction* addAction(const char* name, int text) { return m->addAction(itext(text)); } }",
            "c.cpp": 'void g() { menu->addAction(icon, 55); }',
        })
        self.assertEqual(s.problems, [])
        self.assertEqual(s.cited, {})

    def test_unresolvable_citations_are_reported(self):
        s = scan({
            "a.cpp": "void f(int n) { label->setText(itext(pick(n))); }",
            "rows.cpp": '{kCaption, -1, "Label1", TextTarget::Caption, 0},',
        })
        self.assertEqual(len(s.problems), 2, s.problems)
        self.assertIn("a.cpp:1", s.problems[0])
        self.assertIn("itext(pick(n))", s.problems[0])
        self.assertIn("rows.cpp: 1 rows", s.problems[1])


class LanguageCheck(unittest.TestCase):
    def run_check(self, languages):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"src/a.cpp": "void f() { itext(1); itext(3); }\n"
                                           'void g() { T t; t.load(f, QStringLiteral("lang.lands")); t.text(0); }'})
            for folder, files in languages.items():
                for name, data in files.items():
                    path = os.path.join(root, "data", "lang", folder, name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "wb") as f:
                        f.write(data)
            problems, _ = cct.check(cct.Scan(os.path.join(root, "src")), os.path.join(root, "data"))
            return problems

    def test_gaps(self):
        full = {"main.lands": "\ufeffa\r\nb\r\nc\r\nd\r\n".encode("utf-8"), "lang.lands": b"OK\n"}
        cases = [
            ("complete, BOM and CRLF", {"eng": full, "rus": full}, []),
            ("UTF-16 file", {"eng": full, "rus": {"main.lands": "a\nb\nc\nd\n".encode("utf-16"),
                                                   "lang.lands": b"OK"}}, []),
            ("blank line and short file", {"eng": full, "rus": {"main.lands": b"a\n \nc\n", "lang.lands": b"OK"}},
             ["rus/main.lands: no text for 1, 3"]),
            ("file missing", {"eng": full, "rus": {"main.lands": b"a\nb\nc\nd"}}, ["rus/lang.lands: missing"]),
            ("required folder missing", {"eng": full}, ["language folder rus is missing"]),
        ]
        for what, languages, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.run_check(languages), expected)


if __name__ == "__main__":
    unittest.main()
