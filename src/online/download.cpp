/*
 * Streams an HTTP GET into a QSaveFile, so the target is replaced only after the whole body has
 * arrived and been checked. start opens the temporary file and sends the request. onReadyRead
 * appends each block and reports progress. onFinished drains the rest and turns a network error, a
 * non-2xx status or a short body into error_. It then commits or discards the file and emits
 * finished. Once error_ is set, it acts as the stop flag for the rest of the transfer.
 */
#include "online/download.h"

#include "online/log.h"
#include "online/network_access.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

namespace korvex {

FileDownload::FileDownload(const QUrl& url, const QString& targetPath, QObject* parent)
    : QObject(parent), url_(url), target_(targetPath) {}

FileDownload::~FileDownload() {
    // Disconnecting first keeps the finished signal caused by the abort from reaching onFinished
    // on an object being destroyed. A destroyed download therefore never emits finished.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    // A QSaveFile destroyed without commit removes its temporary file.
}

void FileDownload::start() {
    if (running_)
        return;
    // running_ is set before the checks, so a second start while a refusal is still queued returns
    // early. The queued lambda in fail clears it.
    running_ = true;
    received_ = 0;
    error_.clear();
    if (!isWebUrl(url_)) {
        fail(QStringLiteral("Not a web address: %1").arg(url_.toDisplayString()));
        return;
    }
    file_ = std::make_unique<QSaveFile>(target_);
    if (!file_->open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("Cannot write %1: %2").arg(target_, file_->errorString()));
        return;
    }
    reply_ = networkAccess().get(webRequest(url_, timeoutMs_));
    connect(reply_, &QIODevice::readyRead, this, &FileDownload::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &FileDownload::onFinished);
}

void FileDownload::abort() {
    if (reply_ && running_) {
        // error_ is set before the abort so that onFinished skips draining and reports "Cancelled"
        // instead of Qt's abort error.
        error_ = QStringLiteral("Cancelled");
        reply_->abort();
    }
}

void FileDownload::onReadyRead() {
    if (!reply_->isOpen())
        return;
    const QByteArray block = reply_->readAll();
    if (block.isEmpty() || !file_)
        return;
    // A short write stops the transfer. The abort leads to onFinished, which finds error_ set and
    // discards the temporary file.
    if (file_->write(block) != block.size()) {
        error_ = QStringLiteral("Cannot write %1: %2").arg(target_, file_->errorString());
        reply_->abort();
        return;
    }
    received_ += block.size();
    bool known = false;
    const qint64 total = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    Q_EMIT progress(received_, known ? total : -1);
}

void FileDownload::onFinished() {
    QNetworkReply* reply = reply_.data();
    if (error_.isEmpty())
        onReadyRead();
    // Clearing reply_ first makes the destructor leave this reply alone. Because deleteLater
    // defers the deletion, the reply can still be read below.
    reply_ = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error_.isEmpty() && reply->error() != QNetworkReply::NoError)
        error_ = reply->errorString();
    // Status 0 means no HTTP status was received, so that case is judged by the network error
    // alone. A 404, for example, gives "HTTP status 404".
    if (error_.isEmpty() && status != 0 && (status < 200 || status >= 300))
        error_ = QStringLiteral("HTTP status %1").arg(status);
    // A connection closed early is at times reported as a normal end; the announced length
    // tells. (The header is gone when Qt decompresses the body itself.)
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // Example: a Content-Length of 1000 with 600 bytes written gives "The transfer ended after 600
    // of 1000 bytes".
    if (error_.isEmpty() && known && received_ != announced)
        error_ = QStringLiteral("The transfer ended after %1 of %2 bytes").arg(received_).arg(announced);
    if (!error_.isEmpty()) {
        file_->cancelWriting();
        file_.reset();
        running_ = false;
        qCInfo(lcOnline) << "download of" << url_.toDisplayString() << "failed:" << error_;
        Q_EMIT finished(false);
        return;
    }
    // commit moves the temporary file over the target. If the commit fails, the result is still
    // finished(false), with a reason.
    const bool committed = file_->commit();
    if (!committed)
        error_ = QStringLiteral("Cannot write %1: %2").arg(target_, file_->errorString());
    file_.reset();
    running_ = false;
    Q_EMIT finished(committed);
}

void FileDownload::fail(const QString& error) {
    error_ = error;
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
    qCInfo(lcOnline) << "download of" << url_.toDisplayString() << "refused:" << error;
    // Queuing the emit keeps finished out of start itself. DownloadUrlToFileAndWait relies on
    // this: it connects, starts, and only then enters its loop, so a finished emitted inside start
    // would quit a loop that had not yet run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            running_ = false;
            Q_EMIT finished(false);
        },
        Qt::QueuedConnection);
}

FileDownload* DownloadUrlToFile(const QUrl& url, const QString& targetPath, QObject* context,
                                DownloadProgress progress, DownloadDone done,
                                int transferTimeoutMs) {
    // The download is a child of context, so destroying context destroys the download. Its
    // destructor disconnects before aborting, so done never runs in that case.
    auto* download = new FileDownload(url, targetPath, context);
    download->setTransferTimeout(transferTimeoutMs);
    if (progress)
        QObject::connect(download, &FileDownload::progress, download, progress);
    QObject::connect(download, &FileDownload::finished, download,
                     [download, done = std::move(done)](bool ok) {
                         // deleteLater only schedules the deletion, so errorString can still be
                         // read on the next line.
                         download->deleteLater();
                         if (done)
                             done(ok, download->errorString());
                     });
    download->start();
    return download;
}

bool DownloadUrlToFileAndWait(const QUrl& url, const QString& targetPath,
                              DownloadProgress progress, QString* error, int transferTimeoutMs) {
    FileDownload download(url, targetPath);
    download.setTransferTimeout(transferTimeoutMs);
    if (progress)
        QObject::connect(&download, &FileDownload::progress, &download, progress);
    QEventLoop loop;
    bool result = false;
    QObject::connect(&download, &FileDownload::finished, &loop, [&](bool ok) {
        result = ok;
        loop.quit();
    });
    download.start();
    loop.exec();
    if (error)
        *error = download.errorString();
    return result;
}

} // namespace korvex
