// Loads the video grid's pictures in the background: each request looks in the disk cache
// and otherwise grabs a frame with FFmpeg and stores it there.
//
// Threads: request() and reset() run on the owner's (UI) thread; the lookups and grabs run on
// the loader's own thread pool; results come back to the owner thread as thumbnailReady. Each
// request carries the generation it was made in: reset() starts a new generation, drops the
// queued work of the old one and cancels its running grabs, so a late picture of a grid that
// was left never lands on the next one. The destructor cancels and waits for the pool.
#pragma once
#include "pages/library/video_thumb_cache.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace korvex {

class VideoThumbLoader : public QObject {
    Q_OBJECT
public:
    VideoThumbLoader(VideoThumbCache cache, QSize box, QObject* parent = nullptr);
    ~VideoThumbLoader() override;

    // Queues a file unless it is already under way in this generation.
    void request(const QString& path);
    // Forgets every request of the grid shown so far.
    void reset();
    bool idle() const { return inFlight_.isEmpty(); }
    const VideoThumbCache& cache() const { return cache_; }

Q_SIGNALS:
    // A null image: the file gave no picture (missing, unreadable, not a video, too slow).
    void thumbnailReady(const QString& path, const QImage& image, bool fromCache);

private:
    void deliver(quint64 generation, const QString& path, const QImage& image, bool fromCache);

    VideoThumbCache cache_;
    QSize box_;
    QThreadPool pool_;
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    QSet<QString> inFlight_;
};

} // namespace korvex
