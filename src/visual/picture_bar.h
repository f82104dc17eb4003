// PictureBar: the player's progress bar control. Its filled and empty parts are each a plain
// colour or a stretched picture, optionally cut to any shape by a mask picture; it fills in one
// of four directions or as a sector, and ignores mouse input on its transparent pixels.
#pragma once
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QMenu;

namespace korvex {

enum class PictureBarStyle {
    pbsLeftRight,
    pbsRightLeft,
    pbsUpDown,
    pbsDownUp,
    pbsClockWise,
    pbsCClockWise,
};

class PictureBar : public QWidget {
    Q_OBJECT
public:
    explicit PictureBar(QWidget* parent = nullptr);
    ~PictureBar() override;

    // Pictures. A null image means "no picture": the matching colour is used instead.
    const QImage& Active() const { return fActive; }
    void setActive(const QImage& picture);
    const QImage& Inactive() const { return fInactive; }
    void setInactive(const QImage& picture);
    const QImage& Mask() const { return fMask; }
    void setMask(const QImage& picture);

    int Min() const { return fMin; }
    void setMin(int value);
    int Max() const { return fMax; }
    void setMax(int value);
    int Position() const { return fPosition; }
    void setPosition(int value);
    void StepIt();
    // The position a mouse at `x` pixels from the left edge stands for, as the seek bars use it:
    // Min + x × (Max − Min) / width, rounded halves to even and kept within Min..Max.
    int PositionAt(int x) const;

    QColor ActiveColor() const { return fActiveColor; }
    void setActiveColor(const QColor& colour);
    QColor InactiveColor() const { return fInactiveColor; }
    void setInactiveColor(const QColor& colour);
    // An invalid colour is "none": the composed picture is copied whole.
    QColor TransparentColor() const { return fTransparentColor; }
    void setTransparentColor(const QColor& colour);

    PictureBarStyle Style() const { return fStyle; }
    void setStyle(PictureBarStyle style);

    int OffsetLeft() const;
    int OffsetTop() const;
    int OffsetRight() const;
    int OffsetBottom() const;
    void setOffsetLeft(int value);
    void setOffsetTop(int value);
    void setOffsetRight(int value);
    void setOffsetBottom(int value);

    int CenterX() const;
    int CenterY() const;
    void setCenterX(int value);
    void setCenterY(int value);

    bool Scalable() const;
    void setScalable(bool value);

    // The area that fills, in control coordinates (right and bottom exclusive).
    QRect VisibleRect() const;

    // The context menu shown on a right click unless contextPopup marks the request handled.
    QMenu* PopupMenu() const;
    void setPopupMenu(QMenu* menu);

    // Computes the view bar and the centre from the bounding box of the mask's non-black pixels.
    virtual void FitToMask();

    // True when the control takes mouse input at `point`: with a transparent colour set, only
    // where the composed picture differs from that colour.
    bool hitTest(const QPoint& point) const;

    // The composed bar (filled part over empty part), as painted.
    QImage composedPicture() const;

    QSize sizeHint() const override { return {100, 100}; }

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // Raised before the popup menu shows; setting `handled` suppresses it.
    void contextPopup(QPoint pos, bool& handled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Windows-style rectangle: right and bottom are one past the last pixel.
    struct Bounds {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    void pictureChanged();
    void maskChanged();
    void rangeChanged();
    void rebuildRegion() const;
    void compose() const;
    void followSize() const;

    QImage fMask, fActive, fInactive;
    // Follow the control's size lazily too: a hidden control is resized without a resize event.
    mutable Bounds fViewBar;
    mutable QPoint fCenter;
    mutable int Hyp = 0;
    mutable QSize fLastSize;
    bool fLeftFixed = false, fTopFixed = false, fRightFixed = false, fBottomFixed = false;
    int fMin = 0, fMax = 100, fPosition = 0;
    PictureBarStyle fStyle = PictureBarStyle::pbsLeftRight;
    QColor fInactiveColor, fActiveColor, fTransparentColor;
    QPointer<QMenu> fPopupMenu;
    bool fPressed = false;

    // Cached drawing state; rebuilt lazily so hit tests and paints share one composition.
    mutable bool fRecreate = true;
    mutable bool fComposed = false;
    mutable QImage fRegion;  // white where filled, per channel after the mask
    mutable QImage Page1, Page2;
    mutable QImage fScaledMask;
};

// Windows MulDiv: a × b / c rounded half away from zero, computed in 64 bits; −1 when c is 0.
int mulDiv(int a, int b, int c);

} // namespace korvex
