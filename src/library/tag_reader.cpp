/*
 * Reads one audio file's descriptive fields and stream properties for the library scan and the
 * reader UI. readAudioTags installs the legacy ID3 decoders, skips anything that is not a regular
 * file, and sends tracker-module extensions to libopenmpt. Everything else is opened by TagLib
 * through a TagReadStream; when that reader gives nothing plausible, a reader chosen by the file's
 * first bytes is tried. Fields come from a per-format ordered list of tags, the first non-empty
 * value winning, and stream properties are clamped into 32-bit fields. TagReader::LoadFile wraps
 * the same call and records the outcome in its public members.
 */
#include "library/tag_reader.h"

#include "core/regular_file.h"
#include "core/text_codec.h"
#include "library/audio_plausibility.h"
#include "library/id3_legacy_text.h"
#include "library/lyrics3.h"
#include "library/tag_read_stream.h"
#include "library/taglib_text.h"

#include <QFile>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace korvex {
namespace {

// ID3v1 text carries no encoding; our users' tags are mostly in the legacy code page.
class LegacyId3v1Handler : public TagLib::ID3v1::StringHandler {
public:
    // Text ends at the first NUL, so a padded field such as "Abc  \0\0\0" gives "Abc" once
    // trailing spaces are trimmed; both paths trim surrounding whitespace.
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        const char* begin = data.data();
        const char* end = begin + data.size();
        if (const void* nul = std::memchr(begin, '\0', data.size()))
            end = static_cast<const char*>(nul);
        // The common case, plain ASCII, needs no code-page conversion and no copy through Qt.
        if (std::all_of(begin, end, [](char c) { return (c & 0x80) == 0; })) {
            // Space and the ASCII controls \t through \r: the same ASCII characters trimmed()
            // removes on the legacy path, so both paths give the same text for the same field.
            auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
            while (begin < end && space(*begin))
                ++begin;
            while (end > begin && space(end[-1]))
                --end;
            // Every byte here is below 0x80, so Latin-1 maps it exactly, with no code-page lookup.
            return TagLib::String(TagLib::ByteVector(begin, static_cast<unsigned int>(end - begin)),
                                  TagLib::String::Latin1);
        }
        return toT(decodeLegacy(QByteArray(begin, end - begin)).trimmed());
    }
    // The reverse of parse: TagLib text is encoded into the legacy code page when an ID3v1 tag is
    // rendered.
    TagLib::ByteVector render(const TagLib::String& s) const override {
        const QByteArray bytes = encodeLegacy(toQ(s));
        return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
    }
};

// Called for every file of a scan: compares the name's end in place instead of building a
// lower-case copy of its extension.
bool isModuleExtension(const QString& path) {
    // The longest entry, ".mptm", is five characters with its dot, which is the size limit checked
    // below.
    static constexpr QLatin1StringView kModules[] = {
        QLatin1StringView(".mo3"), QLatin1StringView(".xm"),  QLatin1StringView(".mod"),
        QLatin1StringView(".s3m"), QLatin1StringView(".it"),  QLatin1StringView(".mtm"),
        QLatin1StringView(".umx"), QLatin1StringView(".669"), QLatin1StringView(".mptm"),
        QLatin1StringView(".med"), QLatin1StringView(".okt"), QLatin1StringView(".stm"),
        QLatin1StringView(".ult"), QLatin1StringView(".far"), QLatin1StringView(".amf")};
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView ext = QStringView(path).mid(dot);
    // A slash after the last dot means the dot belongs to a folder name: "/x.it/song" gives
    // ".it/song", which is rejected, not matched as ".it".
    if (ext.size() > 5 || ext.contains(u'/') || ext.contains(u'\\'))
        return false;
    return std::any_of(std::begin(kModules), std::end(kModules), [ext](QLatin1StringView m) {
        return ext.compare(m, Qt::CaseInsensitive) == 0;
    });
}

