// Disk cache of the library grid's scaled tile pictures, so a grid opened again shows its
// pictures without reading the audio files. One JPEG per key; a marker file remembers "no
// picture" so files without covers are not parsed again. Keeps at most `capacity` entries and
// drops the least recently used beyond that.
//
// Threads: any thread may call any method; `mutex_` guards the entry count and eviction. Entry
// files are written atomically, so a reader never sees half a picture.
#pragma once
#include <QDateTime>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <optional>

namespace korvex {

class TileThumbCache {
public:
    // `folder` is created on the first store.
    TileThumbCache(QString folder, int capacity = 2000);

    // The user's cache folder for tile pictures ("thumbs" of the application's cache).
    static QString defaultFolder();

    // Key of a source file at a tile size: its path, the size and the file's modification
    // time, so a changed file gets a new picture.
    static QString key(const QString& path, QSize size, const QDateTime& modified);

    // A hit gives the picture, or a null image for a remembered "no picture"; a miss gives
    // nothing. A hit counts as a use for eviction.
    std::optional<QImage> find(const QString& key) const;
    // Stores a picture (a null image stores "no picture"). False when the folder is not
    // writable; the cache then just misses.
    bool store(const QString& key, const QImage& picture);

    QString folder() const { return folder_; }
    int capacity() const { return capacity_; }
    // Entries on disk now.
    int count() const;

private:
    QString fileFor(const QString& key) const;
    void evictLocked();

    QString folder_;
    int capacity_;
    mutable QMutex mutex_;
    mutable int count_ = -1; // -1: not yet counted
};

} // namespace korvex
