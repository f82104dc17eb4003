// Fetches the package into a file and its detached signature into memory, over https only
// (a redirect may lead to another https address, never to plain http). The package goes to a
// temporary file that takes the target's name only once all of it has arrived.
#pragma once
#include "update/update_settings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <memory>

class QNetworkReply;
class QSaveFile;

namespace korvex {

class PackageDownload : public QObject {
    Q_OBJECT
public:
    PackageDownload(const UpdateSettings& settings, const QString& targetPath, QObject* parent = nullptr);
    ~PackageDownload() override;

    void start();
    QByteArray signature() const { return signature_; } // raw bytes, after success
    QString errorString() const { return error_; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void finished(bool ok);

private:
    QNetworkReply* get(const QUrl& url);
    void packageArrived();
    void signatureArrived();
    void fail(const QString& error);

    UpdateSettings settings_;
    QString target_;
    std::unique_ptr<QSaveFile> file_;
    QPointer<QNetworkReply> reply_;
    QByteArray signature_;
    qint64 received_ = 0; // package bytes so far
    QString error_;
};

} // namespace korvex
