// The library's loudness measurements ("zunosys/loudness.list"): one line per measured file,
// kept by path, size and modification time, so a changed file counts as unmeasured again.
// Written atomically. Used on one thread at a time (the analysis worker while it runs, which
// hands the UI thread its own copy of each saved state).
//
// Line: size|mtime (ms since the epoch)|track LUFS|track true peak|album LUFS|album true peak|path
// (album fields empty until the album is done; a path holding "|" spans the last fields).
#pragma once
#include "engine/audio/shaping/loudness_gain.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvex {

struct LoudnessEntry {
    qint64 size = -1;
    qint64 mtimeMs = 0;
    double trackLufs = NAN;
    double trackPeak = NAN;
    double albumLufs = NAN;
    double albumPeak = NAN;
    bool hasAlbum() const { return !std::isnan(albumLufs); }
};

class LoudnessStore {
public:
    static QString fileName() { return QStringLiteral("zunosys/loudness.list"); }

    // A missing file is an empty store; lines that do not parse are dropped.
    void load(const QString& path);
    bool save(const QString& path) const;

    // The entry when it still belongs to the file as it is on disk now.
    std::optional<LoudnessEntry> current(const QString& path) const;
    void set(const QString& path, const LoudnessEntry& entry);
    int size() const { return static_cast<int>(entries_.size()); }

    // The gain values the entry gives towards the ReplayGain reference (-18 LUFS).
    static audio::GainInfo gainOf(const LoudnessEntry& entry);
    // The file's size and modification time now; false when it cannot be seen.
    static bool stat(const QString& path, qint64& size, qint64& mtimeMs);

    static QString line(const QString& path, const LoudnessEntry& entry);
    static bool parse(const QString& line, QString& path, LoudnessEntry& entry);

private:
    QHash<QString, LoudnessEntry> entries_;
};

// What playback uses: the file's ReplayGain tags, else the store's current measurement.
audio::GainInfo gainForFile(const QString& path, const LoudnessStore* store);

} // namespace korvex
