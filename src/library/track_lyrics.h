// The lyrics of a local audio file for the now-playing page: a ".lrc" file beside it, the
// synchronised lyrics frame ("SYLT") or the lyrics tag (ID3v2 "USLT", Vorbis and APE "LYRICS",
// MP4 "©lyr", ASF "WM/Lyrics"). Reading only; the tag editor writes the lyrics tag.
#pragma once
#include "library/lrc_lyrics.h"

#include <QString>

namespace korvex {

struct TrackLyrics {
    enum class Source { None, LrcFile, SyncFrame, Tag };
    Source source = Source::None;
    Lyrics lyrics;
};

// The best lyrics the file has: synchronised ones first (a ".lrc" beside the file with the same
// base name, then a "SYLT" frame timed in milliseconds, then a lyrics tag written as LRC), else
// the plain lyrics tag, else an ".lrc" file without times. Source None when there are none.
// Reentrant: it may run on a worker thread.
TrackLyrics readTrackLyrics(const QString& audioPath);

// The ".lrc" (or ".LRC") file beside `audioPath` ("song.mp3" → "song.lrc"); empty when there
// is none.
QString lrcFileBeside(const QString& audioPath);

} // namespace korvex
