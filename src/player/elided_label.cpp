/*
 * Paints the label's text cut at the right with an ellipsis to fit the contents width. The ignored
 * horizontal size policy and the small minimum size hint let layouts shrink the label below its
 * text width.
 */
#include "player/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace korvex {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const { return {16, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, static_cast<int>(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace korvex
