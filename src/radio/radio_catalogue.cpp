/*
 * Fetches the catalogue index and category answers, each tracked by a Pending slot holding a reply
 * and a serial. Every request takes a fresh number from serial_, which both slots share. A
 * callback acts only while its slot still holds its number, and drop zeroes that number and aborts
 * the reply, so a late callback returns without effect.
 */
#include "radio/radio_catalogue.h"

#include "online/http_fetch.h"
#include "radio/log.h"

#include <QMetaObject>
#include <QNetworkReply>

namespace korvex {

namespace {
// The catalogue's files are small text lists; anything far larger is not one.
constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
} // namespace

RadioCatalogue::RadioCatalogue(ServiceConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)) {}

// Serial 0 never matches a live request, because serial_ is incremented before use and starts at
// 1.
void RadioCatalogue::drop(Pending& pending) {
    pending.serial = 0;
    if (QNetworkReply* reply = pending.reply.data()) {
        // The reply pointer is cleared before the abort, so isBusy reports false at once.
        pending.reply = nullptr;
        reply->abort();
    }
}

void RadioCatalogue::cancel() {
    drop(index_);
    drop(category_);
}

void RadioCatalogue::fetchIndex() {
    drop(index_);
    const quint64 serial = ++serial_;
    index_.serial = serial;
    const FetchOptions options{config_.transferTimeoutMs(), kMaxAnswerBytes};
    index_.reply = fetchUrl(config_.vendorUrl(QStringLiteral("/radio/radiolist.m")), options, this,
                            [this, serial](const HttpResult& r) {
                                if (index_.serial != serial)
                                    return;
                                // The slot is reset before the signal, so isBusy is false in
                                // indexReady handlers. A failed fetch is parsed too: an empty body
                                // gives no categories.
                                index_ = Pending{};
                                categories_ = parseCatalogueIndex(r.body, r.complete);
                                qCDebug(lcRadio) << "catalogue index:" << categories_.size()
                                                 << "categories";
                                Q_EMIT indexReady();
                            });
}

void RadioCatalogue::openCategory(const QString& file) {
    drop(category_);
    const quint64 serial = ++serial_;
    category_.serial = serial;
    // A refused file name makes no request, but the empty answer still comes through the event
    // loop. The same serial check lets a later openCategory or cancel suppress it.
    if (!isCatalogueFileName(file)) {
        QMetaObject::invokeMethod(
            this,
            [this, serial] {
                if (category_.serial != serial)
                    return;
                category_ = Pending{};
                // The previous category's lines are cleared, so the view shows an empty category.
                categoryLines_.clear();
                Q_EMIT categoryReady();
            },
            Qt::QueuedConnection);
        return;
    }
    const FetchOptions options{config_.transferTimeoutMs(), kMaxAnswerBytes};
    category_.reply = fetchUrl(config_.vendorUrl(catalogueCategoryPath(file)), options, this,
                               [this, serial](const HttpResult& r) {
                                   if (category_.serial != serial)
                                       return;
                                   category_ = Pending{};
                                   categoryLines_ = parseCatalogueCategory(r.body, r.complete);
                                   Q_EMIT categoryReady();
                               });
}

} // namespace korvex
