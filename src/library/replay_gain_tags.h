// ReplayGain values in tags: REPLAYGAIN_TRACK_GAIN/PEAK and REPLAYGAIN_ALBUM_GAIN/PEAK in ID3v2
// TXXX frames, Vorbis comments, APE items, MP4 freeform atoms and ASF attributes, and Opus's
// R128_TRACK_GAIN / R128_ALBUM_GAIN (Q7.8 dB relative to -23 LUFS). Reentrant.
#pragma once
#include "engine/audio/shaping/loudness_gain.h"

#include <QString>

namespace TagLib {
class Tag;
}

namespace korvex {

// The file's values; an unknown value stays NaN (a file without tags, a missing file).
audio::GainInfo readReplayGain(const QString& path);

// From one tag; values already known in `into` are kept (the first tag of a file wins).
void readGainFromTag(const TagLib::Tag* tag, audio::GainInfo& into);
// Replaces the values in one tag. `opus`: the R128 form (Opus has no ReplayGain fields, and no
// peaks). Values that are NaN are removed.
void writeGainToTag(TagLib::Tag* tag, const audio::GainInfo& gain, bool opus);

// "-6.54 dB" and the like; NaN when the text is not a gain.
double parseGainText(const QString& text);
// Q7.8 relative to -23 LUFS, as an Opus comment holds it, to a gain towards -18 LUFS.
double r128ToReplayGainDb(int q78);
int replayGainDbToR128(double db);

} // namespace korvex
