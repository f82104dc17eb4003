// Take station from a directory page: the playlist behind the link under the pointer is
// downloaded into "Radio/Temp/temp.m3u" and read for its station, without blocking the
// window. The page then offers the station for one of the user's lists (StationLists).
#pragma once
#include "online/download.h"
#include "online/service_config.h"
#include "radio/radio_line.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

namespace korvex {

class DirectoryStationTake : public QObject {
    Q_OBJECT
public:
    // The largest playlist read; a larger download is broken off.
    static constexpr qint64 kMaxPlaylistBytes = 64 * 1024;

    explicit DirectoryStationTake(ServiceConfig config = ServiceConfig::load(),
                                  QObject* parent = nullptr);

    // Starts the download; a take still running is cancelled first. `taken` or `failed`
    // follows from the event loop.
    void take(const QUrl& link);
    void cancel();
    bool isRunning() const { return download_ != nullptr; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void taken(const korvex::RadioStation& station);
    void failed(const QString& message);

private:
    ServiceConfig config_;
    QPointer<FileDownload> download_;
};

} // namespace korvex
