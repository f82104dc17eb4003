#include "core/lang/interface_texts.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "library/tag_document.h"
#include "media_fixtures.h"
#include "pages/library/library_pages.h"
#include "pages/library/song_table_model.h"
#include "pages/tags/tag_editor_page.h"
#include "pages/tags/tag_thumbnails.h"
#include "player_fixture.h"
#include "recording_navigator.h"
#include "shell/subsystems.h"
#include "tag_editor_fixtures.h"
#include "ui/notebook_pages.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::PlayerWindow;

// The editor installed into the real window's NotebookTAG, its hooks and dialogs recorded.
struct EditorWindow {
    EditorWindow() : w(QStringLiteral("null")) {
        TagEditorFrame frame;
        frame.tags = findNotebook(w.window.get(), QStringLiteral("NotebookTAG"));
        frame.player = w.player->core;
        frame.settings = findNotebook(w.window.get(), QStringLiteral("NotebookPAR"));
        // The navigator's hook counts side-panel openings, which is how pageShown tells that the
        // editor brought its page up.
        nav.onOpenSidePanel = [this] { ++pageShown; };
        frame.beforeSave = [this] { ++beforeSave; };
        frame.tagsSaved = [this](const QString& path) { saved.append(path); };
        page = installTagEditor(w.window.get(), std::move(frame), nav);
        // Recording hooks replace the page's message boxes, and confirm always answers yes, so no
        // modal dialog blocks a test.
        page->showError = [this](const QString& t) { errors.append(t); };
        page->showInformation = [this](const QString& t) { information.append(t); };
        page->confirm = [](const QString&) { return true; };
    }
    template <typename T>
    T* control(const char* name) const { return w.control<T>(name); }
    QString text(const char* edit) const { return control<QLineEdit>(edit)->text(); }
    void setText(const char* edit, const QString& t) const { control<QLineEdit>(edit)->setText(t); }
    // Starts the save the way a user does and waits for saveFinished; its first argument says
    // whether the save succeeded.
    bool saveAndWait() {
        // The spy exists before the click, so a quick finish is not missed.
        QSignalSpy done(page, &TagEditorPage::saveFinished);
        control<QPushButton>("Button23")->click();
        // saving() is true right after the click, so the save runs in the background.
        EXPECT_TRUE(page->saving());
        EXPECT_TRUE(done.wait(20000));
        // False on a timeout, when the spy holds no signal.
        return !done.isEmpty() && done.front().front().toBool();
    }
    bool thumbnailsBusy() const {
        // findChild may return null before any thumbnails are asked for; that counts as not busy.
        auto* loader = page->findChild<TagThumbnailLoader*>();
        return loader && loader->busy();
    }
    QString file(const char* name) const { return w.file(name); }

    PlayerWindow w;
    // The editor brings its page up by opening the side panel.
    struct : test::RecordingNavigator {
        std::function<void()> onOpenSidePanel;
        // Calls the base first so the call is still recorded, then the hook.
        void openSidePanel() override {
            RecordingNavigator::openSidePanel();
            onOpenSidePanel();
        }
    } nav;
    TagEditorPage* page = nullptr;
    int pageShown = 0;
    int beforeSave = 0;
    QStringList saved, errors, information;
};

// An EXPECT reports a failed tone without stopping, and the path is returned either way.
QString taggedFlac(const QString& path, double seconds = 2.0) {
    EXPECT_TRUE(test::makeTone(path, seconds,
                               {QStringLiteral("-metadata"), QStringLiteral("title=Old title"), QStringLiteral("-metadata"),
                                QStringLiteral("artist=Old artist"), QStringLiteral("-metadata"), QStringLiteral("date=1999"),
                                QStringLiteral("-metadata"), QStringLiteral("album_artist=The Band"),
                                QStringLiteral("-metadata"), QStringLiteral("copyright=(c) Label")}));
    return path;
}

