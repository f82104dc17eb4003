// Loads the pictures of the library grid's tiles off the UI thread: the embedded cover of an
// audio file or a picture file, scaled to the tile, through the disk cache.
//
// Threads: `schedule` and the signal's receivers run on the UI thread; the jobs run on the
// loader's own pool of two threads. A job touches only its own source, the thread-safe cache
// and the atomic counters, and hands its result back with a queued signal. `schedule` drops
// the jobs not yet started, so the newest wish list (what is on screen now) always goes first.
#pragma once
#include "pages/library/tile_thumb_cache.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace korvex {

struct TileSource {
    // PlaylistCover: `path` is a playlist file; the picture is the first embedded cover among
    // its local rows.
    enum Kind { AudioCover, PictureFile, PlaylistCover };
    Kind kind = AudioCover;
    QString path;

    bool operator==(const TileSource&) const = default;
    // One text per source, for hashing and for matching results to tiles.
    QString id() const {
        return (kind == AudioCover ? QStringLiteral("a:") : kind == PictureFile ? QStringLiteral("p:") : QStringLiteral("l:")) + path;
    }
};

class TilePictureLoader : public QObject {
    Q_OBJECT
public:
    TilePictureLoader(QSize tileSize, QString cacheFolder, QObject* parent = nullptr);
    ~TilePictureLoader() override;

    QSize tileSize() const { return size_; }
    TileThumbCache& cache() { return *cache_; }

    // Replaces the queue by these sources, first one first. Jobs already running finish.
    void schedule(const QList<TileSource>& sources);
    // Waits until no job runs or is queued (tests, benchmarks, shut-down).
    bool waitForDone(int msecs = -1);

    // Files opened to read a cover or picture, and cache hits, since the loader was made.
    int sourceReads() const { return sourceReads_.load(); }
    int cacheHits() const { return cacheHits_.load(); }

    // The picture of one source at `size`, through `cache`. Null when it has none.
    static QImage load(const TileSource& source, QSize size, TileThumbCache& cache, bool* fromCache = nullptr);

Q_SIGNALS:
    // A source's picture; null when it has none (missing, broken, no cover).
    void pictureReady(const QString& sourceId, const QImage& picture);

private:
    QSize size_;
    std::shared_ptr<TileThumbCache> cache_;
    QThreadPool pool_;
    std::atomic<int> sourceReads_{0};
    std::atomic<int> cacheHits_{0};
};

} // namespace korvex
