// UI thread. mpv's update callback comes on a thread of mpv's and only queues a repaint.
#include "pages/video/mpv_view.h"

#include "pages/video/log.h"
#include "pages/video/mpv_library.h"
#include "pages/video/mpv_video.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <mpv/render_gl.h>

#include <algorithm>

namespace korvex {
namespace {

// mpv's OpenGL loader: resolves each name in whatever context is current when mpv asks, which is
// the widget's during initializeGL; null when none is current.
void* procAddress(void* ctx, const char* name) {
    (void)ctx;
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(name)) : nullptr;
}

} // namespace

bool openGlAvailable() {
    // Decided once per process: offscreen and minimal platforms answer false without trying,
    // elsewhere a throwaway context's creation decides.
    static const bool available = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == u"offscreen" || platform == u"minimal")
            return false;
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

MpvView::MpvView(MpvVideo* video, QWidget* parent) : QOpenGLWidget(parent), video_(video) {
    setObjectName(QStringLiteral("ImageEnView2"));
    // The same context kind as the visualisation's surface: one window composes both.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    setFormat(format);
    setMouseTracking(true);
}

MpvView::~MpvView() {
    // QOpenGLWidget destroys the context after this body: the renderer goes now.
    disconnect(contextGone_);
    if (render_ && context()) {
        makeCurrent();
        freeRenderer();
        doneCurrent();
    }
}

// Also tells the video the renderer is gone, so a file opened afterwards waits for a new one.
void MpvView::freeRenderer() {
    if (!render_)
        return;
    loadMpv()->mpv_render_context_free(render_);
    render_ = nullptr;
    if (video_)
        video_->setRendererReady(false);
}

void MpvView::initializeGL() {
    // valid() starts libmpv if needed; without it no renderer is made and paintGL shows black.
    if (render_ || !video_ || !video_->valid())
        return;
    mpv_opengl_init_params gl{procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // On failure the video is never marked ready, so an opened file keeps waiting.
    if (loadMpv()->mpv_render_context_create(&render_, video_->handle(), params) < 0) {
        render_ = nullptr;
        qCWarning(lcVideo) << "the video renderer did not start on this OpenGL context";
        return;
    }
    loadMpv()->mpv_render_context_set_update_callback(
        render_,
        [](void* self) {
            // Comes on mpv's thread; it only queues a repaint of this widget on the UI thread.
            QMetaObject::invokeMethod(static_cast<MpvView*>(self), qOverload<>(&QWidget::update), Qt::QueuedConnection);
        },
        this);
    // The context goes when the widget moves to another window; the renderer goes with it.
    contextGone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        freeRenderer();
        doneCurrent();
    });
    // Marks the video ready, which loads any file that was waiting for the renderer.
    video_->setRendererReady(true);
}

void MpvView::paintGL() {
    // Without a renderer the view is cleared to black.
    if (!render_) {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Size in device pixels, at least 1: a 400×300 widget at ratio 1.5 gives 600×450.
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), std::max(1, int(width() * ratio)),
                       std::max(1, int(height() * ratio)), 0};
    int flip = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    loadMpv()->mpv_render_context_render(render_, params);
    ++frames_;
}

void MpvView::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button emits; every release still reaches the base class.
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QOpenGLWidget::mouseReleaseEvent(event);
}

void MpvView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QOpenGLWidget::mouseDoubleClickEvent(event);
}

} // namespace korvex
