// DownloadUrlToFile: writes the body of a web address into a file without blocking the
// window. The body goes to a temporary file beside the target that replaces the target only
// when the whole body has arrived, so a failed or cancelled download never leaves a half file
// under the target's name (an older target stays as it was).
#pragma once
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
class QSaveFile;

namespace korvex {

// One download. Runs on the thread that starts it; `finished` comes exactly once per start.
class FileDownload : public QObject {
    Q_OBJECT
public:
    FileDownload(const QUrl& url, const QString& targetPath, QObject* parent = nullptr);
    ~FileDownload() override;

    void setTransferTimeout(int ms) { timeoutMs_ = ms; }
    // Starts the transfer. Refusals (not a web address, target not writable) are reported by
    // `finished(false)` from the event loop, never from inside this call.
    void start();
    // Cancels a running transfer: `finished(false)` follows, the target is left untouched.
    void abort();
    bool isRunning() const { return running_; }
    QString errorString() const { return error_; }

Q_SIGNALS:
    // Bytes written so far and the announced size (-1 when the server gives none).
    void progress(qint64 received, qint64 total);
    void finished(bool ok);

private:
    void onReadyRead();
    void onFinished();
    void fail(const QString& error);

    QUrl url_;
    QString target_;
    int timeoutMs_ = 30000;
    bool running_ = false;
    qint64 received_ = 0;
    QString error_;
    std::unique_ptr<QSaveFile> file_;
    QPointer<QNetworkReply> reply_;
};

using DownloadProgress = std::function<void(qint64 received, qint64 total)>;
using DownloadDone = std::function<void(bool ok, const QString& error)>;

// Starts a download owned by `context`: `done` runs when it ends (not if `context` is destroyed
// first, which cancels it). Returns the download so that the caller may abort it.
FileDownload* DownloadUrlToFile(const QUrl& url, const QString& targetPath, QObject* context,
                                DownloadProgress progress, DownloadDone done,
                                int transferTimeoutMs = 30000);

// For flows whose next step needs the file: waits in a local event loop, so the window
// keeps painting and answering input while the body arrives. `error` receives the reason of
// a failure.
bool DownloadUrlToFileAndWait(const QUrl& url, const QString& targetPath,
                              DownloadProgress progress = {}, QString* error = nullptr,
                              int transferTimeoutMs = 30000);

} // namespace korvex