// Writes pictures straight into the file, without the page, so a test starts from a file that
// already has them.
void addPictures(const QString& path, const QList<QByteArray>& pictures) {
    TagDocument doc = loadTagDocument(path);
    TagChanges c;
    // Fields and loadedFields both equal the file's own, so besides the pictures the save writes
    // back the fields as they are.
    c.fields = c.loadedFields = doc.fields;
    c.picturesChanged = true;
    for (const QByteArray& bytes : pictures) {
        // Every byte block is added, whether it decodes or not; the first test relies on a row for
        // bytes that are not a picture.
        TagPicture p = describePicture(bytes);
        p.data = bytes;
        p.description = QStringLiteral("Front");
        c.pictures.append(p);
    }
    // An ASSERT in a void helper only leaves the helper.
    ASSERT_TRUE(saveTagDocument(path, c).ok());
}

TEST(TagEditorPage, ShowsTheFileFieldsAndPictures) {
    EditorWindow e;
    const QString path = taggedFlac(e.file("song.flac"));
    addPictures(path, {test::jpegPicture(300, 300), QByteArray("not a picture at all")});
    e.page->showTagEditor(path);

    // Showing the editor opened the side panel exactly once.
    EXPECT_EQ(e.pageShown, 1);
    EXPECT_EQ(e.text("Edit7"), path);
    EXPECT_EQ(e.text("ETitle"), QStringLiteral("Old title"));
    EXPECT_EQ(e.text("EArtist"), QStringLiteral("Old artist"));
    EXPECT_EQ(e.text("EYear"), QStringLiteral("1999"));
    // Edit8 shows the album artist and is read-only, unlike the title.
    EXPECT_EQ(e.text("Edit8"), QStringLiteral("The Band"));
    EXPECT_EQ(e.text("Edit15"), QStringLiteral("(c) Label"));
    // The bit rate field ends in " Kbps".
    EXPECT_TRUE(e.text("Edit9").endsWith(QStringLiteral(" Kbps"))) << e.text("Edit9").toStdString();
    EXPECT_TRUE(e.control<QLineEdit>("Edit8")->isReadOnly());
    EXPECT_FALSE(e.control<QLineEdit>("ETitle")->isReadOnly());
    auto* genres = e.control<QComboBox>("EGenre");
    // The genre list has 148 entries and none is chosen, since the file carries no genre.
    EXPECT_EQ(genres->count(), 148);
    EXPECT_EQ(genres->currentIndex(), -1);
    EXPECT_EQ(activeNotebookPage(e.w.window.get(), QStringLiteral("NotebookTAG")), QStringLiteral("tag"));
    // The fields tab is the wide one, the lyrics tab the narrow one, and the lyrics tab's caption
    // differs from text 129.
    EXPECT_EQ(e.control<QToolButton>("SpeedButton20")->width(), 123);
    EXPECT_EQ(e.control<QToolButton>("SpeedButton21")->width(), 45);
    EXPECT_TRUE(e.control<QToolButton>("SpeedButton21")->text() != itext(129));

    // Both pictures get a row; only the one that decodes gets a thumbnail.
    auto* list = e.control<QListWidget>("ListView2");
    ASSERT_EQ(list->count(), 2);
    EXPECT_FALSE(list->isHidden());
    // Thumbnails are made in the background; waits until the loader is done before looking at
    // icons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.thumbnailsBusy(); }, 10000));
    EXPECT_FALSE(list->item(0)->icon().isNull());
    EXPECT_TRUE(list->item(1)->icon().isNull());
    // A 300 by 300 picture yields a 160 by 120 thumbnail.
    EXPECT_EQ(tagThumbnail(loadTagDocument(path).pictures[0]).size(), QSize(160, 120));

    e.control<QToolButton>("SpeedButton83")->click();
    EXPECT_EQ(activeNotebookPage(e.w.window.get(), QStringLiteral("NotebookTAG")), QStringLiteral("coverart"));
    EXPECT_EQ(e.control<QToolButton>("SpeedButton83")->width(), 123);
    EXPECT_EQ(e.control<QToolButton>("SpeedButton20")->width(), 45);
    // On the cover-art tab as opened, Button56 is disabled.
    EXPECT_FALSE(e.control<QPushButton>("Button56")->isEnabled());

    // A file without pictures hides the list.
    const QString bare = e.file("bare.ogg");
    ASSERT_TRUE(test::makeTone(bare, 1.0));
    // Opening another file replaces the rows; with no pictures the list is emptied and hidden.
    e.page->showTagEditor(bare);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(list->isHidden());
}

