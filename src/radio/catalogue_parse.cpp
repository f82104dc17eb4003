/*
 * Turns the catalogue service's text answers into categories and station lines, and drops every
 * line that fails a check. answerLines decodes and splits a body for both parsers. hasControl,
 * isCatalogueFileName and isStreamAddress are the filters. catalogueCategoryPath turns an accepted
 * file name into the next request's path.
 */
#include "radio/catalogue_parse.h"

#include "core/fields.h"
#include "core/text_codec.h"

#include <QUrl>

namespace korvex {

namespace {

// Tab passes here because it may appear inside a line. U+FFFD counts as control because it marks
// input the decoder could not read.
bool hasControl(const QString& text) {
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F ||
            c == QChar::ReplacementCharacter)
            return true;
    return false;
}

QStringList answerLines(const QByteArray& body, bool complete) {
    QStringList lines = splitLines(decodeText(body).text);
    // A broken transfer's last line may stop in the middle of a name or an address.
    if (!complete && !lines.isEmpty() && !body.endsWith('\n'))
        lines.removeLast();
    return lines;
}

bool isStreamAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    static const QStringList schemes = {
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mms"),
        QStringLiteral("mmsh"), QStringLiteral("rtsp"),  QStringLiteral("rtmp")};
    return schemes.contains(url.scheme().toLower());
}

} // namespace

bool isCatalogueFileName(const QString& file) {
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
        return false;
    if (file.contains(u'/') || file.contains(u'\\'))
        return false;
    // Tabs are tested separately because hasControl lets them through.
    return !hasControl(file) && !file.contains(u'\t');
}

QList<CatalogueCategory> parseCatalogueIndex(const QByteArray& body, bool complete) {
    QList<CatalogueCategory> out;
    for (const QString& line : answerLines(body, complete)) {
        const QStringList fields = SplitFields(line, u'|');
        if (fields.size() < 2)
            continue;
        // Only the file name is trimmed; the caption is kept as sent, and fields after the second
        // are ignored.
        const QString file = fields[1].trimmed();
        if (!isCatalogueFileName(file) || hasControl(fields[0]))
            continue;
        out.append(CatalogueCategory{fields[0], file});
    }
    return out;
}

QStringList parseCatalogueCategory(const QByteArray& body, bool complete) {
    QStringList out;
    for (const QString& line : answerLines(body, complete)) {
        if (hasControl(line))
            continue;
        const RadioStation station = parseRadioLine(line);
        const QString address = station.address.trimmed();
        if (!isStreamAddress(address))
            continue;
        // The line is rebuilt with the trimmed address, not copied from the answer.
        out.append(radioLine(station.name, address));
    }
    return out;
}

QString catalogueCategoryPath(const QString& file) {
    // Every character except the unreserved ones is encoded: "rock pop" gives "/radio/rock%20pop".
    // The result is ASCII, so fromLatin1 loses nothing.
    return QStringLiteral("/radio/") + QString::fromLatin1(QUrl::toPercentEncoding(file));
}

} // namespace korvex
