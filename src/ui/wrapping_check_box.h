// A check box whose caption wraps onto more lines: the settings pages sit in the narrow side
// panel, where the option texts of most languages do not fit on one line.
#pragma once
#include <QCheckBox>

namespace korvex {

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect textRect(int width) const;
};

// A wrapping check box named `name`, captioned with interface text `text`, with the hand cursor.
QCheckBox* wrappingCheckBox(QWidget* parent, const char* name, int text);

} // namespace korvex
