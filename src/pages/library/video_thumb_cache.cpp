/*
 * Maps a video file to its cached picture or broken marker inside one folder, keyed by a SHA-1 of
 * the file's absolute path, modification time in milliseconds and size. lookup prefers the PNG
 * over the marker and refreshes the PNG's modification time on each hit. store writes through
 * QSaveFile, so a reader sees the old file or the whole new one. trim sorts the folder by time and
 * deletes everything past the newest entries.
 */
#include "pages/library/video_thumb_cache.h"

#include "core/program_folder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvex {

VideoThumbCache::VideoThumbCache(QString folder) : folder_(std::move(folder)) {}

QString VideoThumbCache::defaultFolder() {
    return ProgramFolder::file(QStringLiteral("zunosys/cache/video"));
}

QString VideoThumbCache::key(const QString& videoPath) {
    const QFileInfo info(videoPath);
    if (!info.isFile())
        return {};
    QByteArray material = info.absoluteFilePath().toUtf8();
    material += '\n';
    // Any change of time or size gives a new key, so a rewrite that keeps the size still misses
    // the old picture.
    material += QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    material += '\n';
    material += QByteArray::number(info.size());
    return QString::fromLatin1(
        QCryptographicHash::hash(material, QCryptographicHash::Sha1).toHex());
}

QString VideoThumbCache::picturePath(const QString& key) const {
    return folder_ + u'/' + key + QStringLiteral(".png");
}

QString VideoThumbCache::brokenPath(const QString& key) const {
    return folder_ + u'/' + key + QStringLiteral(".none");
}

VideoThumbCache::Entry VideoThumbCache::lookup(const QString& videoPath) const {
    const QString k = key(videoPath);
    if (k.isEmpty())
        return {State::Broken, {}};
    QImage image;
    if (image.load(picturePath(k), "PNG")) {
        // A picture in use counts as new, so trimming drops the ones nobody looks at.
        QFile used(picturePath(k));
        if (used.open(QIODevice::ReadWrite))
            used.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        return {State::Picture, image};
    }
    if (QFileInfo::exists(brokenPath(k)))
        return {State::Broken, {}};
    // The default Entry is Missing: neither a picture nor a marker exists yet.
    return {};
}

bool VideoThumbCache::store(const QString& videoPath, const QImage& image) const {
    const QString k = key(videoPath);
    if (k.isEmpty() || !QDir().mkpath(folder_))
        return false;
    // For a null image nothing is written before commit, which leaves a zero-byte ".none" marker.
    QSaveFile file(image.isNull() ? brokenPath(k) : picturePath(k));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.isNull() && !image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int VideoThumbCache::trim(int maxEntries) const {
    QDir dir(folder_);
    if (!dir.exists())
        return 0;
    const QFileInfoList entries = dir.entryInfoList(
        {QStringLiteral("*.png"), QStringLiteral("*.none")}, QDir::Files, QDir::Time);
    int removed = 0;
    // QDir::Time lists the newest first, so every index from maxEntries on is older; for example,
    // 2005 entries with 2000 kept deletes five. A negative count is treated as 0 and deletes all.
    for (qsizetype i = std::max(0, maxEntries); i < entries.size(); ++i)
        if (QFile::remove(entries[i].absoluteFilePath()))
            ++removed;
    return removed;
}

} // namespace korvex
