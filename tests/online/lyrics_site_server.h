// A stand-in lyrics site on 127.0.0.1 for the lyrics tests: HTML pages by path, and pages that
// go wrong the ways real sites do (never answered, far too large). Every request's target is
// recorded. It runs on the test's own thread and event loop.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

namespace korvex::test {

struct SitePage {
    enum class Kind { Normal, Silent };
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html; charset=utf-8";
    Kind kind = Kind::Normal;
};

class LyricsSiteServer : public QObject {
    Q_OBJECT
public:
    LyricsSiteServer();
    QUrl base() const;
    QUrl url(const QString& pathAndQuery) const { return QUrl(base().toString() + pathAndQuery); }
    // Answers requests for `path` (the target without its query); others get 404.
    void route(const QByteArray& path, const SitePage& page) { routes_[path] = page; }
    // The request targets (path and query, as sent).
    const QList<QByteArray>& requests() const { return requests_; }
    QList<QHash<QByteArray, QByteArray>> headers; // per request, names lower-cased

Q_SIGNALS:
    void requested(const QByteArray& target);

private:
    QTcpServer server_;
    QHash<QByteArray, SitePage> routes_;
    QList<QByteArray> requests_;
};

// The value of query key `key` in a request target, percent-decoded; empty when absent.
QString queryValue(const QByteArray& target, const QByteArray& key);

} // namespace korvex::test
