// The visualisation page's cost, for bench/pages/video_cpu.sh: plays a file on the engine's
// null output (real time) and, with --vis, shows the visualisation page drawing the first
// preset in a 1280 × 720 window; with --engine, plays only. Runs until it is killed.
//   vis_cpu --vis|--engine FILE
#include "engine/audio_library.h"
#include "engine/shaped_stream_player.h"
#include "engine/plugin_patterns.h"
#include "pages/video/video_pages.h"
#include "pages/video/vis_page.h"
#include "playback/player_core.h"
#include "playlists/now_playing.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"
#include "visual/player_vis_source.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTextStream>

#include <clocale>

using namespace korvex;

namespace {

// The window here is the page alone: nothing to navigate to.
class NoNavigation : public Navigator {
public:
    // Every override does nothing and every getter returns an empty string, so VideoPages gets a
    // Navigator without any shell or side panel behind it.
    void openSidePanel() override {}
    void closeSidePanel() override {}
    void slideIn() override {}
    void setSidePanelHeight(int) override {}
    void setSideHeader(const QString&) override {}
    void hideSideHeader() override {}
    void openMainMenu() override {}
    void showSettingsSide() override {}
    void sideHeaderBack() override {}
    QString headerTitle() const override { return {}; }
    void setHeaderTitle(const QString&) override {}
    void setBackAvailable(bool) override {}
    void resetBack() override {}
    void rememberPage(const QString&, const QString&) override {}
    QString rememberedPage() const override { return {}; }
    QString rememberedTitle() const override { return {}; }
    void showNowPlaying() override {}
    void setContextMenu(const QString&, std::function<void(const QPoint&)>) override {}
    void closeSideOnClick(QWidget*) override {}
};

} // namespace

int main(int argc, char** argv) {
    // The build's program folder is used only when the caller has not set KORVEX_HOME, so a run
    // can still point at another folder.
    if (!qEnvironmentVariableIsSet("KORVEX_HOME"))
        qputenv("KORVEX_HOME", KORVEX_BUILT_PROGRAM_DIR);
    // Qt requires this attribute before the QApplication is constructed, so it cannot move below
    // the next line.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Runs after QApplication, which takes its locale from the environment, so numbers keep a '.'
    // decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    // args[0] is the program, args[1] the mode and args[2] the file; extra arguments are ignored,
    // and wrong usage exits with 2.
    if (args.size() < 3 || (args[1] != u"--vis" && args[1] != u"--engine")) {
        QTextStream(stderr) << "usage: vis_cpu --vis|--engine FILE\n";
        return 2;
    }
    // Set before the player below is made, so the run needs no sound device.
    AudioLibrary::outputSetting = QStringLiteral("null");
    ShapedStreamPlayer player;
    NowPlayingList list;
    PlayerCore::Parts parts;
    parts.nowPlaying = &list;
    parts.player = &player;
    parts.fileTypes = FileTypeTests(FileTypePatterns::fromPluginPatterns(PluginPatterns()));
    PlayerCore core(std::move(parts));
    // One row with three empty text fields and the file path last; playRow(0) starts that row.
    list.append(QString(), QString(), QString(), args[2]);
    list.playRow(0);
    // Plays with no window; nothing ever calls quit, so the event loop runs until the process is
    // killed.
    if (args[1] == u"--engine")
        return app.exec();

    QMainWindow window;
    auto* main = new QStackedWidget;
    // The stacked widget gets empty placeholder pages under the library and visualisation names,
    // which gives it the page set that VideoPages is handed.
    for (const QLatin1StringView page : {names::mainPage::lib, names::mainPage::vis})
        addNotebookPage(main, page.toString(), new QWidget);
    window.setCentralWidget(main);
    PlayerVisSource source(player);
    // The setting lambdas capture chosen by reference; this is safe because app.exec() returns
    // before main's locals go away.
    QString chosen;
    VideoFrame f;
    f.window = &window;
    f.main = main;
    f.visSource = &source;
    f.visSetting = [&chosen] { return chosen; };
    f.setVisSetting = [&chosen](const QString& name) { chosen = name; };
    NoNavigation nav;
    // nav and core are passed by reference and declared earlier, so they are destroyed after
    // pages.
    VideoPages pages(std::move(f), nav, core);
    window.resize(1280, 720);
    window.show();
    // Called after show(), so the window already exists when the page starts drawing.
    pages.visPage()->showVisualisation();
    return app.exec();
}