// Negatives become 0 and values above 4294967295 saturate, so a bogus TagLib or libopenmpt value
// never wraps.
quint32 clampU32(long long v) {
    if (v < 0)
        return 0;
    return v > std::numeric_limits<quint32>::max() ? std::numeric_limits<quint32>::max()
                                                   : static_cast<quint32>(v);
}

// Tracker modules: libopenmpt knows their play length, TagLib does not.
quint8 readModule(const QString& path, AudioTags& out) {
    // The whole module is read into memory, at most this many bytes.
    constexpr qint64 kMaxModule = 256LL * 1024 * 1024;
    QByteArray data;
    // Unreadable or empty files fail here, before libopenmpt sees them; `out` is left untouched.
    if (!readRegularFile(path, kMaxModule, data) || data.isEmpty())
        return FormatNone;
    int error = 0;
    // Logging is silenced and errors are ignored, so a file libopenmpt cannot parse only yields a
    // null module.
    openmpt_module* mod = openmpt_module_create_from_memory2(
        data.constData(), static_cast<size_t>(data.size()), openmpt_log_func_silent, nullptr,
        openmpt_error_func_ignore, nullptr,
        &error, nullptr, nullptr);
    if (!mod)
        return FormatNone;
    // Copies and trims libopenmpt's string, then releases it with libopenmpt's own free function.
    auto meta = [mod](const char* key) {
        const char* v = openmpt_module_get_metadata(mod, key);
        QString s = v ? QString::fromUtf8(v).trimmed() : QString();
        openmpt_free_string(v);
        return s;
    };
    AudioTags t;
    t.Title = meta("title");
    t.Artist = meta("artist");
    // Only the leading four characters are kept: "1993-05-01" gives "1993".
    t.Year = meta("date").left(4);
    // Rounded to whole seconds by llrint: 182.4 s gives 182.
    t.Duration = clampU32(std::llrint(openmpt_module_get_duration_seconds(mod)));
    t.FileSize = clampU32(data.size());
    t.Channels = 2; // rendered as stereo
    t.ChannelMode = QStringLiteral("Stereo");
    openmpt_module_destroy(mod);
    // `out` is replaced only here, so every earlier return leaves it as it was.
    out = std::move(t);
    return FormatModule;
}

// A reader type not listed gives FormatNone, which readAudioTags reports as FormatOther.
quint8 formatOf(TagLib::File* f) {
    if (dynamic_cast<TagLib::MPEG::File*>(f)) return FormatMpeg;
    if (dynamic_cast<TagLib::Ogg::Vorbis::File*>(f)) return FormatOggVorbis;
    if (dynamic_cast<TagLib::FLAC::File*>(f)) return FormatFlac;
    if (dynamic_cast<TagLib::RIFF::WAV::File*>(f)) return FormatWav;
    if (dynamic_cast<TagLib::RIFF::AIFF::File*>(f)) return FormatAiff;
    if (dynamic_cast<TagLib::MP4::File*>(f)) return FormatMp4;
    if (dynamic_cast<TagLib::ASF::File*>(f)) return FormatAsf;
    if (dynamic_cast<TagLib::APE::File*>(f)) return FormatApe;
    if (dynamic_cast<TagLib::MPC::File*>(f)) return FormatMusepack;
    if (dynamic_cast<TagLib::WavPack::File*>(f)) return FormatWavPack;
    if (dynamic_cast<TagLib::Ogg::Opus::File*>(f)) return FormatOpus;
    if (dynamic_cast<TagLib::Ogg::Speex::File*>(f)) return FormatSpeex;
    if (dynamic_cast<TagLib::Ogg::FLAC::File*>(f)) return FormatOggFlac;
    if (dynamic_cast<TagLib::TrueAudio::File*>(f)) return FormatTrueAudio;
    return FormatNone;
}

