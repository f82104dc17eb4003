/*
 * Keeps one service's pending scrobbles in memory and mirrors them to a JSON file holding a
 * "scrobbles" array. load() fills the list and, when the file exists but cannot be opened or is
 * not a queue, sets keepAside_ so that the next save() renames the file to ".unreadable" before
 * writing. append() and removeFront() change memory first, then call save(), which rewrites the
 * whole file with writeFileAtomic and keeps the failure reason in error_.
 */
#include "online/scrobble/scrobble_queue.h"

#include "core/text_file.h"
#include "online/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace korvex {

ScrobbleQueue::ScrobbleQueue(QString path) : path_(std::move(path)) {}

bool ScrobbleQueue::load() {
    // Cleared first, so a second load does not duplicate entries.
    entries_.clear();
    keepAside_ = false;
    QFile file(path_);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        keepAside_ = true;
        qCWarning(lcOnline).noquote() << "cannot read the scrobble queue" << path_ << error_;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // The reason is the JSON parse error when the text is broken, otherwise the wrong shape.
    if (!doc.isObject() || !doc.object().value(QStringLiteral("scrobbles")).isArray()) {
        error_ = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                : QStringLiteral("not a scrobble queue");
        keepAside_ = true;
        qCWarning(lcOnline).noquote() << "the scrobble queue" << path_ << "is unreadable:" << error_;
        return false;
    }
    const QJsonArray list = doc.object().value(QStringLiteral("scrobbles")).toArray();
    for (const QJsonValue& v : list) {
        // A non-object element becomes an empty object, which fromJson rejects, so it is dropped.
        if (const auto t = ScrobbleTrack::fromJson(v.toObject()))
            entries_.append(*t);
        else
            qCWarning(lcOnline).noquote() << "a scrobble in" << path_ << "cannot be read; dropped";
    }
    return true;
}

bool ScrobbleQueue::append(const ScrobbleTrack& track) {
    entries_.append(track);
    return save();
}

bool ScrobbleQueue::removeFront(int count) {
    // The count is clamped, so asking for more than the queue holds empties it.
    entries_.remove(0, std::min<qsizetype>(count, entries_.size()));
    return save();
}

bool ScrobbleQueue::save() {
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        error_ = QStringLiteral("cannot make the folder %1").arg(info.absolutePath());
        return false;
    }
    if (keepAside_) {
        // A queue file this program could not read may hold scrobbles a person can still
        // recover; it is kept under another name instead of being overwritten.
        const QString aside = path_ + QStringLiteral(".unreadable");
        // An older aside file is removed so the rename has a free name; keepAside_ clears only
        // when the rename succeeds, so a failed rename is tried again on the next save.
        QFile::remove(aside);
        if (QFile::rename(path_, aside))
            keepAside_ = false;
    }
    QJsonArray list;
    for (const ScrobbleTrack& t : entries_)
        list.append(t.toJson());
    QJsonObject root;
    root.insert(QStringLiteral("scrobbles"), list);
    if (!writeFileAtomic(path_, QJsonDocument(root).toJson(QJsonDocument::Indented), &error_)) {
        qCWarning(lcOnline).noquote() << "cannot save the scrobble queue" << path_ << error_;
        return false;
    }
    // Cleared on success, so lastError() reports only the latest failed save.
    error_.clear();
    return true;
}

} // namespace korvex
