// The vendor's station catalogue: the index of categories ("/radio/radiolist.m") and one
// category's stations ("/radio/<file>"), fetched anew each time and never stored. Requests
// run without blocking the UI thread; a failed request is not reported: whatever arrived
// (possibly nothing) is shown. A newer request or cancel() makes the answer of an older one
// be dropped, so a slow answer never lands on a view the user has left.
#pragma once
#include "online/service_config.h"
#include "radio/catalogue_parse.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

namespace korvex {

class RadioCatalogue : public QObject {
    Q_OBJECT
public:
    explicit RadioCatalogue(ServiceConfig config = ServiceConfig::load(),
                            QObject* parent = nullptr);

    // Show catalogue: fetches the index; indexReady follows.
    void fetchIndex();
    // Open category: fetches a category of the index; categoryReady follows. A file name the
    // index parser would not accept gives an empty category without a request.
    void openCategory(const QString& file);
    // Drops the answers still on their way (the user went back to an own list).
    void cancel();
    bool isBusy() const { return index_.reply || category_.reply; }

    const QList<CatalogueCategory>& categories() const { return categories_; }
    const QStringList& categoryLines() const { return categoryLines_; }

Q_SIGNALS:
    void indexReady();
    void categoryReady();

private:
    struct Pending {
        QPointer<QNetworkReply> reply;
        quint64 serial = 0;
    };
    void drop(Pending& pending);

    ServiceConfig config_;
    Pending index_;
    Pending category_;
    quint64 serial_ = 0;
    QList<CatalogueCategory> categories_;
    QStringList categoryLines_;
};

} // namespace korvex
