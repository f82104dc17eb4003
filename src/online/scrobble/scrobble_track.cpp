/*
 * Converts a ScrobbleTrack to and from the JSON kept in a queue file, and splits a radio stream
 * title into artist and title.
 */
#include "online/scrobble/scrobble_track.h"

#include <QJsonValue>

namespace korvex {

QJsonObject ScrobbleTrack::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("artist"), artist);
    o.insert(QStringLiteral("title"), title);
    if (!album.isEmpty())
        o.insert(QStringLiteral("album"), album);
    if (durationSeconds > 0)
        o.insert(QStringLiteral("duration"), durationSeconds);
    // The start time is written as decimal text, and fromJson accepts it only as a string.
    o.insert(QStringLiteral("startedAt"), QString::number(startedAt));
    return o;
}

std::optional<ScrobbleTrack> ScrobbleTrack::fromJson(const QJsonObject& o) {
    const QJsonValue artist = o.value(QStringLiteral("artist"));
    const QJsonValue title = o.value(QStringLiteral("title"));
    const QJsonValue started = o.value(QStringLiteral("startedAt"));
    if (!artist.isString() || !title.isString() || !started.isString())
        return std::nullopt;
    bool good = false;
    ScrobbleTrack t;
    t.startedAt = started.toString().toLongLong(&good);
    // A start time that is not a number or not positive rejects the entry.
    if (!good || t.startedAt <= 0)
        return std::nullopt;
    t.artist = artist.toString();
    t.title = title.toString();
    t.album = o.value(QStringLiteral("album")).toString();
    // A missing album reads as empty, and a missing or negative duration reads as 0.
    t.durationSeconds = std::max(0, o.value(QStringLiteral("duration")).toInt());
    // An artist or title of only spaces is rejected here.
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<ScrobbleTrack> parseStreamTitle(const QString& streamTitle) {
    // simplified() collapses runs of spaces, so "  Foo   -  Bar " becomes "Foo - Bar", giving
    // artist "Foo" and title "Bar"; "A - B - C" gives artist "A" and title "B - C".
    const QString text = streamTitle.simplified();
    const qsizetype cut = text.indexOf(QStringLiteral(" - "));
    if (cut < 0)
        return std::nullopt;
    ScrobbleTrack t;
    t.artist = text.left(cut).trimmed();
    t.title = text.mid(cut + 3).trimmed();
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace korvex
