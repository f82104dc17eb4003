// A one-line label that ends long texts with "…" instead of growing the bar; text() keeps the
// whole text.
#pragma once
#include <QLabel>

namespace korvex {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace korvex
