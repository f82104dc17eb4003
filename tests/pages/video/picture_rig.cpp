/*
 * Test helpers for the picture pages: ffmpeg generators of clips and tones, a still-picture
 * writer, a coarse colour check, and PictureRig, which builds a player-shaped window around the
 * real PlayerCore. The constructor sets the engine to null output before it makes the player. It
 * then wires the notebooks, bars and rig-owned callbacks into a VideoFrame and shows the window
 * before returning. The destructor frees each user before the object it uses.
 */
#include "picture_rig.h"

#include "engine/audio_library.h"
#include "engine/plugin_patterns.h"
#include "core/lang/interface_texts.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

namespace korvex::test {

bool haveDisplay() {
    // Only xcb counts; offscreen or any other platform reports no display.
    return QGuiApplication::platformName() == u"xcb";
}

bool runFfmpeg(const QStringList& args) {
    QProcess p;
    // "-v error" prints only errors, and "-y" overwrites an existing output path.
    p.start(QStringLiteral(KORVEX_FFMPEG), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args);
    // A run still going after 60 s counts as a failure, as does a nonzero exit code.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

QString writeClip(const QString& path, const char* colour, double seconds) {
    const QString d = QString::number(seconds);
    // A 320×240, 25 fps colour source plus a 440 Hz sine of equal length, encoded as mpeg4 and
    // aac; -shortest ends the file with the shorter stream.
    runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("color=c=%1:s=320x240:d=%2:r=25").arg(QLatin1String(colour), d), QStringLiteral("-f"),
               QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=f=440:d=") + d,
               QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("2"),
               QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), path});
    return path;
}

QString writeTone(const QString& path, double hz, double seconds) {
    // Stereo through "-ac 2"; the container follows the path's extension.
    runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("sine=f=%1:d=%2").arg(hz).arg(seconds), QStringLiteral("-ac"), QStringLiteral("2"), path});
    return path;
}

QString writePicture(const QString& path, const char* colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(QLatin1String(colour)));
    image.save(path);
    return path;
}

bool mostly(const QImage& image, QColor colour) {
    if (image.isNull())
        return false;
    int near = 0, all = 0;
    // Every 7th pixel of the central half in each direction; a 320×240 image gives x 80..234 (23
    // values) by y 60..179 (18 values), 414 samples.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 7)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; x += 7) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            // Each channel must lie within 59 of the target.
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60)
                ++near;
        }
    // At least 90% of the samples must be near: 373 of 414. all > 0 rejects images too small to
    // sample.
    return all > 0 && near * 10 >= all * 9;
}

PictureRig::PictureRig() {
    InterfaceTexts::current().load(QStringLiteral("eng"));
    // The engine is stopped and its output forced to "null" before the player below is created.
    AudioLibrary::stop();
    qunsetenv("KORVEX_AUDIO_OUTPUT");
    AudioLibrary::outputSetting = QStringLiteral("null");
    player = std::make_unique<ShapedStreamPlayer>();
    PlayerCore::Parts parts;
    parts.nowPlaying = &list;
    parts.player = player.get();
    parts.fileTypes = FileTypeTests(FileTypePatterns::fromPluginPatterns(PluginPatterns()));
    core = std::make_unique<PlayerCore>(std::move(parts));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header = new QWidget;
    header->setObjectName(QStringLiteral("Panel1"));
    header->setFixedHeight(51);
    main = new QStackedWidget;
    main->setObjectName(names::NotebookMAIN.toString());
    // Each main page is an empty widget; only the names the picture pages select are needed.
    for (const QLatin1StringView page : {names::mainPage::lib, names::mainPage::video, names::mainPage::vis, names::mainPage::show})
        addNotebookPage(main, page.toString(), new QWidget);
    settings = new QStackedWidget;
    settings->setObjectName(names::NotebookPAR.toString());
    addNotebookPage(settings, names::settingsPage::slaid.toString(), new QWidget);
    bar = new QWidget;
    bar->setObjectName(QStringLiteral("Panel4"));
    bar->setFixedHeight(56);
    cover = new QWidget(bar);
    cover->setObjectName(QStringLiteral("ImageEnView3"));
    cover->setGeometry(0, 0, 56, 56);
    layout->addWidget(header);
    layout->addWidget(main, 1);
    layout->addWidget(settings);
    layout->addWidget(bar);
    settings->hide();
    window.setCentralWidget(central);

    VideoFrame f;
    f.window = &window;
    f.main = main;
    f.settings = settings;
    f.header = header;
    f.playerBar = bar;
    f.cover = cover;
    visSource = std::make_unique<PlayerVisSource>(*player);
    f.visSource = visSource.get();
    // These callbacks write into rig fields, so tests can read what the pages saved or asked for.
    f.visSetting = [this] { return visSetting; };
    f.setVisSetting = [this](const QString& name) { visSetting = name; };
    nav.onShowNowPlaying = [this] {
        ++nowPlayingShown;
        selectNotebookPage(main, names::mainPage::show.toString());
    };
    nav.title = QStringLiteral("Library");
    nav.onOpenMainMenu = [this] { selectNotebookPage(main, names::mainPage::lib.toString()); };
    f.saveWindowSize = [this](const QRect& r) { sizeFile = r; };
    f.savedWindowSize = [this] { return sizeFile; };
    // mpv also gets "ao" = "null", so the video's sound plays nowhere.
    pages = std::make_unique<VideoPages>(
        std::move(f), nav, *core,
        QHash<QString, QString>{{QStringLiteral("ao"), QStringLiteral("null")}});
    window.move(20, 20);
    window.resize(640, 480);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
}

PictureRig::~PictureRig() {
    // pages uses core and visSource uses player, so each is freed before the object it refers to.
    pages.reset();
    visSource.reset();
    core.reset();
    player.reset();
    AudioLibrary::stop();
}

void PictureRig::queue(const QStringList& paths) {
    // The title drops only the last extension: "Night Song.wav" becomes "Night Song".
    for (const QString& p : paths)
        list.append(QFileInfo(p).completeBaseName(), QString(), QString(), p);
}

QString PictureRig::mainPage() const {
    return activeNotebookPage(main);
}

} // namespace korvex::test
