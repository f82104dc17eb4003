/*
 * Downloads the package into a QSaveFile at the target path, then fetches the detached signature
 * into memory, and reports the outcome through `finished`. start opens the save file and sends the
 * package request. readyRead streams chunks to the file while counting them against the size cap.
 * packageArrived writes the rest, commits the file and sends the signature request, and
 * signatureArrived decodes its base64 line. Every failure goes through fail, which keeps only the
 * first error, detaches the reply and discards an uncommitted file.
 */
#include "update/package_download.h"

#include "online/network_access.h"
#include "update/log.h"
#include "update/signature.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

namespace korvex {
namespace {
// A signature file is one line of base64; anything longer is not one.
constexpr qint64 kMaxSignatureBytes = 4096;
} // namespace

// Only stores the settings and target; nothing touches the network or the disk until start().
PackageDownload::PackageDownload(const UpdateSettings& settings, const QString& targetPath, QObject* parent)
    : QObject(parent), settings_(settings), target_(targetPath) {}

// reply_ is a QPointer, so a reply already deleted reads as null here; a live one is aborted so it
// cannot signal into a destroyed object.
PackageDownload::~PackageDownload() {
    if (reply_ && !reply_->isFinished())
        reply_->abort();
}

// Shared by both requests: a fixed user agent, no cached answer, the settings' TLS configuration,
// and a transfer timeout that ends a stalled transfer.
QNetworkReply* PackageDownload::get(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Korvex"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setSslConfiguration(settings_.sslConfiguration());
    request.setTransferTimeout(settings_.timeoutMs());
    return networkAccess().get(request);
}

void PackageDownload::start() {
    const QUrl url = settings_.packageUrl();
    if (!url.isValid()) {
        // Deferred to the event loop so that finished is never emitted from inside start(), the
        // same as every other outcome.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("no https package address")); });
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a broken
    // download never leaves a partial package under the target name.
    file_ = std::make_unique<QSaveFile>(target_);
    if (!file_->open(QIODevice::WriteOnly)) {
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("cannot write ") + target_); });
        return;
    }
    reply_ = get(url);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        // The body of a non-200 reply, such as an error page, is neither written nor counted;
        // packageArrived then fails on the status.
        if (reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        const QByteArray chunk = reply_->readAll();
        received_ += chunk.size();
        // With a cap of 209715200 bytes, a chunk that brings the total to 209715201 fails before
        // it is written, and the message shows 209715200 >> 20 = 200 MB.
        if (received_ > settings_.maxPackageBytes()) {
            fail(QStringLiteral("the package is larger than %1 MB").arg(settings_.maxPackageBytes() >> 20));
            return;
        }
        // A short write, such as on a full disk, fails the download, and fail cancels the
        // temporary file.
        if (file_->write(chunk) != chunk.size())
            fail(QStringLiteral("cannot write ") + target_);
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        // A declared size over the cap is refused before its first byte.
        const qint64 declared = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A reply without Content-Length gives 0 here and passes; the running count in readyRead
        // still applies.
        if (declared > settings_.maxPackageBytes())
            fail(QStringLiteral("the package is larger than %1 MB").arg(settings_.maxPackageBytes() >> 20));
    });
    // Forwarded unchanged; Qt reports a total of -1 when the size is unknown.
    connect(reply_, &QNetworkReply::downloadProgress, this, &PackageDownload::progress);
    connect(reply_, &QNetworkReply::finished, this, &PackageDownload::packageArrived);
}

void PackageDownload::packageArrived() {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->error() != QNetworkReply::NoError || status != 200) {
        fail(QStringLiteral("package: ") + reply_->errorString());
        return;
    }
    // Bytes that readyRead has not yet taken are read here and counted against the same cap.
    const QByteArray rest = reply_->readAll();
    received_ += rest.size();
    if (received_ > settings_.maxPackageBytes()) {
        fail(QStringLiteral("the package is larger than %1 MB").arg(settings_.maxPackageBytes() >> 20));
        return;
    }
    // commit() moves the temporary file onto the target; a failure leaves file_ set, so fail can
    // still cancel it.
    if (file_->write(rest) != rest.size() || !file_->commit()) {
        fail(QStringLiteral("cannot save ") + target_);
        return;
    }
    // Resetting file_ here means a later signature failure leaves the committed package on disk
    // for the caller to remove.
    file_.reset();
    reply_->deleteLater();
    // The package reply is deleted later because this runs inside its own finished signal.
    reply_ = get(settings_.signatureUrl());
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // The signature body is never buffered past kMaxSignatureBytes.
        if (received > kMaxSignatureBytes)
            fail(QStringLiteral("the signature file is too large"));
    });
    connect(reply_, &QNetworkReply::finished, this, &PackageDownload::signatureArrived);
}

void PackageDownload::signatureArrived() {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->error() != QNetworkReply::NoError || status != 200) {
        fail(QStringLiteral("signature: ") + reply_->errorString());
        return;
    }
    // decodeKey trims the text and needs exactly kSignatureBytes decoded bytes, so any other
    // length or a non-base64 character leaves signature_ empty.
    signature_ = signature::decodeKey(QString::fromLatin1(reply_->read(kMaxSignatureBytes)),
                                      signature::kSignatureBytes);
    reply_->deleteLater();
    reply_ = nullptr;
    if (signature_.isEmpty()) {
        fail(QStringLiteral("the signature file holds no signature"));
        return;
    }
    Q_EMIT finished(true);
}

void PackageDownload::fail(const QString& error) {
    // Only the first error counts; later calls neither overwrite it nor emit finished again.
    if (!error_.isEmpty())
        return;
    error_ = error;
    qCWarning(lcUpdate).noquote() << "update download failed:" << error;
    // Cleared and disconnected first so that none of the reply's later signals reach this object.
    if (QNetworkReply* r = reply_) {
        reply_ = nullptr;
        r->disconnect(this);
        // Not from inside the reply's own signal: it would report its end twice.
        QTimer::singleShot(0, r, [r] {
            if (!r->isFinished())
                r->abort();
            r->deleteLater();
        });
    }
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
    Q_EMIT finished(false);
}

} // namespace korvex
