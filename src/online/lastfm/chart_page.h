// The chart page the player builds from Last.fm's charts ("zunosys/TopChart/real.htm"): the
// artists and the tracks of the week as picture tiles whose links the player handles itself.
// Every text from the service is escaped (text and attribute values), so a name shows as
// written and nothing in it runs; the page has no script. Written atomically as UTF-16
// little-endian text with a byte-order mark.
#pragma once
#include "online/lastfm/lastfm_replies.h"

#include <QString>
#include <QUrl>

namespace korvex {

// The links of the page: http://chart.invalid/artist/<name> and
// http://chart.invalid/track/<title>/<artist>, each segment percent-encoded. The ".invalid"
// host never resolves; the chart view hands the link to the player instead of loading it.
QUrl chartArtistLink(const QString& name);
QUrl chartTrackLink(const QString& title, const QString& artist);

struct ChartPageTexts {
    QString title;          // the page's title
    QString artistsHeader;  // above the artists
    QString tracksHeader;   // above the tracks
};

// The page: a section for each list that is not empty (only entries with a list picture are
// shown).
QString chartPageHtml(const QList<LastFmEntry>& artists, const QList<LastFmEntry>& tracks,
                      const ChartPageTexts& texts);

// Writes the page to `path` (its folder made when missing); the previous file stays whole when
// this fails.
bool writeChartPage(const QString& path, const QString& html);

// The page's file in the program folder.
QString chartPagePath();

} // namespace korvex
