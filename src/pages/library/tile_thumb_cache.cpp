#include "pages/library/tile_thumb_cache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace korvex {
namespace {

const QString kSuffix = QStringLiteral(".jpg");
// Content of a "no picture" entry. An empty or cut-off file is damage (a crash while writing),
// never a remembered "no picture".
const QByteArray kNoPicture = QByteArrayLiteral("korvex:no-picture");

QStringList entryFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*") + kSuffix}, QDir::Files);
}

} // namespace

TileThumbCache::TileThumbCache(QString folder, int capacity)
    : folder_(std::move(folder)), capacity_(std::max(1, capacity)) {}

QString TileThumbCache::defaultFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/korvex-cache");
    return base + QStringLiteral("/thumbs");
}

QString TileThumbCache::key(const QString& path, QSize size, const QDateTime& modified) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(path.toUtf8());
    h.addData(QByteArray("\n") + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
    h.addData(QByteArray("\n") + QByteArray::number(modified.toMSecsSinceEpoch()));
    return QString::fromLatin1(h.result().toHex());
}

QString TileThumbCache::fileFor(const QString& key) const {
    return folder_ + u'/' + key + kSuffix;
}

std::optional<QImage> TileThumbCache::find(const QString& key) const {
    QFile f(fileFor(key));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // The use keeps the entry among the newest when the cache is trimmed.
    f.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    if (bytes == kNoPicture)
        return QImage();
    // A JPEG ends with its end-of-image marker; without it the entry was cut short.
    QImage img;
    if (!bytes.endsWith("\xFF\xD9") || !img.loadFromData(bytes, "JPG"))
        return std::nullopt; // a damaged entry is rebuilt
    return img;
}

bool TileThumbCache::store(const QString& key, const QImage& picture) {
    QByteArray bytes = kNoPicture;
    if (!picture.isNull()) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "JPG", 88))
            return false;
    }
    if (!QDir().mkpath(folder_))
        return false;
    const QString file = fileFor(key);
    const bool existed = QFileInfo::exists(file);
    // Written beside and renamed over, so a reader never sees half a picture. No flush to disk:
    // it is a cache, and a damaged entry is only a miss.
    const QString temp = file + QStringLiteral(".part") + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        out.remove();
        return false;
    }
    out.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(file).toStdString(), error);
    if (error) {
        QFile::remove(temp);
        return false;
    }
    QMutexLocker lock(&mutex_);
    if (count_ < 0)
        count_ = static_cast<int>(entryFiles(folder_).size());
    else if (!existed)
        ++count_;
    if (count_ > capacity_)
        evictLocked();
    return true;
}

void TileThumbCache::evictLocked() {
    // Trims a tenth below the cap so the folder is listed once per many stores, not per store.
    const int keep = capacity_ - capacity_ / 10;
    struct Entry {
        QDateTime used;
        QString name;
    };
    std::vector<Entry> entries;
    const QDir dir(folder_);
    const QFileInfoList infos = dir.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files);
    entries.reserve(static_cast<size_t>(infos.size()));
    for (const QFileInfo& fi : infos)
        entries.push_back({fi.lastModified(), fi.fileName()});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.used != b.used ? a.used < b.used : a.name < b.name;
    });
    int left = static_cast<int>(entries.size());
    for (const Entry& e : entries) {
        if (left <= keep)
            break;
        if (QFile::remove(dir.filePath(e.name)))
            --left;
    }
    count_ = left;
}

int TileThumbCache::count() const {
    return static_cast<int>(entryFiles(folder_).size());
}

} // namespace korvex
