// MpvView: the video page's picture (`ImageEnView2`), an OpenGL surface that mpv's render API
// paints each new frame on. Reports clicks and double clicks to the page.
#pragma once
#include <QOpenGLWidget>
#include <QPointer>

struct mpv_render_context;

namespace korvex {

class MpvVideo;

// Whether this platform can make an OpenGL context (not so on the offscreen platform).
bool openGlAvailable();

class MpvView : public QOpenGLWidget {
    Q_OBJECT
public:
    MpvView(MpvVideo* video, QWidget* parent = nullptr);
    ~MpvView() override;

    // Frames mpv has painted here.
    int framesRendered() const { return frames_; }

Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void freeRenderer();

    QPointer<MpvVideo> video_;
    mpv_render_context* render_ = nullptr;
    int frames_ = 0;
    QMetaObject::Connection contextGone_;
};

} // namespace korvex