TEST(TagEditorPage, SaveWritesTheEditedFieldsAndLyrics) {
    EditorWindow e;
    const QString path = taggedFlac(e.file("song.flac"));
    e.page->showTagEditor(path);
    // A Cyrillic title checks that non-ASCII text is written and read back intact.
    e.setText("ETitle", QStringLiteral("Новое имя"));
    e.setText("EYear", QStringLiteral("2004"));
    auto* genres = e.control<QComboBox>("EGenre");
    genres->setCurrentIndex(144);
    // Emitting activated copies the genre's name into Edit10; index 144 is expected to give "Trash
    // Metal".
    Q_EMIT genres->activated(144);
    EXPECT_EQ(e.text("Edit10"), QStringLiteral("Trash Metal"));
    // Switches to the lyrics tab, where Memo1 lives.
    e.control<QToolButton>("SpeedButton21")->click();
    e.control<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("la la\nla"));
    ASSERT_TRUE(e.saveAndWait());

    const TagDocument doc = loadTagDocument(path);
    EXPECT_EQ(doc.fields.title, QStringLiteral("Новое имя"));
    // Fields left untouched keep the file's values.
    EXPECT_EQ(doc.fields.artist, QStringLiteral("Old artist"));
    EXPECT_EQ(doc.fields.year, QStringLiteral("2004"));
    EXPECT_EQ(doc.fields.genre, QStringLiteral("Trash Metal"));
    EXPECT_EQ(doc.fields.lyrics, QStringLiteral("la la\nla"));
    // The beforeSave hook ran once and tagsSaved got the edited path.
    EXPECT_EQ(e.beforeSave, 1);
    EXPECT_EQ(e.saved, QStringList{path});
    EXPECT_TRUE(e.errors.isEmpty());
    // The page shows the file as saved, with no genre chosen in the list.
    EXPECT_EQ(e.text("ETitle"), QStringLiteral("Новое имя"));
    // After the save the page reloads the file, and the genre list again shows nothing chosen.
    EXPECT_EQ(genres->currentIndex(), -1);
}

TEST(TagEditorPage, SavingThePlayingFileStopsItAndResumesWhereItWas) {
    EditorWindow e;
    const QString playing = e.w.tone("playing.wav", 440, 12.0);
    const QString other = e.w.tone("other.wav", 660, 2.0);
    PlayerCore& core = e.w.play();
    ASSERT_TRUE(core.open(playing));
    ASSERT_TRUE(QTest::qWaitFor([&] { return core.snapshot().state == PlayState::Playing; }, 10000));
    // Position only moves when ticks are handled, so the wait ticks by hand until it reaches 6
    // seconds.
    core.seek(6);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            core.onPositionTick();
            return core.snapshot().position >= 6;
        },
        10000));

    struct Case {
        QString path;
        bool stops;
    } cases[] = {{other, false}, {playing, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QList<PlayState> states;
        // Taken per case, so each case compares against the state just before its own save.
        const quint64 serial = core.snapshot().serial;
        // Context object of the connection; it dies at the end of each pass, disconnecting the
        // lambda that holds states.
        QObject guard;
        QObject::connect(&core, &PlayerCore::changed, &guard,
                         [&](const PlayerSnapshot& s, PlayerCore::Changes) { states.append(s.state); });
        e.page->showTagEditor(c.path);
        e.setText("ETitle", QStringLiteral("Saved while playing"));
        ASSERT_TRUE(e.saveAndWait());
        EXPECT_EQ(states.contains(PlayState::Stopped), c.stops);
        EXPECT_EQ(core.snapshot().serial != serial, c.stops);
        EXPECT_EQ(loadTagDocument(c.path).fields.title, QStringLiteral("Saved while playing"));
        // Playing again, the same item, from where it was.
        EXPECT_EQ(core.snapshot().state, PlayState::Playing);
        EXPECT_EQ(core.snapshot().currentItem, playing);
        core.onPositionTick();
        EXPECT_GE(core.snapshot().position, 6);
    }
}