// A file whose name does not match its content (a FLAC file saved as ".mp3"): pick the
// reader by the first bytes instead.
TagLib::File* openByContent(const QByteArray& name, bool readProps) {
    // Opens the file again by its decoded name to read its first 40 bytes, and closes it before
    // TagLib opens the file by name itself.
    QFile q(QFile::decodeName(name));
    if (!openRegularFile(q))
        return nullptr;
    const QByteArray h = q.read(40);
    q.close();
    // Twelve bytes are needed for the RIFF or FORM type at bytes 8 to 11; shorter slices taken by
    // mid() further in simply fail to compare equal.
    if (h.size() < 12)
        return nullptr;
    // Fast properties, as on the first attempt. The caller owns the returned file; readAudioTags
    // hands it to a FileRef.
    const auto style = TagLib::AudioProperties::Fast;
    const char* fn = name.constData();
    if (h.startsWith("fLaC"))
        return new TagLib::FLAC::File(fn, readProps, style);
    // Ogg's first page header is 27 bytes plus a segment table; with one segment the first packet,
    // which names the codec, starts at byte 28.
    if (h.startsWith("OggS")) {
        if (h.mid(28, 7) == QByteArrayLiteral("\x01vorbis"))
            return new TagLib::Ogg::Vorbis::File(fn, readProps, style);
        if (h.mid(28, 8) == QByteArrayLiteral("OpusHead"))
            return new TagLib::Ogg::Opus::File(fn, readProps, style);
        if (h.mid(28, 5) == QByteArrayLiteral("\x7f" "FLAC"))
            return new TagLib::Ogg::FLAC::File(fn, readProps, style);
        if (h.mid(28, 8) == QByteArrayLiteral("Speex   "))
            return new TagLib::Ogg::Speex::File(fn, readProps, style);
        return nullptr;
    }
    // "WAVE" names the RIFF form type at byte 8; AIFF and AIFC files use the FORM container the
    // same way.
    if (h.startsWith("RIFF") && h.mid(8, 4) == QByteArrayLiteral("WAVE"))
        return new TagLib::RIFF::WAV::File(fn, readProps, style);
    if (h.startsWith("FORM") && (h.mid(8, 4) == QByteArrayLiteral("AIFF") ||
                                 h.mid(8, 4) == QByteArrayLiteral("AIFC")))
        return new TagLib::RIFF::AIFF::File(fn, readProps, style);
    // MP4 files begin with an "ftyp" box, whose type field sits at byte 4.
    if (h.mid(4, 4) == QByteArrayLiteral("ftyp"))
        return new TagLib::MP4::File(fn, readProps, style);
    if (h.startsWith("MAC "))
        return new TagLib::APE::File(fn, readProps, style);
    if (h.startsWith("wvpk"))
        return new TagLib::WavPack::File(fn, readProps, style);
    if (h.startsWith("MPCK") || h.startsWith("MP+"))
        return new TagLib::MPC::File(fn, readProps, style);
    if (h.startsWith("TTA1"))
        return new TagLib::TrueAudio::File(fn, readProps, style);
    // The leading bytes of an ASF file's header object.
    if (h.startsWith(QByteArrayLiteral("\x30\x26\xB2\x75\x8E\x66\xCF\x11")))
        return new TagLib::ASF::File(fn, readProps, style);
    // An ID3v2 header, or an MPEG frame sync: 0xFF followed by a byte whose top three bits are
    // set.
    if (h.startsWith("ID3") ||
        (static_cast<unsigned char>(h[0]) == 0xFF && (static_cast<unsigned char>(h[1]) & 0xE0) == 0xE0))
        return new TagLib::MPEG::File(fn, readProps, style);
    return nullptr;
}

// MPEG uses the frame header's channel mode; other formats, or MPEG without properties, name the
// count: 1 gives "Mono", 6 gives "6 channels".
QString channelModeText(TagLib::File* f, quint8 format, int channels) {
    if (format == FormatMpeg) {
        if (const auto* p = static_cast<TagLib::MPEG::File*>(f)->audioProperties()) {
            switch (p->channelMode()) {
            case TagLib::MPEG::Header::Stereo: return QStringLiteral("Stereo");
            case TagLib::MPEG::Header::JointStereo: return QStringLiteral("Joint Stereo");
            case TagLib::MPEG::Header::DualChannel: return QStringLiteral("Dual Channel");
            case TagLib::MPEG::Header::SingleChannel: return QStringLiteral("Mono");
            }
        }
    }
    if (channels == 1)
        return QStringLiteral("Mono");
    if (channels == 2)
        return QStringLiteral("Stereo");
    return QString::number(channels) + QStringLiteral(" channels");
}

