// The library's video grid over generated clips: tiles newest line first, pictures grabbed in
// the background and read from the disk cache on the next opening, placeholders for files
// without a picture, playing by a double click, and the menu's copy and delete.
#include "core/lang/interface_texts.h"
#include "library/library_files.h"
#include "pages/library/video_grid_model.h"
#include "pages/library/video_grid_page.h"
#include "pages/library/video_thumb_loader.h"
#include "pages_fixture.h"
#include "ui/notebook_pages.h"
#include "video_clips.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace korvex;

namespace {

using State = VideoGridModel::ThumbState;

struct VideoGridFixture : test::PagesFixture {
    QStringList clips; // a.mp4, b.mp4, c.mp4 in "video.list" order
    QString broken;    // a file in the list that is no video
    VideoGridPage* grid = nullptr;
    QStringList playedPaths;
    int playedIndex = -1;
    QStringList released;
    bool answer = true;
    QString chosenFolder;
    QStringList reports;

    VideoGridFixture() {
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
            clips.append(folder.file(QStringLiteral("videos/") + QString::fromLatin1(name)));
            EXPECT_TRUE(test::makeTestClip(clips.last()));
        }
        broken = folder.file(QStringLiteral("videos/broken.avi"));
        QFile f(broken);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, '\x42'));
        f.close();

        VideoPageHooks hooks;
        hooks.playVideos = [this](const QStringList& paths, int index) {
            playedPaths = paths;
            playedIndex = index;
        };
        hooks.releaseIfPlaying = [this](const QString& path) { released.append(path); };
        hooks.confirm = [this](const QString&) { return answer; };
        hooks.chooseFolder = [this](const QString&) { return chosenFolder; };
        hooks.report = [this](const QString& message) { reports.append(message); };
        grid = installVideoGridPage(window.get(), frame, navigator, hooks);
        window->show();
    }

    void writeVideoList(const QStringList& lines) const {
        writeUtf16List(LibraryFile::path(LibraryFile::video()), lines);
    }
    QStringList videoList() const { return readUtf16List(LibraryFile::path(LibraryFile::video())); }

    State state(int row) const {
        return static_cast<State>(
            grid->model()->index(row).data(VideoGridModel::ThumbStateRole).toInt());
    }
    // Asks for every tile's picture as the view does and waits until none is pending.
    bool waitForPictures() {
        return QTest::qWaitFor(
            [this] {
                bool pending = false;
                for (int r = 0; r < grid->model()->rowCount(); ++r) {
                    grid->model()->index(r).data(Qt::DecorationRole);
                    pending = pending || state(r) == State::Pending;
                }
                return !pending;
            },
            30000);
    }
};

} // namespace

TEST(VideoGrid, OpensNewestLineFirstWithPicturesAndPlaceholders) {
    VideoGridFixture f;
    ASSERT_NE(f.grid, nullptr);
    const QString missing = f.folder.file(QStringLiteral("videos/gone.mp4"));
    f.writeVideoList({f.clips[0], f.broken, missing, f.clips[1], f.clips[2]});
    f.grid->open();

    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookLIB")), u"video");
    EXPECT_EQ(f.control<QLabel>("Panel1Caption")->text(), itext(18));
    // The last line first; a file that is gone has no tile.
    EXPECT_EQ(f.grid->paths(), (QStringList{f.clips[2], f.clips[1], f.broken, f.clips[0]}));
    EXPECT_EQ(f.grid->model()->index(0).data(Qt::DisplayRole).toString(), u"c.mp4");

    ASSERT_TRUE(f.waitForPictures());
    for (int r : {0, 1, 3}) {
        EXPECT_EQ(f.state(r), State::Picture) << r;
        const QImage image = f.grid->model()->index(r).data(Qt::DecorationRole).value<QImage>();
        EXPECT_EQ(image.width(), 150) << r;
    }
    EXPECT_EQ(f.state(2), State::Broken);
    EXPECT_EQ(f.grid->model()->index(2).data(Qt::DecorationRole).value<QImage>(),
              VideoGridModel::brokenPicture(QSize(150, 150)));

    // The next opening takes every picture, the broken file's verdict too, from the disk cache.
    QSignalSpy ready(f.grid->loader(), &VideoThumbLoader::thumbnailReady);
    f.grid->open();
    ASSERT_TRUE(f.waitForPictures());
    ASSERT_EQ(ready.count(), 4);
    for (const QList<QVariant>& signal : ready)
        EXPECT_TRUE(signal.at(2).toBool()) << signal.at(0).toString().toStdString();
    EXPECT_EQ(f.state(2), State::Broken);
}

