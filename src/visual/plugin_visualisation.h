// PluginVisualisation: hosts one visualisation plug-in (a projectM preset file) on a panel or on a
// full-screen surface, rendering every tick while the player plays.
#pragma once
#include "visual/plugin_vis_base.h"
#include "visual/projectm_view.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvex {

// The fixed message of a plug-in that cannot be created.
inline constexpr const char* kVisPluginInitError = "Error to init BASS_SFX";

// The plug-in files of `folder` ("*.milk"), names only, in the file system's order.
QStringList listVisPlugins(const QString& folder);

class PluginVisualisation : public PluginVisBase {
    Q_OBJECT
public:
    PluginVisualisation(VisSource* bassObj, QWidget* PaintBox, int milisecond, QObject* parent = nullptr);
    ~PluginVisualisation() override;

    void SetDefaults() override;
    void StartDraw() override;
    void StopDraw() override;
    void DrawFrame() override;

    QString plugin() const { return Rp; }
    // Frees the current plug-in and loads `path` on the current surface; restarts it when
    // drawing runs. Throws std::runtime_error(kVisPluginInitError) when it cannot be created,
    // leaving no plug-in loaded.
    void setPlugin(QString path);

    bool fullscreen() const { return Rf; }
    void setFullscreen(bool value);

    bool started() const { return Started; }
    // The running renderer, or null without a plug-in.
    ProjectMView* view() const { return bassSFX; }
    QWidget* fullScreenForm() const { return FullScreenForm.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void freePlugin();

    bool Rf = false;
    QString Rp;
    bool Started = false;
    std::unique_ptr<QWidget> FullScreenForm;
    QWidget* FullScreenPanel = nullptr;
    QPointer<ProjectMView> bassSFX;
};

} // namespace korvex
