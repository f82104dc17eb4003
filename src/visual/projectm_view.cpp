#include "visual/projectm_view.h"

#include "visual/log.h"

#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <libprojectM/projectM.hpp>

#include <algorithm>

namespace korvex {

namespace {

// Keeps at most this many samples between frames; older ones are of no use to a picture.
constexpr std::size_t kMaxPendingSamples = 4096;

} // namespace

ProjectMView::ProjectMView(const QString& presetPath, QWidget* parent)
    : QOpenGLWidget(parent), presetPath_(presetPath) {
    // projectM's shaders need a 3.3 core context.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    setFormat(format);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ProjectMView::~ProjectMView() {
    // The renderer's GL objects belong to this widget's context.
    if (renderer_ && context()) {
        makeCurrent();
        renderer_.reset();
        doneCurrent();
    }
}

void ProjectMView::addSamples(const float* mono, int count) {
    if (count <= 0)
        return;
    pending_.insert(pending_.end(), mono, mono + count);
    if (pending_.size() > kMaxPendingSamples)
        pending_.erase(pending_.begin(), pending_.end() - kMaxPendingSamples);
}

void ProjectMView::initializeGL() {
    if (renderer_ || failed_)
        return;
    QOpenGLContext* ctx = context();
    if (!ctx || !ctx->isValid() || ctx->format().majorVersion() < 3) {
        failed_ = true;
        qCWarning(lcVisual) << "no OpenGL 3.3 context for the visualisation";
        return;
    }
    projectM::Settings settings;
    settings.windowWidth = std::max(width(), 1);
    settings.windowHeight = std::max(height(), 1);
    settings.meshX = 32;
    settings.meshY = 24;
    settings.fps = 33;
    settings.textureSize = 512;
    settings.presetURL = QFileInfo(presetPath_).absolutePath().toStdString();
    settings.smoothPresetDuration = 0;
    settings.presetDuration = 1000000;
    settings.shuffleEnabled = false;
    try {
        // make_unique takes its arguments by reference, and projectM declares this flag in its
        // class without ever defining it: pass a copy, or an unoptimised build does not link.
        const int flags = projectM::FLAG_DISABLE_PLAYLIST_LOAD;
        renderer_ = std::make_unique<projectM>(settings, flags);
        // An empty rating list makes projectM read past its end: give both ratings.
        const unsigned index = renderer_->addPresetURL(presetPath_.toStdString(),
                                                       QFileInfo(presetPath_).completeBaseName().toStdString(),
                                                       RatingList{3, 3});
        renderer_->selectPreset(index, true);
        renderer_->setPresetLock(true);
        renderer_->projectM_resetGL(std::max(width(), 1), std::max(height(), 1));
    } catch (const std::exception& e) {
        renderer_.reset();
        failed_ = true;
        qCWarning(lcVisual) << "projectM did not start:" << e.what();
    }
}

void ProjectMView::resizeGL(int w, int h) {
    if (renderer_)
        renderer_->projectM_resetGL(std::max(w, 1), std::max(h, 1));
}

void ProjectMView::paintGL() {
    if (!renderer_) {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    if (!pending_.empty()) {
        renderer_->pcm()->addPCMfloat(pending_.data(), int(pending_.size()));
        pending_.clear();
    }
    renderer_->renderFrame();
    ++frames_;
}

} // namespace korvex