TEST(VideoGrid, DoubleClickPlaysTheGridFromTheChosenFile) {
    VideoGridFixture f;
    f.writeVideoList(f.clips);
    f.grid->open();
    QListView* view = f.grid->view();
    QApplication::processEvents();
    const QRect tile = view->visualRect(f.grid->model()->index(1));
    ASSERT_TRUE(tile.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, tile.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, tile.center());
    EXPECT_EQ(f.playedPaths, (QStringList{f.clips[2], f.clips[1], f.clips[0]}));
    EXPECT_EQ(f.playedIndex, 1);

    // The menu's play does the same for the selected tile; what has no hook stays off.
    f.playedIndex = -1;
    f.grid->selectRow(2);
    auto* play = f.grid->menu()->findChild<QAction*>(QStringLiteral("videomenulistPlay"));
    ASSERT_NE(play, nullptr);
    play->trigger();
    EXPECT_EQ(f.playedIndex, 2);
    f.grid->selectRow(0);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(f.playedIndex, 0);
    EXPECT_FALSE(f.grid->menu()
                     ->findChild<QAction*>(QStringLiteral("videomenulistAddToPlaylist"))
                     ->isEnabled());
}

TEST(VideoGrid, DeleteAsksStopsTheFileAndRewritesTheList) {
    VideoGridFixture f;
    // A video on a drive that is out: no tile, but its line survives every delete.
    const QString unplugged = QStringLiteral("/media/korvex-test-unplugged/clip.mp4");
    f.writeVideoList(QStringList{unplugged} + f.clips);
    f.grid->open();
    f.grid->selectRow(1); // b.mp4

    f.answer = false;
    f.grid->deleteSelected();
    EXPECT_TRUE(QFileInfo::exists(f.clips[1]));
    EXPECT_TRUE(f.released.isEmpty());

    f.answer = true;
    f.grid->deleteSelected();
    EXPECT_FALSE(QFileInfo::exists(f.clips[1]));
    EXPECT_EQ(f.released, QStringList{f.clips[1]});
    EXPECT_EQ(f.grid->paths(), (QStringList{f.clips[2], f.clips[0]}));
    EXPECT_EQ(f.videoList(), (QStringList{unplugged, f.clips[0], f.clips[2]}));

    // A read-only file goes too.
    f.grid->selectRow(0);
    QFile::setPermissions(f.clips[2], QFileDevice::ReadOwner);
    f.grid->deleteSelected();
    EXPECT_FALSE(QFileInfo::exists(f.clips[2]));
    EXPECT_EQ(f.videoList(), (QStringList{unplugged, f.clips[0]}));
}

TEST(VideoGrid, CopyPutsTheFileInTheChosenFolderAndReportsAFailure) {
    VideoGridFixture f;
    f.writeVideoList(f.clips);
    f.grid->open();
    f.grid->selectRow(0); // c.mp4
    QSignalSpy done(f.grid, &VideoGridPage::copyFinished);
    const auto copyTo = [&](const QString& folder) {
        f.chosenFolder = folder;
        const qsizetype before = done.count();
        f.grid->copySelected();
        EXPECT_TRUE(done.count() > before || done.wait(10000));
        return done.count() > before ? done.last().at(1).toString() : QStringLiteral("(none)");
    };

    // No folder chosen: nothing starts.
    f.chosenFolder = QString();
    f.grid->copySelected();
    QTest::qWait(50);
    EXPECT_EQ(done.count(), 0);

    const QString copies = f.folder.file(QStringLiteral("copies"));
    QDir().mkpath(copies);
    EXPECT_EQ(copyTo(copies), copies + QStringLiteral("/c.mp4"));
    EXPECT_EQ(QFileInfo(copies + QStringLiteral("/c.mp4")).size(), QFileInfo(f.clips[2]).size());
    EXPECT_TRUE(f.reports.isEmpty());

    // Into its own folder: a second file, the first untouched.
    const QString own = QFileInfo(f.clips[2]).path();
    EXPECT_EQ(copyTo(own), own + QStringLiteral("/c (1).mp4"));
    EXPECT_EQ(QFileInfo(f.clips[2]).size(), QFileInfo(own + QStringLiteral("/c (1).mp4")).size());
    // A name taken in the target folder is never replaced either.
    EXPECT_EQ(copyTo(copies), copies + QStringLiteral("/c (1).mp4"));

    EXPECT_EQ(copyTo(f.folder.file(QStringLiteral("no/such/folder"))), QString());
    EXPECT_EQ(f.reports.size(), 1);
}
