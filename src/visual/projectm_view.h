// ProjectMView: an OpenGL surface that runs one projectM preset, the renderer of the plug-in
// visualisation host. The preset loads on the first frame, when a GL context exists.
#pragma once
#include <QOpenGLWidget>
#include <QString>

#include <memory>
#include <vector>

class projectM;

namespace korvex {

class ProjectMView : public QOpenGLWidget {
    Q_OBJECT
public:
    ProjectMView(const QString& presetPath, QWidget* parent = nullptr);
    ~ProjectMView() override;

    const QString& presetPath() const { return presetPath_; }
    // Feeds mono samples in −1..1 to the beat detection and waveforms.
    void addSamples(const float* mono, int count);
    // Whether the renderer started: false before the first frame or without a usable GL.
    bool rendererReady() const { return renderer_ != nullptr; }
    bool rendererFailed() const { return failed_; }
    int framesRendered() const { return frames_; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    QString presetPath_;
    std::unique_ptr<projectM> renderer_;
    std::vector<float> pending_;
    bool failed_ = false;
    int frames_ = 0;
};

} // namespace korvex
