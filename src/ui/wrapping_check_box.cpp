/*
 * Draws a check box's caption word-wrapped beside its indicator and reports a height for each
 * width, so layouts give it as many lines as the caption needs. textRect measures the wrapped
 * caption for heightForWidth, which both size hints use, and paintEvent places indicator and text
 * with the same kGap.
 */
#include "ui/wrapping_check_box.h"

#include "core/lang/interface_texts.h"
#include "ui/named_widget.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace korvex {
namespace {
constexpr int kGap = 8;
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

QRect WrappingCheckBox::textRect(int width) const {
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int left = indicator + kGap;
    const QRect bound =
        fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - left), 10000), kTextFlags, text());
    return QRect(left, 0, qMax(1, width - left), bound.height());
}

int WrappingCheckBox::heightForWidth(int width) const {
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return qMax(indicator, textRect(width).height()) + 4;
}

QSize WrappingCheckBox::sizeHint() const {
    const QSize one = QCheckBox::sizeHint();
    return {one.width(), heightForWidth(one.width())};
}

QSize WrappingCheckBox::minimumSizeHint() const {
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    // About eight average characters beside the indicator, as tall as the caption wraps at 120
    // pixels.
    return {indicator + kGap + fontMetrics().averageCharWidth() * 8, heightForWidth(120)};
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int indicatorW = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int indicatorH = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // The indicator is centred vertically at the left, and the text starts at indicatorW + kGap,
    // e.g. at x = 24 for a 16-pixel indicator.
    option.rect = QRect(0, (height() - indicatorH) / 2, indicatorW, indicatorH);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    const QRect text(indicatorW + kGap, 0, width() - indicatorW - kGap, height());
    style()->drawItemText(&painter, text, kTextFlags, palette(), isEnabled(), QCheckBox::text(),
                          QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text.adjusted(-2, 0, 2, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    // Any point of the widget toggles the box, including the later caption lines.
    return rect().contains(pos);
}

QCheckBox* wrappingCheckBox(QWidget* parent, const char* name, int text) {
    QCheckBox* c = named(new WrappingCheckBox(itext(text), parent), name);
    c->setCursor(Qt::PointingHandCursor);
    return c;
}

} // namespace korvex
