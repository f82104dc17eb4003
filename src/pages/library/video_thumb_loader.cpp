#include "pages/library/video_thumb_loader.h"

#include "pages/library/video_thumb.h"

#include <QThread>

#include <algorithm>

namespace korvex {

VideoThumbLoader::VideoThumbLoader(VideoThumbCache cache, QSize box, QObject* parent)
    : QObject(parent), cache_(std::move(cache)), box_(box),
      cancel_(std::make_shared<std::atomic<bool>>(false)) {
    // Decoding is CPU work: one file per core, at least two so one slow file never holds up
    // the rest of the grid.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 7));
}

VideoThumbLoader::~VideoThumbLoader() {
    cancel_->store(true);
    pool_.clear();
    pool_.waitForDone();
}

void VideoThumbLoader::request(const QString& path) {
    if (path.isEmpty() || inFlight_.contains(path))
        return;
    inFlight_.insert(path);
    const quint64 generation = generation_;
    auto cancel = cancel_;
    const VideoThumbCache cache = cache_;
    const QSize box = box_;
    pool_.start([this, generation, cancel, cache, box, path] {
        if (cancel->load())
            return;
        const VideoThumbCache::Entry hit = cache.lookup(path);
        if (hit.state != VideoThumbCache::State::Missing) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, path, image = hit.image] {
                    deliver(generation, path, image, true);
                },
                Qt::QueuedConnection);
            return;
        }
        VideoFrameRequest r;
        r.path = path;
        r.box = box;
        r.cancel = cancel.get();
        const QImage image = grabVideoFrame(r);
        if (cancel->load())
            return; // a cancelled grab says nothing about the file: nothing is cached
        cache.store(path, image);
        QMetaObject::invokeMethod(
            this, [this, generation, path, image] { deliver(generation, path, image, false); },
            Qt::QueuedConnection);
    });
}

void VideoThumbLoader::reset() {
    cancel_->store(true);
    pool_.clear();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    ++generation_;
    inFlight_.clear();
    // The disk cache keeps a bounded number of pictures; tidied off the UI thread once per grid.
    const VideoThumbCache cache = cache_;
    pool_.start([cache] { cache.trim(VideoThumbCache::kDefaultMaxEntries); });
}

void VideoThumbLoader::deliver(quint64 generation, const QString& path, const QImage& image,
                               bool fromCache) {
    if (generation != generation_)
        return;
    inFlight_.remove(path);
    Q_EMIT thumbnailReady(path, image, fromCache);
}

} // namespace korvex