TEST(TagEditorPage, PicturesAreAddedDeletedAndSavedToFiles) {
    EditorWindow e;
    const QString path = taggedFlac(e.file("song.flac"));
    e.page->showTagEditor(path);
    auto* list = e.control<QListWidget>("ListView2");

    // Not a picture: the error box names the edited file; nothing is added.
    ASSERT_TRUE(test::writeBytes(e.file("notes.png"), "plain text"));
    // Answers the picture file dialog.
    e.page->choosePictureFile = [&] { return e.file("notes.png"); };
    e.control<QPushButton>("Button20")->click();
    // The error is text 412 followed by the edited file's path.
    EXPECT_EQ(e.errors, QStringList{itext(412) + path});
    EXPECT_EQ(list->count(), 0);

    // A PNG of depth 8: listed at once, in the file after the next save.
    const QByteArray png = test::pngPicture(120, 90, true);
    ASSERT_TRUE(test::writeBytes(e.file("Cover.png"), png));
    e.page->choosePictureFile = [&] { return e.file("Cover.png"); };
    e.control<QPushButton>("Button20")->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Cover.png"));
    EXPECT_TRUE(loadTagDocument(path).pictures.isEmpty());
    ASSERT_TRUE(e.saveAndWait());
    const TagDocument doc = loadTagDocument(path);
    ASSERT_EQ(doc.pictures.size(), 1);
    EXPECT_EQ(doc.pictures[0].data, png);
    EXPECT_EQ(doc.pictures[0].mimeType, QStringLiteral("image/png"));
    EXPECT_EQ(doc.pictures[0].colorDepth, 8);

    // Saving a picture needs exactly one selected row; the name offered ends in ".png".
    e.control<QPushButton>("Button451")->click();
    EXPECT_EQ(e.information, QStringList{itext(84)});
    QString suggested;
    // Receives the suggested name and answers with a target in a folder created just below.
    e.page->choosePictureTarget = [&](const QString& name) {
        suggested = name;
        return e.file("out/picture.png");
    };
    QDir().mkpath(e.file("out"));
    list->item(0)->setSelected(true);
    e.control<QPushButton>("Button451")->click();
    EXPECT_EQ(suggested, QStringLiteral("Cover.png"));
    // The picture is written byte for byte as it was added.
    EXPECT_EQ(test::readBytes(e.file("out/picture.png")), png);

    // Deleting the selected picture asks, then saves the file without it.
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
    // Deleting saves on its own once confirmed, so the wait is for saveFinished without pressing
    // Button23.
    QSignalSpy done(e.page, &TagEditorPage::saveFinished);
    e.control<QPushButton>("Button21")->click();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(loadTagDocument(path).pictures.isEmpty());
    EXPECT_EQ(list->count(), 0);
}

TEST(TagEditorPage, AFileThatCannotBeWrittenGetsAClearMessage) {
    EditorWindow e;
    const QString module = e.file("tune.xm");
    // Header text followed by 300 zero bytes; the editor opens it with an empty title but cannot
    // save it.
    ASSERT_TRUE(test::writeBytes(module, QByteArray("Extended Module: tune") + QByteArray(300, '\0')));
    const QByteArray before = test::readBytes(module);
    e.page->showTagEditor(module);
    EXPECT_TRUE(e.text("ETitle").isEmpty());
    e.setText("ETitle", QStringLiteral("x"));
    // The save reports failure, shows text 491 with the path, leaves the file's bytes as they were
    // and never calls tagsSaved.
    EXPECT_FALSE(e.saveAndWait());
    ASSERT_EQ(e.errors.size(), 1);
    EXPECT_EQ(e.errors[0], itext(491) + module);
    EXPECT_EQ(test::readBytes(module), before);
    EXPECT_TRUE(e.saved.isEmpty());
}

