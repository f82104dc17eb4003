#include "pages/library/tile_picture_loader.h"

#include "pages/library/tile_cover_reader.h"
#include "playlists/playlist_store.h"

#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace korvex {
namespace {

// Covers are decoded while the user scrolls: the UI thread must win the cores. Qt's thread
// priorities do nothing under Linux's normal scheduler, so the pool's threads take a higher
// nice value (on Linux it applies to the calling thread only).
void lowerThisThreadsPriority() {
#ifdef Q_OS_LINUX
    static thread_local const bool done = [] {
        return setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10) == 0;
    }();
    (void)done;
#endif
}

// A playlist's tile shows the first cover among its rows. Rows without one cost a tag parse
// each, so the walk stops after this many local files: a long list of bare files still
// gets its default picture quickly.
constexpr int kPlaylistFilesTried = 32;

QImage firstPlaylistCover(const QString& playlistFile, QSize size) {
    int tried = 0;
    for (const PlaylistRow& row : readPlaylistFile(playlistFile).rows) {
        if (row.path.contains(QLatin1String("http"), Qt::CaseInsensitive) || !QFileInfo(row.path).isFile())
            continue;
        const QImage picture = decodeScaled(embeddedCoverBytes(row.path), size);
        if (!picture.isNull() || ++tried >= kPlaylistFilesTried)
            return picture;
    }
    return {};
}

} // namespace

TilePictureLoader::TilePictureLoader(QSize tileSize, QString cacheFolder, QObject* parent)
    : QObject(parent), size_(tileSize), cache_(std::make_shared<TileThumbCache>(std::move(cacheFolder))) {
    pool_.setMaxThreadCount(2);
    pool_.setExpiryTimeout(5000);
}

TilePictureLoader::~TilePictureLoader() {
    pool_.clear();
    pool_.waitForDone();
}

QImage TilePictureLoader::load(const TileSource& source, QSize size, TileThumbCache& cache, bool* fromCache) {
    if (fromCache)
        *fromCache = false;
    const QFileInfo info(source.path);
    if (!info.isFile())
        return {};
    const QString key = TileThumbCache::key(source.id(), size, info.lastModified());
    if (std::optional<QImage> hit = cache.find(key)) {
        if (fromCache)
            *fromCache = true;
        return *hit;
    }
    const QImage picture = source.kind == TileSource::AudioCover      ? decodeScaled(embeddedCoverBytes(source.path), size)
                           : source.kind == TileSource::PlaylistCover ? firstPlaylistCover(source.path, size)
                                                                      : readScaled(source.path, size);
    cache.store(key, picture);
    return picture;
}

void TilePictureLoader::schedule(const QList<TileSource>& sources) {
    pool_.clear();
    for (const TileSource& source : sources) {
        pool_.start([source, size = size_, cache = cache_, this] {
            lowerThisThreadsPriority();
            bool hit = false;
            const QImage picture = load(source, size, *cache, &hit);
            // The loader waits for its jobs before it goes, so `this` outlives the job.
            (hit ? cacheHits_ : sourceReads_).fetch_add(1);
            QMetaObject::invokeMethod(
                this, [this, id = source.id(), picture] { Q_EMIT pictureReady(id, picture); }, Qt::QueuedConnection);
        });
    }
}

bool TilePictureLoader::waitForDone(int msecs) {
    return pool_.waitForDone(msecs);
}

} // namespace korvex
