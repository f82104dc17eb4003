/*
 * Decodes embedded tag pictures by their format and turns them into centred thumbnails on white,
 * and TagThumbnailLoader runs that work on a pool of its own. Each load raises a shared serial
 * counter. The job and each of its queued deliveries compare that counter with the serial they
 * captured, so an older load stops early and its results are dropped on the UI thread. The shared
 * pointer keeps the counter alive for queued lambdas that outlast the loader.
 */
#include "pages/tags/tag_thumbnails.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPointer>

namespace korvex {

QImage decodeTagPicture(const TagPicture& picture) {
    const char* format = nullptr;
    switch (picture.format) {
    case PictureJpeg: format = "JPEG"; break;
    case PicturePng: format = "PNG"; break;
    case PictureBmp: format = "BMP"; break;
    case PictureGif: format = "GIF"; break;
    // Any other format gives a null image without the data being read.
    default: return {};
    }
    QBuffer buffer;
    buffer.setData(picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

QImage tagThumbnail(const TagPicture& picture, QSize size) {
    const QImage image = decodeTagPicture(picture);
    if (image.isNull())
        return {};
    // For example, a 400×200 picture scales to 160×80 and is drawn at (0, 20), which leaves white
    // bands above and below it.
    QImage thumb(size, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&thumb);
    p.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    return thumb;
}

TagThumbnailLoader::TagThumbnailLoader(QObject* parent) : QObject(parent) {
    // With one thread, pictures decode one at a time, and a new job starts only after the previous
    // one returns.
    pool_.setMaxThreadCount(1);
}

TagThumbnailLoader::~TagThumbnailLoader() {
    // Raising the serial stops the running job's loop at its next check and voids its queued
    // deliveries. Then clear drops jobs not yet started, and waitForDone blocks until the running
    // job returns.
    ++*serial_;
    pool_.clear();
    pool_.waitForDone();
}

void TagThumbnailLoader::load(const QList<TagPicture>& pictures) {
    const quint64 serial = ++*serial_;
    pool_.clear();
    // Stays 1 for the whole load and returns to 0 only when this load's own completion is
    // delivered.
    pending_ = 1;
    QPointer<TagThumbnailLoader> self(this);
    auto current = serial_;
    pool_.start([self, current, serial, pictures] {
        // The serial is checked before each picture, so a job that a newer load has replaced stops
        // before decoding the next one.
        for (qsizetype i = 0; i < pictures.size() && current->load() == serial; ++i) {
            const QImage thumb = tagThumbnail(pictures[i]);
            QMetaObject::invokeMethod(
                self.data(),
                [self, current, serial, i, thumb] {
                    // Checked again on the UI thread, because a newer load or the loader's
                    // destruction can come between queuing and delivery.
                    if (self && current->load() == serial)
                        Q_EMIT self->ready(static_cast<int>(i), thumb);
                },
                Qt::QueuedConnection);
        }
        // This is queued after every ready delivery of this job to the same thread, so it arrives
        // last. After an aborted loop it is still queued but fails the serial check.
        QMetaObject::invokeMethod(
            self.data(),
            [self, current, serial] {
                if (self && current->load() == serial) {
                    self->pending_ = 0;
                    Q_EMIT self->finished();
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace korvex
