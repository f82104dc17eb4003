/*
 * Keeps loudness entries by path, writes them as sorted pipe-separated lines and reads them back,
 * dropping lines that do not parse. An entry counts as current only while the file's size and
 * modification time on disk still equal the stored ones. Playback takes the file's own tags first
 * and falls back to the store's gains.
 */
#include "library/loudness_store.h"

#include "core/text_codec.h"
#include "library/library_files.h"
#include "library/replay_gain_tags.h"

#include <QFileInfo>

#include <cmath>

namespace korvex {
namespace {

// NaN becomes an empty field; numberOf reads an empty field back as NaN and "-inf" as negative
// infinity.
QString numberText(double v, int decimals) {
    return std::isnan(v) ? QString() : std::isinf(v) ? QStringLiteral("-inf") : QString::number(v, 'f', decimals);
}

double numberOf(const QString& text, bool& ok) {
    ok = true;
    if (text.isEmpty())
        return NAN;
    if (text == QLatin1String("-inf"))
        return -HUGE_VAL;
    return text.toDouble(&ok);
}

} // namespace

QString LoudnessStore::line(const QString& path, const LoudnessEntry& e) {
    return QStringList{QString::number(e.size),       QString::number(e.mtimeMs),  numberText(e.trackLufs, 3),
                       numberText(e.trackPeak, 6),    numberText(e.albumLufs, 3), numberText(e.albumPeak, 6), path}
        .join(u'|');
}

bool LoudnessStore::parse(const QString& line, QString& path, LoudnessEntry& e) {
    const QStringList f = line.split(u'|');
    if (f.size() < 7)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false, ok5 = false, ok6 = false;
    e.size = f[0].toLongLong(&ok1);
    e.mtimeMs = f[1].toLongLong(&ok2);
    e.trackLufs = numberOf(f[2], ok3);
    e.trackPeak = numberOf(f[3], ok4);
    e.albumLufs = numberOf(f[4], ok5);
    e.albumPeak = numberOf(f[5], ok6);
    // Fields after the sixth are joined again, so a path "a|b.mp3" comes back whole.
    path = f.mid(6).join(u'|');
    // An entry needs a track LUFS, a non-negative size and a path; the album fields may be empty.
    return ok1 && ok2 && ok3 && ok4 && ok5 && ok6 && !std::isnan(e.trackLufs) && e.size >= 0 && !path.isEmpty();
}

void LoudnessStore::load(const QString& path) {
    entries_.clear();
    for (const QString& l : readDetectedList(path)) {
        QString file;
        LoudnessEntry e;
        // A later line for the same path replaces an earlier one.
        if (parse(l, file, e))
            entries_.insert(file, e);
    }
}

bool LoudnessStore::save(const QString& path) const {
    QStringList lines;
    lines.reserve(entries_.size());
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        lines << line(it.key(), it.value());
    lines.sort(); // a stable file: the same measurements always give the same bytes
    return writeListFile(path, lines, TextEncoding::Utf8);
}

bool LoudnessStore::stat(const QString& path, qint64& size, qint64& mtimeMs) {
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    size = info.size();
    mtimeMs = info.lastModified().toMSecsSinceEpoch();
    return true;
}

std::optional<LoudnessEntry> LoudnessStore::current(const QString& path) const {
    const auto it = entries_.constFind(path);
    if (it == entries_.constEnd())
        return std::nullopt;
    qint64 size = 0, mtime = 0;
    // A missing file, or any change in its size or time, makes the entry stale.
    if (!stat(path, size, mtime) || size != it->size || mtime != it->mtimeMs)
        return std::nullopt;
    return *it;
}

void LoudnessStore::set(const QString& path, const LoudnessEntry& entry) {
    entries_.insert(path, entry);
}

audio::GainInfo LoudnessStore::gainOf(const LoudnessEntry& e) {
    audio::GainInfo g;
    if (std::isfinite(e.trackLufs)) {
        // For example, a track at -12 LUFS gets -18 - (-12) = -6 dB.
        g.trackGainDb = audio::kReplayGainReferenceLufs - e.trackLufs;
        g.trackPeak = e.trackPeak;
    }
    if (std::isfinite(e.albumLufs)) {
        g.albumGainDb = audio::kReplayGainReferenceLufs - e.albumLufs;
        g.albumPeak = e.albumPeak;
    }
    return g;
}

audio::GainInfo gainForFile(const QString& path, const LoudnessStore* store) {
    audio::GainInfo g = readReplayGain(path);
    // Tags win whenever they hold any value; without a store, the tag result is returned even if
    // it is empty.
    if (g.any() || !store)
        return g;
    if (const auto e = store->current(path))
        return LoudnessStore::gainOf(*e);
    return g;
}

} // namespace korvex