// As the window wires it: the song menu's hook opens the editor on the side panel, and a save
// changes the file's entry in "media.list" and in the song list without a rescan.
TEST(TagEditorPage, OpensFromTheWindowAndUpdatesTheLibraryEntry) {
    // A temporary program folder with one tagged song, a findfolder.ini naming its folder, and a
    // media list holding it, all before the window starts.
    test::TempProgramFolder folder;
    const QString music = folder.file(QStringLiteral("music"));
    const QString path = taggedFlac(music + QStringLiteral("/song.flac"));
    folder.write(QStringLiteral("zunosys/findfolder.ini"), music.toUtf8());
    ASSERT_TRUE(writeUtf16List(LibraryFile::path(LibraryFile::media()), buildEntryLines({path}, QStringLiteral("?"))));
    MainWindow window({});
    // Mode changes are ignored.
    window.setModeStarter([](const QString&) {});
    Subsystems subsystems(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(subsystems.tagEditor(), nullptr);
    // The song table holds the one entry from the media list.
    subsystems.libraryPages()->openAllSongs();
    SongTableModel* songs = subsystems.libraryPages()->songs()->model();
    ASSERT_EQ(songs->rowCount(), 1);

    // Opening the editor selects the info and op pages and shows SplitView1.
    subsystems.openTagEditor(path);
    EXPECT_EQ(activeNotebookPage(&window, QStringLiteral("NotebookPAR")), QStringLiteral("info"));
    EXPECT_EQ(activeNotebookPage(&window, QStringLiteral("NotebookmainMEnu")), QStringLiteral("op"));
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("SplitView1"))->isVisible());
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("Edit7"))->text(), path);

    window.findChild<QLineEdit*>(QStringLiteral("ETitle"))->setText(QStringLiteral("Edited title"));
    QSignalSpy done(subsystems.tagEditor(), &TagEditorPage::saveFinished);
    window.findChild<QPushButton*>(QStringLiteral("Button23"))->click();
    ASSERT_TRUE(done.wait(20000));
    ASSERT_TRUE(done.front().front().toBool());
    // The saved tags reach media.list at once: the entry now starts with the new title and the old
    // artist.
    const QStringList media = readUtf16List(LibraryFile::path(LibraryFile::media()));
    ASSERT_EQ(media.size(), 1);
    EXPECT_TRUE(media[0].startsWith(QStringLiteral("Edited title|Old artist|"))) << media[0].toStdString();
    // The song table shows the new title without a rescan.
    EXPECT_EQ(songs->index(0, SongColumn::Title).data().toString(), QStringLiteral("Edited title"));
}

// The three tabs with a real cover, as PNG files for a person to look at (KORVEX_SHOTS_DIR).
TEST(TagEditorPage, Screenshots) {
    EditorWindow e;
    // Pictures go to KORVEX_SHOTS_DIR when set, otherwise to the window's temporary folder.
    const QString dir = qEnvironmentVariableIsSet("KORVEX_SHOTS_DIR") ? qEnvironmentVariable("KORVEX_SHOTS_DIR")
                                                                      : e.w.folder.path();
    QDir().mkpath(dir);
    const QString path = taggedFlac(e.file("Harbour lights.flac"));
    const QString cover = e.file("cover.jpg");
    QProcess ffmpeg;
    // ffmpeg draws a 500 by 500 test pattern into cover.jpg to use as the cover.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                            QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("testsrc2=size=500x500"),
                                            QStringLiteral("-frames:v"), QStringLiteral("1"), cover});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    e.page->choosePictureFile = [&] { return cover; };
    e.page->showTagEditor(path);
    // The cover is added before the save, so the saved file holds it.
    e.control<QPushButton>("Button20")->click();
    e.control<QToolButton>("SpeedButton21")->click();
    e.control<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("Lights on the harbour\nbring me home again"));
    ASSERT_TRUE(e.saveAndWait());
    // Waits for the thumbnail so the cover-art tab draws the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.thumbnailsBusy(); }, 10000));

    // Brings up the side panel on the same pages the window uses for the editor.
    e.w.window->openSidePanel();
    selectNotebookPage(findNotebook(e.w.window.get(), QStringLiteral("NotebookmainMEnu")), QStringLiteral("op"));
    selectNotebookPage(findNotebook(e.w.window.get(), QStringLiteral("NotebookPAR")), QStringLiteral("info"));
    const std::pair<const char*, const char*> tabs[] = {
        {"tag", "tags-fields.png"}, {"ly", "tags-lyrics.png"}, {"coverart", "tags-cover-art.png"}};
    for (const auto& [tab, name] : tabs) {
        e.page->showTab(QString::fromLatin1(tab));
        QTest::qWait(80); // lets the pages draw before the picture; nothing is checked after it
        EXPECT_TRUE(e.w.window->grab().save(dir + u'/' + QLatin1String(name))) << name;
    }
}

} // namespace
} // namespace korvex
