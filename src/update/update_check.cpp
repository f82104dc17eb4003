/*
 * Tests whether the package address answers, using only the response status. start sends a GET
 * with redirects left to the caller and starts a timer. decide judges the status as soon as
 * headers arrive or when the reply ends. finish reports a single Result through `finished`,
 * guarded by done_. Whichever comes first (headers, the end of the reply or the timer) decides the
 * result. finish then aborts the reply, so the body is not downloaded.
 */
#include "update/update_check.h"

#include "online/network_access.h"
#include "update/log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace korvex {

UpdateCheck::UpdateCheck(const UpdateSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
    // Bounds the whole check; the transfer timeout fires only when no data moves, so a slow but
    // moving reply is still stopped here.
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this,
            [this] { finish(Result::Failed, QStringLiteral("no answer in time")); });
}

UpdateCheck::~UpdateCheck() {
    if (reply_ && !reply_->isFinished())
        reply_->abort();
}

void UpdateCheck::start() {
    const QUrl url = settings_.packageUrl();
    if (!url.isValid()) {
        // Reported from the event loop, as every other outcome is.
        QTimer::singleShot(0, this, [this] { finish(Result::Failed, QStringLiteral("no https package address")); });
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Korvex"));
    // The status itself is the answer: a 302 is read, not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setSslConfiguration(settings_.sslConfiguration());
    request.setTransferTimeout(settings_.timeoutMs());
    reply_ = networkAccess().get(request);
    timeout_.start(settings_.timeoutMs());
    // Deciding on the headers lets finish abort the reply before its body arrives.
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            decide(status.toInt());
    });
    // A reply that ends without a status (refused connection, TLS error, transfer timeout) is
    // Failed with Qt's error text.
    connect(reply_, &QNetworkReply::finished, this, [this] {
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            decide(status.toInt());
        else
            finish(Result::Failed, reply_->errorString());
    });
}

void UpdateCheck::decide(int status) {
    // Headers and the end of the reply can both report the same status; only the first is used.
    if (done_)
        return;
    if (status == 302) {
        const QUrl target = reply_->url().resolved(
            reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (target.scheme().toLower() != u"https") {
            finish(Result::Failed, QStringLiteral("refused a redirect away from https to ") + target.toString());
            return;
        }
        finish(Result::Present);
        return;
    }
    // Every status other than 200 and 302, such as 404, 500 or 301, is Absent with text like
    // "status 404".
    finish(status == 200 ? Result::Present : Result::Absent,
           status == 200 ? QString() : QStringLiteral("status %1").arg(status));
}

void UpdateCheck::finish(Result result, const QString& error) {
    if (done_)
        return;
    // Set before anything else, so the timer, the reply's signals or decide cannot report a second
    // result.
    done_ = true;
    timeout_.stop();
    error_ = error;
    qCInfo(lcUpdate).noquote() << "update check:" << describe(result) << error;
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
    Q_EMIT finished(result);
}

const char* describe(UpdateCheck::Result r) {
    switch (r) {
    case UpdateCheck::Result::Present: return "present";
    case UpdateCheck::Result::Absent: return "absent";
    case UpdateCheck::Result::Failed: return "failed";
    }
    return "?";
}

} // namespace korvex
