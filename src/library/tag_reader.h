// Tag reader: the descriptive fields and stream properties of one audio file, over TagLib
// (libopenmpt for tracker modules). `readAudioTags` is stateless and safe to call from many
// threads at once; `TagReader` keeps the reader's last-file state for the UI-thread callers.
#pragma once
#include <QString>
#include <QtGlobal>

namespace korvex {

struct AudioTags {
    QString Album;
    QString Artist;
    quint32 BitRate = 0;    // kbit/s
    QString ChannelMode;
    quint32 Channels = 0;
    QString Composer;
    quint32 Duration = 0;   // whole seconds, rounded half to even
    quint32 FileSize = 0;   // bytes
    QString Genre;
    quint32 SampleRate = 0; // Hz
    QString Title;
    QString Track;
    QString lyrics;         // title of the file's Lyrics3 block
    QString Year;           // at most four characters
};

// Format codes of `TagReader::FileFormat`; 0 means the file could not be analysed.
enum AudioFormat : quint8 {
    FormatNone = 0,
    FormatMpeg,
    FormatOggVorbis,
    FormatFlac,
    FormatWav,
    FormatAiff,
    FormatMp4,
    FormatAsf,
    FormatApe,
    FormatMusepack,
    FormatWavPack,
    FormatOpus,
    FormatSpeex,
    FormatOggFlac,
    FormatTrueAudio,
    FormatModule,
    FormatOther, // a TagLib reader without its own code here
};

enum class TagDetail {
    Library, // what library entries need: no composer, no Lyrics3 block
    Full,
};

// Analyses one file. Returns its format code and fills `out`; returns FormatNone and leaves
// `out` untouched when the file is not playable audio (missing, empty, truncated, noise, a
// text file under an audio name).
quint8 readAudioTags(const QString& path, AudioTags& out, TagDetail detail = TagDetail::Full);

// Installs the legacy code page as the decoder of ID3v1 text (process-wide; idempotent).
void installLegacyId3v1Decoding();

class TagReader {
public:
    TagReader();

    // Analyses one file; on failure `tag` keeps the previous file's values and Loaded is false.
    bool LoadFile(const QString& fileName);

    QString LastFile;
    bool Loaded = false;
    bool TagExists = false;
    quint8 FileFormat = FormatNone;
    AudioTags tag;
    AudioTags tag1;
};

} // namespace korvex
