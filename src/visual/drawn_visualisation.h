// DrawnVisualisation: base of the player's drawn visualisations. Owns the off-screen frame, an
// optional background picture and the drawing timer, and shows each finished frame on a panel.
// The timer ticks only while drawing is on and the panel can be seen (shown, in a window that
// is not minimised, not empty): a strip nobody sees costs nothing. A finished frame repaints
// only the part of the panel where it differs from the frame shown, and nothing when it is
// the same; the frame covers the panel, so what lies under it is never painted.
#pragma once
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace korvex {

class VisSource;

class DrawnVisualisation : public QObject {
    Q_OBJECT
public:
    // `bassObj` gives the play state and the data, `PaintBox` is the panel drawn on (the frame
    // takes its size), `milisecond` is the drawing interval. The timer starts with StartDraw.
    DrawnVisualisation(VisSource* bassObj, QWidget* PaintBox, int milisecond,
                   QObject* parent = nullptr);
    ~DrawnVisualisation() override;

    virtual void DrawFrame() {}
    virtual void SetDefaults() {}
    virtual void SizeChanged() {}
    // Fills the frame with the background colour (and picture, when used) and shows it.
    virtual void Clear();
    virtual void StartDraw();
    virtual void StopDraw();
    // Stops drawing and keeps the last frame on the panel (the player paused: a paused
    // player's ticks would leave it as it is).
    void PauseDraw();

    // Uses `BkgCanvas` (drawn at the top left of the frame-sized background) when `Active`.
    void SetBackGround(bool Active, const QImage& BkgCanvas);

    // One timer tick: draws while playing, keeps the last frame while paused, clears otherwise.
    void TimerTick();

    int Width() const { return VisBuff.width(); }
    void setWidth(int width);
    int Height() const { return VisBuff.height(); }
    void setHeight(int height);

    QColor BkgColor() const { return BkgColor_; }
    void setBkgColor(const QColor& colour) { BkgColor_ = colour; }
    QColor PenColor() const { return PenColor_; }
    void setPenColor(const QColor& colour) { PenColor_ = colour; }
    bool FrmClear() const { return FrmClear_; }
    void setFrmClear(bool value) { FrmClear_ = value; }
    bool UseBkg() const { return UseBkg_; }
    void setUseBkg(bool value) { UseBkg_ = value; }
    int DrawType() const { return DrawType_; }
    void setDrawType(int value) { DrawType_ = value; }
    int DrawX() const { return DrawX_; }
    void setDrawX(int value) { DrawX_ = value; }
    int DrawY() const { return DrawY_; }
    void setDrawY(int value) { DrawY_ = value; }

    VisSource* source() const { return bassObj; }
    void setSource(VisSource* source) { bassObj = source; }
    QWidget* panel() const { return paintBox; }
    // Drawing is on: started and not stopped or paused since.
    bool isDrawing() const { return drawing_; }
    // The timer runs: drawing is on and the panel can be seen.
    bool isTicking() const { return Timer.isActive(); }
    int interval() const { return Timer.interval(); }
    // The last finished frame, as the panel shows it.
    const QImage& frame() const { return VisBuff; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Hands the finished frame to the panel in one piece, so it never shows half drawn; only
    // the part that differs from the frame shown is repainted.
    void presentFrame();
    // Fills the frame with the background colour and, when used, the background picture.
    void fillBackground();
    void resizeFrame(QSize size);

    QImage BackBmp;
    QPointer<QWidget> paintBox;
    QImage VisBuff;
    VisSource* bassObj = nullptr;
    QTimer Timer;

private:
    bool panelSeen() const;
    // Starts or stops the timer as drawing and the panel's visibility say.
    void followPanel();
    // Watches the panel's window for minimising (a window may report itself exposed while
    // minimised, so its children are not always hidden then).
    void watchWindow();

    QPointer<QWidget> window_;
    QImage shown_;  // the frame the panel shows (shares VisBuff's data until the next frame)
    bool drawing_ = false;
    bool hiddenBySystem_ = false;  // the window system unmapped the window (spontaneous hide)
    QColor BkgColor_{Qt::black};
    QColor PenColor_{147, 112, 216};
    bool FrmClear_ = true;
    bool UseBkg_ = false;
    int DrawType_ = 0;
    int DrawX_ = 0;
    int DrawY_ = 0;
    bool framePresented_ = false;
    bool resizingPanel_ = false;
};

} // namespace korvex
