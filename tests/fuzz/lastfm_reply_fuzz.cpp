// Any bytes as a Last.fm reply: nothing may crash; a reply that reads gives lists whose chart
// playlist has every track but the last nineteen, a chart page without script, and chart links
// that read back as the names they were made from.
#include "online/lastfm/chart_page.h"
#include "online/lastfm/lastfm_replies.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    LastFmArtistInfo info;
    if (readArtistInfo(bytes, info).ok()) {
        (void)lastFmBiography(info);
        (void)info.picture();
        for (const LastFmSimilar& s : info.similar)
            (void)s.picture();
    }
    QList<LastFmImage> images;
    (void)readAlbumImages(bytes, images);
    (void)readTrackAlbumImages(bytes, images);
    (void)lastFmPicture(images, QStringLiteral("mega"));

    QList<LastFmEntry> tracks, artists;
    const bool tracksRead = readChartTracks(bytes, tracks).ok();
    const bool artistsRead = readChartArtists(bytes, artists).ok();
    (void)readTopAlbums(bytes, artists);
    if (!tracksRead || !artistsRead)
        return 0;
    if (chartPlaylistLines(tracks).size() != std::max<qsizetype>(0, tracks.size() - 19))
        std::abort();
    const QString html = chartPageHtml(artists, tracks, {QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b")});
    if (html.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
        std::abort();
    for (const LastFmEntry& e : tracks) {
        const QString name = e.name.simplified();
        const QString artist = e.artist.simplified();
        // Text that does not survive UTF-8 (a lone surrogate) cannot ride in an address whole.
        if (name.isEmpty() || artist.isEmpty() || QString::fromUtf8(artist.toUtf8()) != artist)
            continue;
        const ChartLink link = readChartLink(chartTrackLink(name, artist).toString());
        if (!link.valid || !link.track || link.artist != artist.toUpper())
            std::abort();
    }
    return 0;
}
