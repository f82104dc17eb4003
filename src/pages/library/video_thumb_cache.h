// The disk cache of the video grid's pictures: one PNG per video, named after the video's
// path, modification time and size, so an edited or replaced file gets a new picture and the
// second opening of the grid decodes nothing. A video that gave no picture is remembered by
// an empty marker file, so a broken file is not tried again until it changes.
// Thread-safe: every call works on its own files; writes are atomic.
#pragma once
#include <QImage>
#include <QString>

namespace korvex {

class VideoThumbCache {
public:
    enum class State { Missing, Picture, Broken };
    struct Entry {
        State state = State::Missing;
        QImage image;
    };

    // `folder` is created on the first store.
    explicit VideoThumbCache(QString folder);

    // The default place: "zunosys/cache/video" in the program folder.
    static QString defaultFolder();

    const QString& folder() const { return folder_; }
    // The cache key of a file as it is now; empty when the file does not exist.
    static QString key(const QString& videoPath);

    Entry lookup(const QString& videoPath) const;
    // Stores a picture, or a broken marker for a null image. False when it could not be written
    // (the grid still shows the picture; only the next opening decodes again).
    bool store(const QString& videoPath, const QImage& image) const;
    // Keeps the `maxEntries` newest entries and deletes the rest (pictures of files that were
    // changed, removed or not shown for long). Returns how many were deleted.
    int trim(int maxEntries) const;

    static constexpr int kDefaultMaxEntries = 2000;

private:
    QString picturePath(const QString& key) const;
    QString brokenPath(const QString& key) const;

    QString folder_;
};

} // namespace korvex
