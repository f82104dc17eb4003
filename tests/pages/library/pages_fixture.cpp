/*
 * Supplies the shared library-page test setting. Helper functions write silent WAV files and
 * media-list entry lines. PagesFixture builds a main window laid out with the object names and
 * notebook page properties the library pages look up, then installs the pages on it. The
 * constructor writes findfolder.ini and loads the texts and settings before installLibraryPages
 * runs, and applies the interface texts after it. The hooks and the FrameNavigator write into the
 * fixture's own fields, which the tests read back.
 */
#include "pages_fixture.h"

#include "core/lang/interface_texts.h"
#include "engine/audio/encode/encoder.h"
#include "library/library_files.h"
#include "ui/apply_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace korvex::test {
namespace {

// Each page carries its name in the notebookPage property, which is how page() below and
// activeNotebookPage find it. A layout is added only to a parent that has none, so a parent's
// existing layout is kept.
QStackedWidget* notebook(QWidget* parent, const char* name,
                         std::initializer_list<const char*> pages) {
    auto* nb = new QStackedWidget(parent);
    nb->setObjectName(QString::fromLatin1(name));
    for (const char* p : pages) {
        auto* page = new QWidget;
        page->setProperty("notebookPage", QString::fromLatin1(p));
        nb->addWidget(page);
    }
    if (parent && !parent->layout()) {
        auto* l = new QVBoxLayout(parent);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(nb);
    }
    return nb;
}

// Gives nullptr when no page of the notebook has that name.
QWidget* page(QStackedWidget* nb, const char* name) {
    for (int i = 0; i < nb->count(); ++i)
        if (nb->widget(i)->property("notebookPage").toString() == QLatin1String(name))
            return nb->widget(i);
    return nullptr;
}

// Returns the widget it was given, so a control can be created and named in one expression.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// Mono at 8000 Hz, so the default of 8000 frames is one second of silence.
bool writeWav(const QString& path, int frames) {
    QDir().mkpath(QFileInfo(path).path());
    const std::vector<float> silence(static_cast<std::size_t>(frames), 0.0f);
    const auto wav = audio::makeWavEncoder();
    if (!wav->open(QFile::encodeName(path).toStdString(), 8000, 1))
        return false;
    const bool written = wav->write(silence.data(), frames);
    // close() runs even when the write failed; the file counts as written only if both succeed.
    return wav->close() && written;
}

// Fields are joined by '|' in this order: title, artist, album, genre, year, path, duration. The
// year is always 1999 and the duration "3:5", which the song list shows as 3:05.
QString entryLine(const QString& title, const QString& artist, const QString& album,
                  const QString& path, const QString& genre) {
    return QStringList{
        title, artist, album, genre, QStringLiteral("1999"), path, QStringLiteral("3:5")}
        .join(u'|');
}

PagesFixture::PagesFixture(const QStringList& findFolders, bool allHooks) {
    folder.write(QStringLiteral("zunosys/findfolder.ini"),
                 findFolders.join(QStringLiteral("\r\n")).toUtf8());
    // The texts must be loaded before the itext calls below fill in the button and prompt.
    loadCurrentInterfaceTexts();
    settings.loadCore();
    settings.loadRest();

    // The frame as the shell builds it: header, notice panel, content notebooks, side panel.
    window = std::make_unique<QMainWindow>();
    auto* central = new QWidget;
    window->setCentralWidget(central);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    auto* side = new QWidget(central);
    side->setFixedWidth(232);
    auto* menu = notebook(side, "NotebookmainMEnu", {"main", "music", "op", "addinpl"});
    // The all-songs button sits on the side notebook's "music" page; tests click it by its name
    // d4.
    auto* d4 = named(new QToolButton(page(menu, "music")), "d4");
    d4->setText(itext(17));
    auto* par = notebook(page(menu, "op"), "NotebookPAR", {"parlib", "play", "eq"});

    auto* content = new QWidget(central);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(content);
    auto* headerRow = new QHBoxLayout(header);
    auto* back = named(new QToolButton(header), "SpeedButton63");
    // The back button and the notice start hidden, as the frame starts before any group or notice
    // is shown.
    back->hide();
    auto* caption = named(new QLabel(header), "Panel1Caption");
    auto* search = named(new QLineEdit(header), "Edit13");
    auto* searchButton = named(new QToolButton(header), "SpeedButton24");
    headerRow->addWidget(back);
    headerRow->addWidget(caption, 1);
    headerRow->addWidget(search);
    headerRow->addWidget(searchButton);
    auto* notice = named(new QFrame(content), "Panel75");
    auto* noticeRow = new QHBoxLayout(notice);
    auto* noticeText = named(new QLabel(notice), "Label88");
    auto* noticeButton = named(new QPushButton(notice), "Button37");
    noticeRow->addWidget(noticeText, 1);
    noticeRow->addWidget(noticeButton);
    notice->hide();
    auto* mainNb = new QStackedWidget(content);
    mainNb->setObjectName(QStringLiteral("NotebookMAIN"));
    // The main notebook's two pages get the same notebookPage property as the other notebooks,
    // without the layout step of notebook().
    for (const char* p : {"lib", "par"}) {
        auto* w = new QWidget;
        w->setProperty("notebookPage", QString::fromLatin1(p));
        mainNb->addWidget(w);
    }
    auto* lib =
        notebook(mainNb->widget(0), "NotebookLIB", {"sort", "all", "playlist", "video", "nofile"});
    auto* prompt = named(new QLabel(page(lib, "nofile")), "Label197");
    prompt->setText(itext(206));
    col->addWidget(header);
    col->addWidget(notice);
    col->addWidget(mainNb, 1);
    row->addWidget(side);
    row->addWidget(content, 1);

    // The frame hands the pages each part they attach to; a default LibraryFrame has none, and
    // installing pages on it creates no pages.
    frame.main = mainNb;
    frame.library = lib;
    frame.side = menu;
    frame.settings = par;
    frame.back = back;
    frame.search = search;
    frame.searchButton = searchButton;
    frame.notice = notice;
    frame.noticeText = noticeText;
    frame.noticeButton = noticeButton;
    frame.emptyPrompt = prompt;
    frame.allSongs = d4;

    LibraryPageHooks hooks;
    // Playing is always hooked; the other hooks are set only when allHooks is true.
    hooks.playRows = [this](const QList<PlaylistRow>& rows, int index) {
        playedRows = rows;
        playedIndex = index;
    };
    navigator.caption = caption;
    // The navigator counts into the fixture's own fields, which both live as long as the fixture.
    navigator.opened = &sidePanelOpened;
    navigator.closed = &sidePanelClosed;
    if (allHooks) {
        hooks.queueNext = [this](const QList<PlaylistRow>& rows) { queued.append(rows); };
        hooks.releaseFile = [this](const QString& path) { releasedFiles.append(path); };
        hooks.youTube = [this](const PlaylistRow& row) { searched.append(QStringLiteral("youtube ") + row.path); };
        hooks.webSearch = [this](const PlaylistRow& row) { searched.append(QStringLiteral("web ") + row.path); };
    }
    pages = installLibraryPages(window.get(), frame, settings, nullptr, navigator, hooks);
    // Applied after the pages are installed, so the controls the pages create get their texts too.
    applyInterfaceTexts(window.get());
    window->resize(1100, 640);
}

PagesFixture::~PagesFixture() {
    // Members are destroyed in reverse order, so the navigator and the recording lists, declared
    // after window, would go first. Resetting window here destroys the widgets and pages while
    // those members still exist.
    window.reset();
}

void PagesFixture::showNoFoldersNotice() {
    control<QLabel>("Label88")->setText(itext(207));
    control<QPushButton>("Button37")->setText(itext(206));
    control("Panel75")->show();
}

// Written as UTF-16, the form the library stores this file in.
void PagesFixture::writeMediaList(const QStringList& lines) const {
    writeUtf16List(LibraryFile::path(LibraryFile::media()), lines);
}

void PagesFixture::snapshot(QWidget* w, const QString& name) {
    w->grab().save(QStringLiteral("/tmp/") + name + QStringLiteral(".png"));
}

} // namespace korvex::test
