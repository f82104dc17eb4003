/*
 * Downloads the given VK rows one at a time into a folder and keeps a playlist of the saved files.
 * `start` resets the counters and calls `next`. `next` moves `index_` on and either ends with
 * `finished` or starts one transfer into `targetPath`. The transfer's progress callback enforces
 * `maxBytes_`, and its completion callback calls `trackDone`. `trackDone` counts the result,
 * appends a saved file to the playlist and calls `next` again. `index_`, `current_` and
 * `tooLarge_` always describe the track in flight, so only one transfer runs at a time.
 */
#include "pages/vk/vk_download.h"

#include "online/download.h"
#include "playlists/playlist_features.h"
#include "playlists/playlist_services.h"
#include "radio/recorder/recording_names.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace korvex {

VkDownloads::VkDownloads(const PlaylistServices* services, QObject* parent)
    : QObject(parent), services_(services) {}

// The name is "artist - title", or just the one that is not blank. For example, artist "A" and
// title "B" give "A - B.mp3". When both are blank, `safeFileName` gets the track id as the
// fallback, or "track" when there is no id.
QString VkDownloads::targetPath(const QString& folder, const VkTrackRow& row) {
    QString name = row.artist.trimmed();
    if (!row.title.trimmed().isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(" - ")) + row.title.trimmed();
    const QString fallback = row.trackId.isEmpty() ? QStringLiteral("track") : row.trackId;
    const QString path =
        QDir(folder).filePath(safeFileName(name, 200, fallback) + QStringLiteral(".mp3"));
    QString free = path;
    // Tries numbered variants for n = 2, 3, … until no file exists at that path, so an earlier
    // download is never replaced.
    for (int n = 2; QFileInfo::exists(free); ++n)
        free = numberedRecordingPath(path, n);
    return free;
}

bool VkDownloads::start(const QList<VkTrackRow>& rows, const QString& folder,
                        const QString& playlistPath) {
    // Refuses to start while a run is active, so `rows_` and `index_` are never swapped under a
    // transfer in flight.
    if (running_ || rows.isEmpty() || folder.isEmpty())
        return false;
    rows_ = rows;
    folder_ = folder;
    playlist_ = playlistPath;
    // Starts at -1 because `next` increments before reading, which makes the first row 0.
    index_ = -1;
    saved_ = failed_ = 0;
    running_ = true;
    cancelled_ = false;
    next();
    return true;
}

void VkDownloads::cancel() {
    if (!running_)
        return;
    // Only sets the flag. The aborted transfer still reports through `trackDone`, which calls
    // `next`, and `next` sees the flag and emits `finished`. A pending deferred failure ends the
    // run the same way.
    cancelled_ = true;
    if (download_)
        download_->abort();
}

void VkDownloads::next() {
    ++index_;
    // Covers both normal completion and cancellation. `finished` is emitted exactly once per run,
    // from here.
    if (cancelled_ || index_ >= rows_.size()) {
        running_ = false;
        Q_EMIT finished(saved_, failed_, cancelled_);
        return;
    }
    const VkTrackRow& row = rows_.at(index_);
    const QUrl url(row.url);
    Q_EMIT progress(index_, static_cast<int>(rows_.size()), 0, -1);
    // The failure is posted through the event loop rather than calling `trackDone` directly. This
    // stops a run of bad rows from recursing `next` → `trackDone` → `next` on one stack.
    if (url.scheme() != u"https" || url.host().isEmpty()) {
        // Not started at all; the next one follows from the event loop.
        QTimer::singleShot(0, this,
                           [this] { trackDone(false, QStringLiteral("not an https address")); });
        return;
    }
    if (!QDir().mkpath(folder_)) {
        QTimer::singleShot(0, this,
                           [this] { trackDone(false, QStringLiteral("folder not writable")); });
        return;
    }
    current_ = targetPath(folder_, row);
    // Cleared per track so that a previous track's size error is not reported for this one.
    tooLarge_.clear();
    // Copied by value because the progress lambda outlives this call, while `index_` may have
    // moved on by the time a late callback runs.
    const int index = index_;
    const int total = static_cast<int>(rows_.size());
    download_ = DownloadUrlToFile(
        url, current_, this,
        [this, index, total](qint64 received, qint64 size) {
            // For example, with the default cap of 200 MB, a reported size of 250 MB aborts at
            // once and records "larger than 200 MB". Either the running count or the announced
            // size can trigger it.
            if (maxBytes_ > 0 && (received > maxBytes_ || size > maxBytes_)) {
                tooLarge_ = QStringLiteral("larger than ") +
                            QString::number(maxBytes_ / (1024 * 1024)) + QStringLiteral(" MB");
                if (download_)
                    download_->abort();
                return;
            }
            Q_EMIT progress(index, total, received, size);
        },
        [this](bool ok, const QString& error) {
            // The abort shows up here as a failure, so the stored size message replaces the
            // transfer's own error text.
            trackDone(ok, tooLarge_.isEmpty() ? error : tooLarge_);
        },
        timeoutMs_);
}

void VkDownloads::trackDone(bool ok, const QString& error) {
    // `index_` still points at the finished row, because `next` only advances after this function
    // ends.
    const VkTrackRow& row = rows_.at(index_);
    if (ok) {
        ++saved_;
        if (!playlist_.isEmpty()) {
            PlaylistFile list = readPlaylistFile(playlist_);
            // With services the row is built from the saved file by the playlist services;
            // otherwise it is built from the VK row's own title, artist and duration.
            list.rows.append(
                services_
                    ? addFileinPlaulistNEWandDownload(*services_, current_)
                    : PlaylistRow{row.title, row.artist, {}, {}, {}, row.durationText(), current_});
            QDir().mkpath(QFileInfo(playlist_).absolutePath());
            if (!writePlaylistFile(playlist_, list.rows, list.encoding))
                Q_EMIT trackFailed(QFileInfo(playlist_).fileName(), QStringLiteral("not saved"));
        }
    } else if (!cancelled_) {
        ++failed_;
        Q_EMIT trackFailed(row.artist + QStringLiteral(" - ") + row.title, error);
    }
    next();
}

} // namespace korvex
