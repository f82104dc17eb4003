// Downloads of VK tracks: the selected rows, one after another, into the download folder as
// "<artist> - <title>.mp3" (a safe file name), each through a temporary file renamed when
// whole; only https addresses, each file capped in size. Every finished file gets its line in
// the VK downloads playlist, which is written atomically after each one. Cancellable; a
// failed track leaves nothing behind and the next one follows. UI thread only.
#pragma once
#include "online/vk/vk_audio.h"

#include <QObject>
#include <QPointer>

namespace korvex {

class FileDownload;
struct PlaylistServices;

class VkDownloads : public QObject {
    Q_OBJECT
public:
    explicit VkDownloads(const PlaylistServices* services, QObject* parent = nullptr);

    void setMaxBytes(qint64 bytes) { maxBytes_ = bytes; }
    void setTransferTimeout(int ms) { timeoutMs_ = ms; }

    // The file a row is saved to in `folder` (a free name: an existing file is never
    // overwritten).
    static QString targetPath(const QString& folder, const VkTrackRow& row);

    // Starts the downloads; false when one is under way or there is nothing to do.
    bool start(const QList<VkTrackRow>& rows, const QString& folder, const QString& playlistPath);
    void cancel();
    bool isRunning() const { return running_; }

Q_SIGNALS:
    // `index` of `total` tracks; bytes of the current one (total -1: unknown).
    void progress(int index, int total, qint64 received, qint64 size);
    void trackFailed(const QString& name, const QString& error);
    void finished(int saved, int failed, bool cancelled);

private:
    void next();
    void trackDone(bool ok, const QString& error);

    const PlaylistServices* services_;
    qint64 maxBytes_ = 200ll * 1024 * 1024;
    int timeoutMs_ = 30000;
    QList<VkTrackRow> rows_;
    QString folder_, playlist_;
    int index_ = -1;
    int saved_ = 0, failed_ = 0;
    bool running_ = false, cancelled_ = false;
    QString current_, tooLarge_;
    QPointer<FileDownload> download_;
};

} // namespace korvex
