/*
 * Builds the chart HTML page from Last.fm artist and track entries and writes it to disk.
 * chartPageHtml writes a fixed head and style, then one section per list. section turns each
 * usable entry into a picture tile linked through chartArtistLink or chartTrackLink. Service text
 * reaches the markup only through esc, and pictures only through pictureAddress.
 */
#include "online/lastfm/chart_page.h"

#include "core/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace korvex {

namespace {

const QString kLinkBase = QStringLiteral("http://chart.invalid/");

// Collapses whitespace, then percent-encodes all but the unreserved characters, so a slash cannot
// split a segment. "AC/DC" becomes "AC%2FDC", and "A  B" becomes "A%20B".
QString segment(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text.simplified()));
}

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// A picture address the page may show: http or https only.
QString pictureAddress(const QString& url) {
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == u"http" || scheme == u"https") && !u.host().isEmpty() ? url : QString();
}

void section(QString& page, const QString& header, const QList<LastFmEntry>& entries, bool tracks) {
    QString tiles;
    for (const LastFmEntry& e : entries) {
        const QString picture = pictureAddress(e.listPicture());
        // Track tiles also need an artist, because both the link and the caption use it.
        if (picture.isEmpty() || e.name.isEmpty() || (tracks && e.artist.isEmpty()))
            continue;
        const QUrl link = tracks ? chartTrackLink(e.name, e.artist) : chartArtistLink(e.name);
        const QString caption = tracks ? e.name + QStringLiteral(" - ") + e.artist : e.name;
        tiles += QStringLiteral("<div class=\"image\">\n");
        tiles += QStringLiteral("<a href=\"") + esc(link.toString(QUrl::FullyEncoded)) + QStringLiteral("\">\n");
        tiles += QStringLiteral("<img src=\"") + esc(picture) +
                 QStringLiteral("\" width=\"150\" height=\"150\" alt=\"image\" class=\"style1\" /></a>\n");
        tiles += QStringLiteral("<div class=\"caption\">") + esc(caption) + QStringLiteral("</div>\n");
        tiles += QStringLiteral("</div>\n");
    }
    // A list with no usable entries adds neither tiles nor its header.
    if (tiles.isEmpty())
        return;
    page += QStringLiteral("<p><span lang=\"ru\" class=\"style1\">") + esc(header) + QStringLiteral("</span></p>\n");
    page += tiles;
}

} // namespace

QUrl chartArtistLink(const QString& name) {
    // Strict parsing succeeds because each segment is already percent-encoded.
    return QUrl(kLinkBase + QStringLiteral("artist/") + segment(name), QUrl::StrictMode);
}

QUrl chartTrackLink(const QString& title, const QString& artist) {
    return QUrl(kLinkBase + QStringLiteral("track/") + segment(title) + u'/' + segment(artist), QUrl::StrictMode);
}

QString chartPageHtml(const QList<LastFmEntry>& artists, const QList<LastFmEntry>& tracks,
                      const ChartPageTexts& texts) {
    QString page = QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n<title>");
    page += esc(texts.title);
    page += QStringLiteral(
        "</title>\n<style type=\"text/css\">\n"
        ".style1 { font-family: \"Segoe UI Light\", sans-serif; font-size: xx-large; color: #0099FF; }\n"
        "img.style1 { border-width: 0px; }\n"
        ".image { display: inline-block; vertical-align: top; position: relative; margin: 2px; }\n"
        ".image img { display: block; }\n"
        ".image .caption { width: 100%; box-sizing: border-box; padding: 5px; position: absolute; "
        "bottom: 0; left: 0; z-index: 2; background: rgba(0, 0, 0, 0.5); text-align: center; "
        "color: #FFFFFF; font: 11px/16px Tahoma, sans-serif; }\n"
        "body { background-color: #FFFFFF; }\n"
        "</style>\n</head>\n<body>\n");
    section(page, texts.artistsHeader, artists, false);
    section(page, texts.tracksHeader, tracks, true);
    page += QStringLiteral("</body>\n</html>\n");
    return page;
}

bool writeChartPage(const QString& path, const QString& html) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A byte-order mark followed by the string's UTF-16 code units as they lie in memory. "ab"
    // gives 2 + 4 = 6 bytes.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(html.utf16()), html.size() * 2);
    QSaveFile out(path);
    // If open or write fails, commit is never reached and QSaveFile discards its temporary file,
    // so any previous page stays whole. The mkpath result is not checked; a folder that could not
    // be made shows up as a failed open.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

QString chartPagePath() {
    return ProgramFolder::file(QStringLiteral("zunosys/TopChart/real.htm"));
}

} // namespace korvex
