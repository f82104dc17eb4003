// The library grid with pictures: covers arrive in the tiles on screen without blocking, tiles
// without a cover keep the default picture, genre tiles show their picture, and a grid opened
// again reads no audio file.
#include "cover_fixtures.h"
#include "library/library_model.h"
#include "pages/library/group_grid_page.h"
#include "pages/library/tile_genre_picture.h"
#include "pages_fixture.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QTemporaryDir>
#include <QTest>

using namespace korvex;
using namespace korvex::test;

namespace {

QImage decoration(const QAbstractItemModel* m, int row) {
    return m->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
}

int rowOf(const QAbstractItemModel* m, const QString& name) {
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == name)
            return r;
    return -1;
}

bool allLoaded(const QAbstractItemModel* m) {
    for (int r = 0; r < m->rowCount(); ++r)
        if (!m->index(r, 0).data(TileModel::PictureLoadedRole).toBool())
            return false;
    return true;
}

bool samePicture(const QImage& shown, const QString& file) {
    const QImage expected = QImage(file).convertToFormat(QImage::Format_RGB32);
    return !expected.isNull() && shown.convertToFormat(QImage::Format_RGB32) == expected;
}

} // namespace

TEST(TileGrid, TilesShowCoversDefaultAndGenrePictures) {
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed to make the fixtures";
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    PagesFixture f;
    const QString music = f.folder.file(QStringLiteral("music"));
    const QString red = music + QStringLiteral("/red.mp3");
    const QString plain = music + QStringLiteral("/plain.mp3");
    const QString blue = music + QStringLiteral("/blue.flac");
    ASSERT_TRUE(makeAudio(red, colourPicture(Qt::red)));
    ASSERT_TRUE(makeAudio(plain));
    ASSERT_TRUE(makeAudio(blue, colourPicture(Qt::blue), "PNG"));
    f.folder.write(QStringLiteral("zunosys/findfolder.ini"), music.toUtf8());
    f.pages->model().loadFolders();
    f.writeMediaList({
        entryLine(QStringLiteral("r"), QStringLiteral("A"), QStringLiteral("Red"), red, QStringLiteral("Rock")),
        entryLine(QStringLiteral("p"), QStringLiteral("B"), QStringLiteral("Plain"), plain, QStringLiteral("../genart/Rock")),
        entryLine(QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("Blue"), blue, QStringLiteral("Jazz")),
    });
    f.window->resize(900, 600);
    f.window->show();

    f.pages->openGroupGrid(GroupKind::Album);
    QListView* grid = f.pages->grid()->grid();
    const QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(allLoaded(m), 10000);
    EXPECT_TRUE(centreIs(decoration(m, rowOf(m, QStringLiteral("Red"))), Qt::red));
    EXPECT_TRUE(centreIs(decoration(m, rowOf(m, QStringLiteral("Blue"))), Qt::blue));
    EXPECT_TRUE(samePicture(decoration(m, rowOf(m, QStringLiteral("Plain"))), defaultTilePicturePath()));

    // What is drawn: the cover in the upper part of the tile, the caption under it.
    QApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(m->index(rowOf(m, QStringLiteral("Red")), 0));
    EXPECT_TRUE(centreIs(shot.copy(cell.left(), cell.top(), cell.width(), GroupGridPage::kTileSide + 8), Qt::red));
    PagesFixture::snapshot(f.window.get(), QStringLiteral("library_pages_grid_covers"));

    // Genre tiles: the genre's own picture, else the default; a name reaching out of the
    // folder takes the default even though the file it names exists.
    f.pages->openGroupGrid(GroupKind::Genre);
    ASSERT_EQ(f.pages->grid()->tiles(), (QStringList{QStringLiteral("Jazz"), QStringLiteral("../genart/Rock"), QStringLiteral("Rock")}));
    QTRY_VERIFY_WITH_TIMEOUT(allLoaded(m), 10000);
    EXPECT_TRUE(samePicture(decoration(m, 2), f.folder.file(QStringLiteral("zunosys/genart/Rock.bmp"))));
    EXPECT_TRUE(samePicture(decoration(m, 1), defaultTilePicturePath()));
    EXPECT_FALSE(samePicture(decoration(m, 1), f.folder.file(QStringLiteral("zunosys/genart/Rock.bmp"))));

    // The grid opened again in a new session: every picture from the disk cache.
    QWidget page;
    page.resize(900, 600);
    GroupGridPage again(&page);
    LibraryColumns columns = loadAllSongsColumns();
    again.build(columns, GroupKind::Album);
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(allLoaded(again.tileModel()), 10000);
    EXPECT_EQ(again.pictureLoader()->sourceReads(), 0);
    EXPECT_EQ(again.pictureLoader()->cacheHits(), 3);
    EXPECT_TRUE(centreIs(decoration(again.tileModel(), rowOf(again.tileModel(), QStringLiteral("Red"))), Qt::red));

    // A cover changed while the player runs shows when the grid is opened again.
    ASSERT_TRUE(makeAudio(red, colourPicture(Qt::green)));
    {
        QFile touch(red);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    f.pages->openGroupGrid(GroupKind::Album);
    const int redRow = rowOf(m, QStringLiteral("Red"));
    QTRY_VERIFY_WITH_TIMEOUT(centreIs(decoration(m, redRow), Qt::green), 10000);
    qunsetenv("XDG_CACHE_HOME");
}

TEST(TileGrid, OffScreenTilesLoadAheadOnlyAsFarAsTheNextScreen) {
    QTemporaryDir dir;
    QWidget page;
    page.resize(500, 400);
    GroupGridPage grid(&page, nullptr, dir.filePath(QStringLiteral("thumbs")));
    LibraryColumns columns;
    for (int i = 0; i < 400; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.mp3").arg(i));
        QFile(path).open(QIODevice::WriteOnly); // no cover: cheap to "load"
        columns.appendRow({QStringLiteral("t"), QStringLiteral("artist %1").arg(i),
                           QStringLiteral("album %1").arg(i), QStringLiteral("g"), QString(), path, QString()});
    }
    grid.build(columns, GroupKind::Album);
    page.show();
    TileModel* m = grid.tileModel();
    QTRY_VERIFY_WITH_TIMEOUT(m->index(0).data(TileModel::PictureLoadedRole).toBool(), 10000);
    grid.pictureLoader()->waitForDone();
    QApplication::processEvents();
    int onScreen = -1; // the last tile on screen
    for (int r = 0; r < m->rowCount(); ++r)
        if (grid.grid()->visualRect(m->index(r)).intersects(grid.grid()->viewport()->rect()))
            onScreen = r;
    ASSERT_GT(onScreen, 0);
    // On screen and the next screenful are in; the far end of the grid is not touched.
    EXPECT_TRUE(m->index(onScreen).data(TileModel::PictureLoadedRole).toBool());
    EXPECT_TRUE(m->index(std::min(399, onScreen * 2)).data(TileModel::PictureLoadedRole).toBool());
    const int read = grid.pictureLoader()->sourceReads();
    EXPECT_LT(read, 200);
    EXPECT_FALSE(m->index(399).data(TileModel::PictureLoadedRole).toBool());

    // Scrolling to the end brings the last tiles in.
    grid.grid()->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(m->index(399).data(TileModel::PictureLoadedRole).toBool(), 10000);
}
