// The take-lyrics step's fetch: the lyrics page is read without blocking the window (with the
// network's transfer timeout and a size cap) and its lyrics extracted off the UI thread.
#pragma once
#include "online/lyrics/lyrics_site.h"

#include <QString>
#include <QUrl>

#include <functional>

class QObject;
class QNetworkReply;

namespace korvex {

struct LyricsPageResult {
    enum class Outcome {
        Found,    // `lyrics` holds the text
        NotFound, // the page arrived, but no line of it is lyrics
        Failed,   // the page did not arrive whole: `error` says why
    };
    Outcome outcome = Outcome::Failed;
    QString lyrics;
    QString error;
};

struct LyricsFetchOptions {
    int transferTimeoutMs = 30000;
    qint64 maxBytes = 4 * 1024 * 1024; // a lyrics page is tens of kilobytes
};

// Fetches `page` and extracts the site's lyrics from it. `done` runs once on the calling
// thread, never inside this call and not at all when `context` is destroyed first. Returns the
// reply while the page is being read (null when the address was refused), so that the caller
// may abort it; an abort reaches `done` as a failure.
QNetworkReply* fetchLyricsPage(const QUrl& page, LyricsSite site, const LyricsFetchOptions& options,
                               QObject* context, std::function<void(const LyricsPageResult&)> done);

} // namespace korvex
