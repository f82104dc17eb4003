// PluginVisBase: the light base of the plug-in visualisation host: a panel, the link to
// the player and a drawing timer that draws only while the player plays.
#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace korvex {

class VisSource;

class PluginVisBase : public QObject {
    Q_OBJECT
public:
    PluginVisBase(VisSource* bassObj, QWidget* PaintBox, int milisecond, QObject* parent = nullptr);
    ~PluginVisBase() override;

    virtual void DrawFrame() {}
    virtual void SetDefaults() {}
    virtual void StartDraw();
    virtual void StopDraw();

    // One timer tick: a frame while playing; paused or stopped leaves the last frame.
    void TimerTick();

    VisSource* source() const { return bassObj; }
    void setSource(VisSource* source) { bassObj = source; }
    QWidget* panel() const { return paintBox; }
    bool isDrawing() const { return Timer.isActive(); }
    int interval() const { return Timer.interval(); }

protected:
    QPointer<QWidget> paintBox;
    VisSource* bassObj = nullptr;
    QTimer Timer;
};

} // namespace korvex
