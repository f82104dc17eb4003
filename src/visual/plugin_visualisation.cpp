/*
 * Hosts one projectM preset renderer on either the panel or a full-screen window's panel.
 * setPlugin checks the file and creates the view on the current surface, with an event filter so
 * the view follows its parent's size. StartDraw and StopDraw show and hide the view, and each tick
 * feeds it up to 1024 mono samples and repaints it. Switching full-screen stops drawing, reloads
 * Rp on the new surface and restores Started. Escape on the full-screen window leaves full-screen.
 */
#include "visual/plugin_visualisation.h"

#include "visual/log.h"
#include "visual/projectm_view.h"
#include "visual/vis_source.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <stdexcept>

namespace korvex {

namespace {

constexpr int kSamplesPerFrame = 1024;

// A preset is a text file whose first section is "[preset00]"; anything else would only fail
// later inside the renderer, where nobody hears about it.
bool looksLikePreset(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(4096);
    // A UTF-8 byte order mark is dropped, so a file saved with one still matches.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // Leading whitespace is ignored and only the "[preset" prefix is checked, so "[preset01]"
    // passes too.
    return head.trimmed().startsWith("[preset");
}

} // namespace

QStringList listVisPlugins(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.milk")}, QDir::Files | QDir::Readable, QDir::Unsorted);
}

PluginVisualisation::PluginVisualisation(VisSource* bassObj, QWidget* PaintBox, int milisecond, QObject* parent)
    : PluginVisBase(bassObj, PaintBox, milisecond, parent) {
    SetDefaults();
}

PluginVisualisation::~PluginVisualisation() {
    Timer.stop();
    freePlugin();
}

void PluginVisualisation::SetDefaults() {
    // The window has no parent and is owned by the unique_ptr. Because WA_DeleteOnClose is off,
    // closing it only hides it.
    FullScreenForm = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    FullScreenForm->setObjectName(QStringLiteral("FullScreenForm"));
    FullScreenForm->setAttribute(Qt::WA_DeleteOnClose, false);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        FullScreenForm->setGeometry(screen->geometry());
    FullScreenPanel = new QWidget(FullScreenForm.get());
    FullScreenPanel->setObjectName(QStringLiteral("FullScreenPanel"));
    auto* layout = new QVBoxLayout(FullScreenForm.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FullScreenPanel);
    FullScreenForm->installEventFilter(this);
    Started = false;
    Rp.clear();
    Rf = false;
}

void PluginVisualisation::freePlugin() {
    if (bassSFX) {
        // Undoes the filter that setPlugin installed on the surface.
        if (QWidget* host = bassSFX->parentWidget())
            host->removeEventFilter(this);
        delete bassSFX.data();
    }
    bassSFX = nullptr;
}

void PluginVisualisation::setPlugin(QString path) {
    // Taken by value: the path may be Rp itself, which is cleared below.
    Rp.clear();
    freePlugin();
    QWidget* target = Rf ? FullScreenPanel : paintBox.data();
    if (!target || !looksLikePreset(path)) {
        qCWarning(lcVisual) << "visualisation plug-in not loaded:" << path;
        throw std::runtime_error(kVisPluginInitError);
    }
    auto* view = new ProjectMView(path, target);
    view->setObjectName(QStringLiteral("visPlugin"));
    view->setGeometry(target->rect());
    // The view is shown only if drawing was started; otherwise StartDraw shows it later.
    view->setVisible(Started);
    target->installEventFilter(this);  // the renderer follows the surface's size
    bassSFX = view;
    Rp = path;
    // A plug-in chosen while drawing is on (even if none was loaded then) runs at once.
    if (Started || Timer.isActive())
        StartDraw();
}

void PluginVisualisation::StartDraw() {
    PluginVisBase::StartDraw();
    Started = bassSFX != nullptr;
    if (bassSFX)
        bassSFX->show();
}

void PluginVisualisation::StopDraw() {
    PluginVisBase::StopDraw();
    Started = false;
    if (bassSFX)
        bassSFX->hide();
}

void PluginVisualisation::DrawFrame() {
    if (!Started || !bassSFX)
        return;
    if (bassObj) {
        float samples[kSamplesPerFrame];
        const int n = bassObj->GetSamples(samples, kSamplesPerFrame);
        // n may be 0 or less, which addSamples ignores. The min keeps a source that reports more
        // than the buffer holds from overrunning it.
        bassSFX->addSamples(samples, std::min(n, kSamplesPerFrame));
    }
    bassSFX->update();
}

void PluginVisualisation::setFullscreen(bool value) {
    if (value == Rf)
        return;
    const bool wasStarted = Started;
    StopDraw();
    Rf = value;
    if (Rf)
        FullScreenForm->show();
    else
        FullScreenForm->close();
    // StopDraw cleared Started. Restoring it makes setPlugin below restart drawing on the new
    // surface.
    Started = wasStarted;
    // Without a loaded path only the window changes, and drawing stays stopped.
    if (!Rp.isEmpty())
        setPlugin(Rp);
}

bool PluginVisualisation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FullScreenForm.get() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        setFullscreen(false);
        return true;
    }
    // Resizes of the view's own parent are followed, and the event is then passed on unhandled.
    if (event->type() == QEvent::Resize && bassSFX && watched == bassSFX->parentWidget())
        bassSFX->setGeometry(static_cast<QWidget*>(watched)->rect());
    return PluginVisBase::eventFilter(watched, event);
}

} // namespace korvex
