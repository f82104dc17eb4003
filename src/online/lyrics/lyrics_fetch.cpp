/*
 * Fetches a lyrics page through fetchUrl and, once the body has arrived, runs extractLyrics on the
 * thread pool; the result comes back to `done` on the thread of `context`. A transfer that fails
 * becomes a result with the default Failed outcome and the transfer's error. A page that arrives
 * becomes Found, or NotFound when the extracted text is empty. The watcher belongs to `context`,
 * so destroying it first means `done` is never called.
 */
#include "online/lyrics/lyrics_fetch.h"

#include "online/http_fetch.h"
#include "online/log.h"
#include "online/lyrics/lyrics_extract.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace korvex {

QNetworkReply* fetchLyricsPage(const QUrl& page, LyricsSite site, const LyricsFetchOptions& options,
                               QObject* context,
                               std::function<void(const LyricsPageResult&)> done) {
    FetchOptions fetch;
    fetch.transferTimeoutMs = options.transferTimeoutMs;
    fetch.maxBytes = options.maxBytes;
    auto arrived = [site, context, done = std::move(done)](const HttpResult& r) {
        if (!r.ok) {
            LyricsPageResult failed;
            failed.error = r.error;
            // Outcome stays at its default, Failed.
            done(failed);
            return;
        }
        // Parsing a large page takes longer than a frame: it runs on the pool.
        auto* watcher = new QFutureWatcher<QString>(context);
        // The receiver is `context`, so the slot runs on its thread; it is connected before
        // setFuture so that a task finishing early cannot be missed.
        QObject::connect(watcher, &QFutureWatcher<QString>::finished, context, [watcher, done] {
            watcher->deleteLater();
            LyricsPageResult result;
            result.lyrics = watcher->result();
            result.outcome = result.lyrics.isEmpty() ? LyricsPageResult::Outcome::NotFound
                                                     : LyricsPageResult::Outcome::Found;
            done(result);
        });
        const QByteArray charset = charsetOfContentType(r.contentType);
        // The body, site and charset are captured by value, so the task does not touch `r` once
        // this lambda has returned.
        watcher->setFuture(QtConcurrent::run(
            [body = r.body, site, charset] { return extractLyrics(body, site, charset); }));
    };
    return fetchUrl(page, fetch, context, std::move(arrived),
                    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
}

} // namespace korvex
