// Runs the plug-in visualisation host on a real display (OpenGL needs one) and reports what it
// rendered, for the GL test that starts it: projectm_probe PRESET OUT.png
// Prints "key=value" lines; exit code 0 when every step ran.
#include "visual/projectm_view.h"
#include "visual/plugin_visualisation.h"
#include "visual/vis_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QSet>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {

// A player that plays a beating chord, so the presets have something to react to.
struct ChordSource : korvex::VisSource {
    double phase = 0;
    int Status() const override { return 1; }
    bool GetData(korvex::SpectrumBinsArray&) override { return false; }
    int GetSamples(float* mono, int maxFrames) override {
        const int n = std::min(maxFrames, 1323);  // 30 ms at 44.1 kHz
        for (int i = 0; i < n; ++i, phase += 1.0 / 44100) {
            const double beat = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 2 * phase);
            mono[i] = float(beat * (0.5 * std::sin(2 * std::numbers::pi * 110 * phase) +
                                    0.3 * std::sin(2 * std::numbers::pi * 440 * phase)));
        }
        return n;
    }
};

void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 3) {
        out << "usage: projectm_probe PRESET OUT.png\n";
        return 2;
    }
    const QString preset = QString::fromLocal8Bit(argv[1]);
    const QString png = QString::fromLocal8Bit(argv[2]);

    QWidget window;
    window.resize(480, 360);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 480, 360);
    window.show();
    ChordSource source;
    korvex::PluginVisualisation host(&source, panel, 30);
    host.setPlugin(preset);
    host.StartDraw();
    runFor(2000);

    korvex::ProjectMView* view = host.view();
    out << "ready=" << (view && view->rendererReady() ? 1 : 0) << "\n";
    out << "frames=" << (view ? view->framesRendered() : 0) << "\n";
    if (!view)
        return 1;
    QImage frame = view->grabFramebuffer();
    frame.save(png);
    out << "colours=" << distinctColours(frame) << "\n";
    out << "size=" << frame.width() << "x" << frame.height() << "\n";

    // A resized panel takes the renderer with it.
    panel->resize(320, 200);
    runFor(200);
    out << "resized=" << view->width() << "x" << view->height() << "\n";

    // Full screen re-creates the plug-in on the full-screen surface and keeps it running;
    // Escape brings it back.
    host.setFullscreen(true);
    runFor(500);
    korvex::ProjectMView* full = host.view();
    out << "fullscreen_parent=" << (full ? full->parentWidget()->objectName() : QString()) << "\n";
    out << "fullscreen_started=" << (host.started() ? 1 : 0) << "\n";
    out << "fullscreen_frames=" << (full ? full->framesRendered() : 0) << "\n";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(host.fullScreenForm(), &escape);
    runFor(300);
    out << "after_escape_fullscreen=" << (host.fullscreen() ? 1 : 0) << "\n";
    out << "after_escape_on_panel=" << (host.view() && host.view()->parentWidget() == panel ? 1 : 0) << "\n";
    out << "after_escape_frames=" << (host.view() ? host.view()->framesRendered() : 0) << "\n";
    host.StopDraw();
    out.flush();
    return 0;
}
