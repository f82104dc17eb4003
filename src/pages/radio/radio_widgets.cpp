/*
 * Makes the radio pages' shared widgets and draws their pictures. Each widget maker creates its
 * widget under the given parent and gives it an object name through named. The two icon painters
 * draw into a transparent pixmap in whatever colour the caller passes, usually the one inkOf reads
 * from the button, so a picture follows the style sheet's text colour. pageOf reuses a notebook
 * page of that name when one exists and adds an empty one otherwise.
 */
#include "pages/radio/radio_widgets.h"

#include "ui/named_widget.h"
#include "ui/notebook_pages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex::radio {

QLabel* label(QWidget* parent, const char* name) {
    auto* l = named(new QLabel(parent), name);
    l->setWordWrap(true);
    return l;
}

QToolButton* menuEntry(QWidget* parent, const char* name) {
    auto* b = named(new QToolButton(parent), name);
    b->setProperty("sideMenu", true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The fixed height with a Fixed vertical policy keeps every entry the same height, while
    // Expanding lets it fill the panel's width.
    b->setFixedHeight(40);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // With NoFocus, a click on an entry leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* backButton(QWidget* parent, const char* name) {
    auto* b = named(new QToolButton(parent), name);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QVBoxLayout* column(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(6);
    return col;
}

QWidget* pageOf(QStackedWidget* notebook, const char* name) {
    QWidget* p = notebookPage(notebook, QString::fromLatin1(name));
    // When notebookPage returns null, a fresh empty QWidget is added under the same name, and that
    // new page is returned.
    return p ? p : addNotebookPage(notebook, QString::fromLatin1(name), new QWidget);
}

QColor inkOf(QWidget* w) {
    // Polishing first applies the style sheet, so a widget that has not been shown yet reports the
    // sheet's colour rather than the default palette's.
    w->ensurePolished();
    return w->palette().color(QPalette::ButtonText);
}

QIcon glyphIcon(QChar glyph, const QColor& ink) {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    // A 28-pixel glyph centred on the 40-pixel canvas leaves about 6 pixels of margin on each side
    // ((40 - 28) / 2).
    f.setPixelSize(28);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(pm.rect(), Qt::AlignCenter, QString(glyph));
    return QIcon(pm);
}

QIcon recordIcon(bool recording, const QColor& ink) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The stop square spans 9 to 23 and the start dot spans 8 to 24, so both pictures share the
    // centre (16, 16).
    if (recording)
        p.drawRect(9, 9, 14, 14);
    else
        p.drawEllipse(QPointF(16, 16), 8, 8);
    return QIcon(pm);
}

QString caption(const QAbstractButton* b) {
    // A null button gives an empty string instead of being dereferenced.
    return b ? b->text() : QString();
}

} // namespace korvex::radio