// The tags a file's fields come from, the first with a value winning. For MPEG and FLAC these
// are the parts of TagLib's combined tag, in its order, read one by one: the combined tag asks
// the part that holds a field twice, a cost the scan pays on every field of every file. WAV
// adds its RIFF INFO tag after the ID3v2 tag that TagLib's generic tag is limited to.
struct TagSources {
    // Up to three tags; entries may be null when the file lacks that tag, and firstText and
    // firstNumber skip those.
    const TagLib::Tag* tags[3] = {};
    int count = 0;
};

// The order sets the precedence: MPEG takes ID3v2, then APE, then ID3v1; FLAC takes its Xiph
// comment, then ID3v2, then ID3v1.
TagSources tagSources(TagLib::File* file, quint8 format) {
    TagSources s;
    switch (format) {
    case FormatMpeg: {
        auto* mpeg = static_cast<TagLib::MPEG::File*>(file);
        s.tags[0] = mpeg->ID3v2Tag();
        s.tags[1] = mpeg->APETag();
        s.tags[2] = mpeg->ID3v1Tag();
        s.count = 3;
        break;
    }
    case FormatFlac: {
        auto* flac = static_cast<TagLib::FLAC::File*>(file);
        s.tags[0] = flac->xiphComment();
        s.tags[1] = flac->ID3v2Tag();
        s.tags[2] = flac->ID3v1Tag();
        s.count = 3;
        break;
    }
    case FormatWav: {
        auto* wav = static_cast<TagLib::RIFF::WAV::File*>(file);
        s.tags[0] = file->tag();
        s.tags[1] = wav->hasInfoTag() ? wav->InfoTag() : nullptr;
        s.count = 2;
        break;
    }
    default:
        s.tags[0] = file->tag();
        s.count = 1;
        break;
    }
    return s;
}

// An empty value counts as absent, so a blank ID3v2 title falls through to the APE or ID3v1 title.
QString firstText(const TagSources& s, TagLib::String (TagLib::Tag::*get)() const) {
    for (int i = 0; i < s.count; ++i) {
        if (!s.tags[i])
            continue;
        const TagLib::String v = (s.tags[i]->*get)();
        if (!v.isEmpty())
            return toQ(v);
    }
    return {};
}

// Zero counts as absent, as it does for TagLib's numeric getters, so the next tag is asked.
unsigned int firstNumber(const TagSources& s, unsigned int (TagLib::Tag::*get)() const) {
    for (int i = 0; i < s.count; ++i) {
        if (!s.tags[i])
            continue;
        if (const unsigned int v = (s.tags[i]->*get)(); v > 0)
            return v;
    }
    return 0;
}

void fillFromTags(const TagSources& s, AudioTags& out) {
    out.Title = firstText(s, &TagLib::Tag::title);
    out.Artist = firstText(s, &TagLib::Tag::artist);
    out.Album = firstText(s, &TagLib::Tag::album);
    out.Genre = firstText(s, &TagLib::Tag::genre);
    // The year is cut to four digits: a stored 20231 gives "2023".
    if (const unsigned int year = firstNumber(s, &TagLib::Tag::year))
        out.Year = QString::number(year).left(4);
    if (const unsigned int track = firstNumber(s, &TagLib::Tag::track))
        out.Track = QString::number(track);
}

} // namespace

void installLegacyId3v1Decoding() {
    // call_once makes the install idempotent and race-free when scan threads start together; the
    // handler is a function-local static, so the pointer TagLib keeps stays valid for the whole
    // process.
    static std::once_flag once;
    std::call_once(once, [] {
        static LegacyId3v1Handler handler;
        TagLib::ID3v1::Tag::setStringHandler(&handler);
    });
}

