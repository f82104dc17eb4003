// The pictures of the tag editor's picture list: each embedded picture decoded by its kind and
// drawn into a 160 × 120 thumbnail on white, off the UI thread.
//
// Threads: `load` and the `ready` signal run on the UI thread; decoding runs on the loader's
// own single-thread pool and touches only the copies of the pictures it was given. Each load
// carries a serial; a result of an older load is dropped when it arrives, and the destructor
// drops pending work and waits for the running job.
#pragma once
#include "library/tag_document.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace korvex {

inline constexpr QSize kTagThumbnailSize{160, 120};

// The picture decoded by its kind (JPEG, PNG, BMP, GIF); null for any other kind or a picture
// that does not decode.
QImage decodeTagPicture(const TagPicture& picture);

// The picture scaled to fit `size`, centred on white; null when it does not decode.
QImage tagThumbnail(const TagPicture& picture, QSize size = kTagThumbnailSize);

class TagThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit TagThumbnailLoader(QObject* parent = nullptr);
    ~TagThumbnailLoader() override;

    // Starts decoding the pictures in order; earlier loads are forgotten.
    void load(const QList<TagPicture>& pictures);
    bool busy() const { return pending_.load() > 0; }

Q_SIGNALS:
    // The thumbnail of picture `index` of the latest load (null: it does not decode).
    void ready(int index, const QImage& thumbnail);
    // Every picture of the latest load has been delivered.
    void finished();

private:
    QThreadPool pool_;
    std::shared_ptr<std::atomic<quint64>> serial_ = std::make_shared<std::atomic<quint64>>(0);
    std::atomic<int> pending_{0};
};

} // namespace korvex
