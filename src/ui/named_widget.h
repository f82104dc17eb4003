// Widgets made with their object name: the name is how the looks' style sheet, the interface
// texts and the tests find a control.
#pragma once
#include "core/lang/interface_texts.h"

#include <QPushButton>
#include <QString>

namespace korvex {

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A push button captioned with interface text `text`.
inline QPushButton* namedButton(QWidget* parent, const char* name, int text) {
    auto* b = named(new QPushButton(itext(text), parent), name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace korvex