// Each step that fails returns FormatNone before `out` is assigned, so callers see either a
// complete result or their old value.
quint8 readAudioTags(const QString& path, AudioTags& out, TagDetail detail) {
    installLegacyId3v1Decoding();
    installLegacyId3v2Decoding();
    // Only regular files: a FIFO or device named like music would block the open for good.
    if (!isRegularFile(path))
        return FormatNone;
    if (isModuleExtension(path))
        return readModule(path, out);

    // The encoded name is what TagLib sees; its extension chooses the reader on the first attempt.
    const QByteArray name = QFile::encodeName(path);
    // TagLib reads through our stream (see tag_read_stream.h); it outlives the FileRef.
    TagReadStream stream(path, name);
    // A file that cannot be opened or holds nothing has no audio, whatever its name.
    const long length = stream.length();
    if (!stream.isOpen() || length <= 0)
        return FormatNone;
    std::unique_ptr<TagLib::FileRef> ref;
    // A result counts only when TagLib built a reader and its properties look like real audio for
    // a file of this length.
    auto plausible = [length](const TagLib::FileRef& r) {
        return !r.isNull() && isPlausibleAudio(r.file(), r.audioProperties(), length);
    };
    try {
        // TagLib reads through the stream; `true` asks it to read audio properties as well as
        // tags.
        ref = std::make_unique<TagLib::FileRef>(&stream, true, TagLib::AudioProperties::Fast);
        if (!plausible(*ref)) {
            ref.reset();
            // A misnamed file gets a second chance: the FileRef takes ownership of the reader made
            // from the first bytes, which opens the file by name rather than through the stream.
            if (TagLib::File* byContent = openByContent(name, true)) {
                ref = std::make_unique<TagLib::FileRef>(byContent);
                if (!plausible(*ref))
                    ref.reset();
            }
        }
    } catch (...) {
        // TagLib reports failures by validity, but a corrupt file must never end a scan.
        return FormatNone;
    }
    if (!ref)
        return FormatNone;

    TagLib::File* file = ref->file();
    const TagLib::AudioProperties* props = ref->audioProperties();
    const quint8 format = formatOf(file);
    AudioTags t;
    fillFromTags(tagSources(file, format), t);
    // Duration comes from milliseconds: 183600 ms gives 183.6, rounded to 184 s.
    t.BitRate = clampU32(props->bitrate());
    t.Channels = clampU32(props->channels());
    t.SampleRate = clampU32(props->sampleRate());
    t.Duration = clampU32(std::llrint(props->lengthInMilliseconds() / 1000.0));
    t.FileSize = clampU32(length);
    t.ChannelMode = channelModeText(file, format, props->channels());
    if (detail == TagDetail::Full) {
        {
            // Several composer values are joined: "A" and "B" give "A, B".
            const TagLib::PropertyMap map = file->properties();
            const auto it = map.find("COMPOSER");
            if (it != map.end())
                t.Composer = toQ(it->second.toString(", ")).trimmed();
        }
        // Lyrics3 blocks are only looked for in MPEG files.
        if (format == FormatMpeg)
            t.lyrics = readLyrics3Title(path);
    }
    out = std::move(t);
    // A reader without its own code still produced plausible audio, so it is reported as
    // FormatOther and never as the failure code.
    return format == FormatNone ? static_cast<quint8>(FormatOther) : format;
}

TagReader::TagReader() = default;

// The flags are cleared before reading, so a failed load never leaves Loaded or TagExists from the
// previous file.
bool TagReader::LoadFile(const QString& fileName) {
    LastFile = fileName;
    Loaded = false;
    TagExists = false;
    FileFormat = readAudioTags(fileName, tag, TagDetail::Full);
    if (FileFormat == FormatNone)
        return false;
    Loaded = true;
    // A tag counts as existing only when both title and artist have non-blank text.
    TagExists = !tag.Title.trimmed().isEmpty() && !tag.Artist.trimmed().isEmpty();
    return true;
}

} // namespace korvex
