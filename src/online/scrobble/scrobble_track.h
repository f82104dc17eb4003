// One listen as the scrobbling services take it, and the reading of a radio stream title
// ("Artist - Title") into one.
#pragma once
#include <QJsonObject>
#include <QString>

#include <optional>

namespace korvex {

struct ScrobbleTrack {
    QString artist;
    QString title;
    QString album;          // may be empty
    int durationSeconds = 0; // 0: unknown (a radio title)
    qint64 startedAt = 0;    // UTC seconds since the epoch when the listen began

    bool isValid() const { return !artist.trimmed().isEmpty() && !title.trimmed().isEmpty(); }
    bool operator==(const ScrobbleTrack&) const = default;

    QJsonObject toJson() const;
    // Null when a required member is missing or of the wrong type.
    static std::optional<ScrobbleTrack> fromJson(const QJsonObject& o);
};

// "Artist - Title" of a stream: split at the first " - " with text on both sides; anything
// else (a station's slogan, an advert, an empty title) gives nothing.
std::optional<ScrobbleTrack> parseStreamTitle(const QString& streamTitle);

} // namespace korvex
