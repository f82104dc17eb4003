// Outside text (titles, artists, file names, captions from the web) shown as the characters it
// is. Qt guesses: a label, a tool tip or a message box whose text looks like markup renders it
// as rich text, so "<img src=… width=3000>" in a title would load a picture and stretch the
// window. Labels that show such text are set to plain text where they are made; tips and
// message boxes go through here.
#pragma once
#include <QMessageBox>
#include <QString>

namespace korvex {

// A tool tip showing `text` literally: unchanged when Qt would take it as plain text anyway,
// else escaped inside an explicit rich-text paragraph (line breaks kept).
QString plainTip(const QString& text);

// A modal message box whose text is plain text; returns the button pressed.
QMessageBox::StandardButton plainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace korvex
