/*
 * Downloads a station playlist into the temporary playlist path, one take at a time, and reads one
 * station out of it. download_ marks the current take. Each handler compares it with its own
 * download, so events of a take that was replaced are ignored.
 */
#include "radio/directory_take.h"
#include "radio/radio_texts.h"

#include "core/text_file.h"
#include "online/download.h"
#include "radio/directory_playlist.h"
#include "radio/station_lists.h"

#include <QMetaObject>

namespace korvex {

DirectoryStationTake::DirectoryStationTake(ServiceConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)) {}

void DirectoryStationTake::cancel() {
    // Clearing download_ first makes isRunning false at once. disconnect removes this object's
    // handlers before the abort.
    if (FileDownload* d = download_.data()) {
        download_ = nullptr;
        d->disconnect(this);
        d->abort();
        d->deleteLater();
    }
}

void DirectoryStationTake::take(const QUrl& link) {
    cancel();
    QString error;
    if (!StationLists::ensureFolders(&error)) {
        // The folder error is delivered through the event loop, so failed always arrives after
        // take returns, as it does for a download.
        QMetaObject::invokeMethod(
            this, [this, error] { Q_EMIT failed(error); }, Qt::QueuedConnection);
        return;
    }
    const QString target = StationLists::tempPlaylistPath();
    auto* download = new FileDownload(link, target, this);
    download->setTransferTimeout(config_.transferTimeoutMs());
    download_ = download;
    connect(download, &FileDownload::progress, this, &DirectoryStationTake::progress);
    // A station's playlist is a few lines: anything larger is not one, and is not read on.
    connect(download, &FileDownload::progress, this, [this, download](qint64 received, qint64 total) {
        // Taking the larger of received and total stops a download whose announced size is too big
        // before its bytes arrive: a total of 100000 is above 65536, so the take is cancelled at
        // once.
        if (download_ != download || qMax(received, total) <= kMaxPlaylistBytes)
            return;
        cancel();
        Q_EMIT failed(radioRefusal(radioText::kNoStationInPlaylist));
    });
    connect(download, &FileDownload::finished, this, [this, download, target](bool ok) {
        // deleteLater leaves the object alive until the event loop runs, so errorString can still
        // be read below.
        download->deleteLater();
        if (download_ != download)
            return;
        // Cleared before any signal, so isRunning is false in the handlers, and a new take started
        // from a handler is not cancelled.
        download_ = nullptr;
        if (!ok) {
            Q_EMIT failed(download->errorString());
            return;
        }
        TextList list;
        QString readError;
        if (!readTextFile(target, list, &readError)) {
            Q_EMIT failed(readError);
            return;
        }
        const RadioStation station = stationFromDirectoryPlaylist(list.lines);
        if (station.address.isEmpty()) {
            Q_EMIT failed(radioRefusal(radioText::kNoStationInPlaylist));
            return;
        }
        Q_EMIT taken(station);
    });
    download->start();
}

} // namespace korvex
