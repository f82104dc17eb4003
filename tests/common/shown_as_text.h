// Whether outside text reaches the screen as the characters it is, not as markup: what a label,
// a tool tip or a message box would render, read back as plain text.
#pragma once
#include <QLabel>
#include <QTextDocument>

namespace korvex::test {

// What a tool tip (or any text Qt renders by guessing) shows for `shown`.
inline QString renderedGuessing(const QString& shown) {
    if (!Qt::mightBeRichText(shown))
        return shown;
    QTextDocument doc;
    doc.setHtml(shown);
    return doc.toPlainText();
}

// A tip that shows exactly `text` (no element of `text` taken as markup).
inline bool tipShowsAsText(const QString& tip, const QString& text) {
    return renderedGuessing(tip) == text;
}

// A label whose text is shown as its characters.
inline bool labelShowsAsText(const QLabel* label) {
    switch (label->textFormat()) {
    case Qt::PlainText: return true;
    case Qt::RichText: return false;
    default: return !Qt::mightBeRichText(label->text());
    }
}

} // namespace korvex::test
