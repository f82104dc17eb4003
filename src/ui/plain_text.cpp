/*
 * Keeps outside text from being read as markup: plainTip escapes text Qt would take as rich inside
 * a pre-wrap paragraph, and plainMessage runs a modal box with its text format forced to plain.
 */
#include "ui/plain_text.h"

#include <QTextDocument>

namespace korvex {

QString plainTip(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QMessageBox::StandardButton plainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec returns the pressed standard button's value.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace korvex
