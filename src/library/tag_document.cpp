/*
 * Loads and saves the editable tags of an audio file through TagLib, and describes picture bytes
 * for the editor. Loading and saving both settle the file's kind first by name and then by content
 * (detectKind), open it with the matching TagLib class (openKind), and reach that kind's own tag
 * through the accessors id3v2Of, apeOf, xiphOf and gainTag. Loading reads text fields from
 * TagLib's property map plus a few kind-specific items, and pictures from wherever the kind keeps
 * them. Saving reads the whole file into memory and applies fields, lyrics, ReplayGain values and
 * pictures to that copy. Only after TagLib has saved the copy are its bytes written over the file
 * through QSaveFile, so any earlier failure leaves the file on disk as it was.
 */
#include "library/tag_document.h"

#include "library/tag_reader.h"
#include "library/id3_legacy_text.h"
#include "library/log.h"
#include "library/replay_gain_tags.h"
#include "library/taglib_text.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <limits>
#include <memory>

namespace korvex {
namespace {

// ---- the file kinds TagLib writes -------------------------------------------------------

enum class Kind { None, Mpeg, Flac, Vorbis, Opus, OggFlac, Speex, Mp4, Asf, Ape, WavPack, Wav, Aiff, Mpc, TrueAudio };

// The kind a file's name promises; checked against its content before it is believed.
Kind kindByExtension(const QString& path) {
    // Only the text after the last dot counts, and case is ignored: "Song.MP3" gives "mp3" and so
    // Kind::Mpeg. An unknown suffix, and "aac" by its table entry, give Kind::None, which leaves
    // the choice to the content scan in detectKind.
    const QString ext = QFileInfo(path).suffix().toLower();
    static const std::pair<const char*, Kind> kExt[] = {
        {"mp3", Kind::Mpeg},     {"mp2", Kind::Mpeg},    {"mpga", Kind::Mpeg},  {"flac", Kind::Flac},
        {"ogg", Kind::Vorbis},   {"oga", Kind::Vorbis},  {"opus", Kind::Opus},  {"spx", Kind::Speex},
        {"m4a", Kind::Mp4},      {"m4b", Kind::Mp4},     {"mp4", Kind::Mp4},    {"aac", Kind::None},
        {"m4p", Kind::Mp4},      {"alac", Kind::Mp4},    {"wma", Kind::Asf},    {"asf", Kind::Asf},
        {"ape", Kind::Ape},      {"wv", Kind::WavPack},  {"wav", Kind::Wav},    {"aif", Kind::Aiff},
        {"aiff", Kind::Aiff},    {"aifc", Kind::Aiff},   {"mpc", Kind::Mpc},    {"tta", Kind::TrueAudio}};
    for (const auto& [e, k] : kExt)
        if (ext == QLatin1String(e))
            return k;
    return Kind::None;
}

// TagLib's per-format isSupported judges the stream's bytes, not the name. Kind::None is never
// supported, so a caller can pass an unmatched extension straight in.
bool supports(Kind k, TagLib::IOStream* s) {
    switch (k) {
    case Kind::Mpeg: return TagLib::MPEG::File::isSupported(s);
    case Kind::Flac: return TagLib::FLAC::File::isSupported(s);
    case Kind::Vorbis: return TagLib::Ogg::Vorbis::File::isSupported(s);
    case Kind::Opus: return TagLib::Ogg::Opus::File::isSupported(s);
    case Kind::OggFlac: return TagLib::Ogg::FLAC::File::isSupported(s);
    case Kind::Speex: return TagLib::Ogg::Speex::File::isSupported(s);
    case Kind::Mp4: return TagLib::MP4::File::isSupported(s);
    case Kind::Asf: return TagLib::ASF::File::isSupported(s);
    case Kind::Ape: return TagLib::APE::File::isSupported(s);
    case Kind::WavPack: return TagLib::WavPack::File::isSupported(s);
    case Kind::Wav: return TagLib::RIFF::WAV::File::isSupported(s);
    case Kind::Aiff: return TagLib::RIFF::AIFF::File::isSupported(s);
    case Kind::Mpc: return TagLib::MPC::File::isSupported(s);
    case Kind::TrueAudio: return TagLib::TrueAudio::File::isSupported(s);
    case Kind::None: return false;
    }
    return false;
}

// The name first, then the content: a FLAC file saved as ".mp3" is still written as FLAC.
// MPEG comes last, its test being the loosest.
Kind detectKind(const QString& path, TagLib::IOStream* s) {
    // Example: "a.mp3" holding FLAC data gets byName Mpeg, the MPEG test fails, and the scan below
    // returns Flac because it is the first kind whose test passes. "a.flac" holding FLAC data
    // returns here without the scan.
    const Kind byName = kindByExtension(path);
    if (byName != Kind::None && supports(byName, s))
        return byName;
    // The kind already tried by name is skipped. If no test passes, None makes loadTagDocument
    // return an unloaded document and saveTagDocument report Unsupported.
    for (Kind k : {Kind::Flac, Kind::Vorbis, Kind::Opus, Kind::OggFlac, Kind::Speex, Kind::Mp4, Kind::Asf,
                   Kind::Ape, Kind::WavPack, Kind::Wav, Kind::Aiff, Kind::Mpc, Kind::TrueAudio, Kind::Mpeg})
        if (k != byName && supports(k, s))
            return k;
    return Kind::None;
}

// Each object reads through the caller's stream, so the stream must outlive the returned file;
// both callers keep the two in one scope. The false argument skips reading audio properties,
// because only tags are needed. The ID3v2 frame factory goes only to the kinds whose constructors
// take one: MPEG, FLAC and TrueAudio.
std::unique_ptr<TagLib::File> openKind(Kind k, TagLib::IOStream* s) {
    auto* ff = TagLib::ID3v2::FrameFactory::instance();
    const auto fast = TagLib::AudioProperties::Fast;
    switch (k) {
    case Kind::Mpeg: return std::make_unique<TagLib::MPEG::File>(s, ff, false, fast);
    case Kind::Flac: return std::make_unique<TagLib::FLAC::File>(s, ff, false, fast);
    case Kind::Vorbis: return std::make_unique<TagLib::Ogg::Vorbis::File>(s, false, fast);
    case Kind::Opus: return std::make_unique<TagLib::Ogg::Opus::File>(s, false, fast);
    case Kind::OggFlac: return std::make_unique<TagLib::Ogg::FLAC::File>(s, false, fast);
    case Kind::Speex: return std::make_unique<TagLib::Ogg::Speex::File>(s, false, fast);
    case Kind::Mp4: return std::make_unique<TagLib::MP4::File>(s, false, fast);
    case Kind::Asf: return std::make_unique<TagLib::ASF::File>(s, false, fast);
    case Kind::Ape: return std::make_unique<TagLib::APE::File>(s, false, fast);
    case Kind::WavPack: return std::make_unique<TagLib::WavPack::File>(s, false, fast);
    case Kind::Wav: return std::make_unique<TagLib::RIFF::WAV::File>(s, false, fast);
    case Kind::Aiff: return std::make_unique<TagLib::RIFF::AIFF::File>(s, false, fast);
    case Kind::Mpc: return std::make_unique<TagLib::MPC::File>(s, false, fast);
    case Kind::TrueAudio: return std::make_unique<TagLib::TrueAudio::File>(s, ff, false, fast);
    case Kind::None: return nullptr;
    }
    return nullptr;
}

// The ID3v2 tag a kind keeps its pictures and lyrics in, if it is one of those.
TagLib::ID3v2::Tag* id3v2Of(Kind k, TagLib::File* f, bool create) {
    // Only MPEG and TrueAudio honour create; the WAV and AIFF accessors take no flag. Every other
    // kind returns null, which readPictures and writePictures use to move on to the next storage.
    switch (k) {
    case Kind::Mpeg: return static_cast<TagLib::MPEG::File*>(f)->ID3v2Tag(create);
    case Kind::Wav: return static_cast<TagLib::RIFF::WAV::File*>(f)->ID3v2Tag();
    case Kind::Aiff: return static_cast<TagLib::RIFF::AIFF::File*>(f)->tag();
    case Kind::TrueAudio: return static_cast<TagLib::TrueAudio::File*>(f)->ID3v2Tag(create);
    default: return nullptr;
    }
}

// Same pattern for the three kinds that keep pictures in an APE tag; with create true, an empty
// APE tag is made when the file has none.
TagLib::APE::Tag* apeOf(Kind k, TagLib::File* f, bool create) {
    switch (k) {
    case Kind::Ape: return static_cast<TagLib::APE::File*>(f)->APETag(create);
    case Kind::WavPack: return static_cast<TagLib::WavPack::File*>(f)->APETag(create);
    case Kind::Mpc: return static_cast<TagLib::MPC::File*>(f)->APETag(create);
    default: return nullptr;
    }
}

// For the Ogg kinds, tag() is their Xiph comment. Native FLAC is absent here because its pictures
// live in the FLAC file itself and are handled in a separate branch.
TagLib::Ogg::XiphComment* xiphOf(Kind k, TagLib::File* f) {
    switch (k) {
    case Kind::Vorbis: return static_cast<TagLib::Ogg::Vorbis::File*>(f)->tag();
    case Kind::Opus: return static_cast<TagLib::Ogg::Opus::File*>(f)->tag();
    case Kind::OggFlac: return static_cast<TagLib::Ogg::FLAC::File*>(f)->tag();
    case Kind::Speex: return static_cast<TagLib::Ogg::Speex::File*>(f)->tag();
    default: return nullptr;
    }
}

// ---- pictures -----------------------------------------------------------------------------

const char* const kCoverTypeNames[] = {
    "Other",        "File Icon",       "Other File Icon", "Cover (front)",     "Cover (back)",
    "Leaflet Page", "Media",           "Lead Artist",     "Artist",            "Conductor",
    "Band",         "Composer",        "Lyricist",        "Recording Location", "During Recording",
    "During Performance", "Movie Screen Capture", "Coloured Fish", "Illustration", "Band Logo",
    "Publisher Logo"};

// The index follows the picture-type numbering shared by ID3v2 and FLAC, so 3 gives "Cover
// (front)". A type outside the 21 names, such as -1 or 25, gives "Picture".
QString coverTypeName(int type) {
    if (type >= 0 && type < static_cast<int>(std::size(kCoverTypeNames)))
        return QString::fromLatin1(kCoverTypeNames[type]);
    return QStringLiteral("Picture");
}

// Width, height, colour depth, format and a guessed MIME type come from the bytes through
// describePicture; a non-empty stored MIME type then overrides the guess. The name is the explicit
// name, else the description, else the type's name, so an MP4 cover with neither is named "Cover
// (front)".
TagPicture makePicture(const QByteArray& data, const QString& mime, const QString& description, int type,
                       const QString& name = {}) {
    TagPicture p = describePicture(data);
    p.data = data;
    if (!mime.isEmpty())
        p.mimeType = mime;
    p.description = description;
    p.coverType = type;
    p.name = !name.isEmpty() ? name : !description.isEmpty() ? description : coverTypeName(type);
    return p;
}

// APE keeps one picture per key: "Cover Art (Front)" holds "file name\0bytes".
const std::pair<int, const char*> kApeCoverKeys[] = {
    {3, "Cover Art (Front)"}, {4, "Cover Art (Back)"},  {0, "Cover Art (Other)"}, {1, "Cover Art (Icon)"},
    {2, "Cover Art (Other Icon)"}, {5, "Cover Art (Leaflet)"}, {6, "Cover Art (Media)"},
    {7, "Cover Art (Lead Artist)"}, {8, "Cover Art (Artist)"}, {9, "Cover Art (Conductor)"},
    {10, "Cover Art (Band)"}, {11, "Cover Art (Composer)"}, {12, "Cover Art (Lyricist)"},
    {13, "Cover Art (Studio)"}, {14, "Cover Art (Recording)"}, {15, "Cover Art (Performance)"},
    {16, "Cover Art (Movie Scene)"}, {17, "Cover Art (Colored Fish)"}, {18, "Cover Art (Illustration)"},
    {19, "Cover Art (Band Logo)"}, {20, "Cover Art (Publisher Logo)"}};

// Exactly one storage is read per kind, tried in this order, and a kind with none yields an empty
// list. Types are carried as plain ints, so a TagPicture read from one storage can be written to
// another.
QList<TagPicture> readPictures(Kind k, TagLib::File* f) {
    QList<TagPicture> out;
    const auto fromFlac = [&out](const TagLib::List<TagLib::FLAC::Picture*>& list) {
        for (const TagLib::FLAC::Picture* p : list)
            out.append(makePicture(toQ(p->data()), toQ(p->mimeType()), toQ(p->description()),
                                   static_cast<int>(p->type())));
    };
    // create is false, so reading never adds a tag. A frame listed under "APIC" that is not an
    // AttachedPictureFrame is skipped by the cast.
    if (TagLib::ID3v2::Tag* id3 = id3v2Of(k, f, false)) {
        for (const TagLib::ID3v2::Frame* fr : id3->frameList("APIC"))
            if (const auto* a = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(fr))
                out.append(makePicture(toQ(a->picture()), toQ(a->mimeType()), toQ(a->description()),
                                       static_cast<int>(a->type())));
    } else if (k == Kind::Flac) {
        fromFlac(static_cast<TagLib::FLAC::File*>(f)->pictureList());
    } else if (TagLib::Ogg::XiphComment* x = xiphOf(k, f)) {
        fromFlac(x->pictureList());
    } else if (k == Kind::Mp4) {
        // MP4 covers carry no type, description or MIME type. Each becomes a front cover (type 3)
        // whose MIME type is guessed by describePicture.
        const TagLib::MP4::Tag* t = static_cast<TagLib::MP4::File*>(f)->tag();
        if (t && t->contains("covr"))
            for (const TagLib::MP4::CoverArt& c : t->item("covr").toCoverArtList())
                out.append(makePicture(toQ(c.data()), {}, {}, 3));
    } else if (k == Kind::Asf) {
        const TagLib::ASF::Tag* t = static_cast<TagLib::ASF::File*>(f)->tag();
        if (t)
            for (const TagLib::ASF::Attribute& a : t->attribute("WM/Picture")) {
                const TagLib::ASF::Picture p = a.toPicture();
                if (p.isValid())
                    out.append(makePicture(toQ(p.picture()), toQ(p.mimeType()), toQ(p.description()),
                                           static_cast<int>(p.type())));
            }
    } else if (TagLib::APE::Tag* ape = apeOf(k, f, false)) {
        // Each type has one key, so at most 21 APE pictures are read, in table order. The map is
        // looked up with the key in upper case, and an item that is not binary is ignored.
        for (const auto& [type, key] : kApeCoverKeys) {
            const auto& items = ape->itemListMap();
            const auto it = items.find(TagLib::String(key).upper());
            if (it == items.end() || it->second.type() != TagLib::APE::Item::Binary)
                continue;
            const QByteArray value = toQ(it->second.binaryData());
            // Example: a value of "front.jpg", a zero byte, then the image gives fileName
            // "front.jpg" and data starting after the zero. With no zero byte, the whole value is
            // the image; its name and description are then empty, so makePicture names it after
            // its type.
            const qsizetype nul = value.indexOf('\0');
            const QString fileName = nul >= 0 ? QString::fromUtf8(value.left(nul)) : QString();
            out.append(makePicture(nul >= 0 ? value.mid(nul + 1) : value, {}, fileName, type, fileName));
        }
    }
    return out;
}

// The caller's FLAC file or Xiph comment takes the returned object through addPicture. The stored
// dimensions and depth are copied as they are, not recomputed from the data.
TagLib::FLAC::Picture* flacPicture(const TagPicture& p) {
    auto* fp = new TagLib::FLAC::Picture;
    fp->setType(static_cast<TagLib::FLAC::Picture::Type>(p.coverType));
    fp->setMimeType(toT(p.mimeType));
    fp->setDescription(toT(p.description));
    fp->setWidth(p.width);
    fp->setHeight(p.height);
    fp->setColorDepth(p.colorDepth);
    fp->setNumColors(p.colorCount);
    fp->setData(toT(p.data));
    return fp;
}

// An empty string counts as Latin-1. Code points up to 0xFF pass, so "café" is Latin-1 and a
// string holding the euro sign (U+20AC) is not.
bool isLatin1(const QString& s) {
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// Replaces every embedded picture with the list; false for a kind that keeps none.
bool writePictures(Kind k, TagLib::File* f, const QList<TagPicture>& pictures) {
    // An empty list removes every picture. Each branch clears what was there first, so pictures
    // deleted in the editor disappear. ID3v2 is created here when missing, so an MP3 without that
    // tag gains one.
    if (TagLib::ID3v2::Tag* id3 = id3v2Of(k, f, true)) {
        id3->removeFrames("APIC");
        for (const TagPicture& p : pictures) {
            auto* a = new TagLib::ID3v2::AttachedPictureFrame;
            // Latin-1 is used when every character of the description fits, and UTF-16 otherwise,
            // so no character is lost.
            a->setTextEncoding(isLatin1(p.description) ? TagLib::String::Latin1 : TagLib::String::UTF16);
            a->setMimeType(toT(p.mimeType));
            a->setDescription(toT(p.description));
            a->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(p.coverType));
            a->setPicture(toT(p.data));
            id3->addFrame(a);
        }
        return true;
    }
    if (k == Kind::Flac) {
        auto* flac = static_cast<TagLib::FLAC::File*>(f);
        flac->removePictures();
        for (const TagPicture& p : pictures)
            flac->addPicture(flacPicture(p));
        return true;
    }
    if (TagLib::Ogg::XiphComment* x = xiphOf(k, f)) {
        x->removeAllPictures();
        for (const TagPicture& p : pictures)
            x->addPicture(flacPicture(p));
        return true;
    }
    if (k == Kind::Mp4) {
        TagLib::MP4::Tag* t = static_cast<TagLib::MP4::File*>(f)->tag();
        if (!t)
            return false;
        TagLib::MP4::CoverArtList list;
        for (const TagPicture& p : pictures) {
            auto format = TagLib::MP4::CoverArt::Unknown;
            switch (p.format) {
            case PictureJpeg: format = TagLib::MP4::CoverArt::JPEG; break;
            case PicturePng: format = TagLib::MP4::CoverArt::PNG; break;
            case PictureBmp: format = TagLib::MP4::CoverArt::BMP; break;
            case PictureGif: format = TagLib::MP4::CoverArt::GIF; break;
            default: break;
            }
            list.append(TagLib::MP4::CoverArt(format, toT(p.data)));
        }
        // An empty list removes the "covr" item rather than storing an empty one.
        if (list.isEmpty())
            t->removeItem("covr");
        else
            t->setItem("covr", TagLib::MP4::Item(list));
        return true;
    }
    if (k == Kind::Asf) {
        TagLib::ASF::Tag* t = static_cast<TagLib::ASF::File*>(f)->tag();
        if (!t)
            return false;
        t->removeItem("WM/Picture");
        for (const TagPicture& p : pictures) {
            TagLib::ASF::Picture ap;
            ap.setMimeType(toT(p.mimeType));
            ap.setDescription(toT(p.description));
            ap.setType(static_cast<TagLib::ASF::Picture::Type>(p.coverType));
            ap.setPicture(toT(p.data));
            t->addAttribute("WM/Picture", TagLib::ASF::Attribute(ap));
        }
        return true;
    }
    // Every cover key is cleared first, including keys the new list will not use, so no old
    // picture survives under an unused key.
    if (TagLib::APE::Tag* ape = apeOf(k, f, true)) {
        for (const auto& [type, key] : kApeCoverKeys)
            ape->removeItem(key);
        QList<const char*> freeKeys;
        for (const auto& entry : kApeCoverKeys)
            freeKeys.append(entry.second);
        // Example with two front covers: the first takes "Cover Art (Front)". That key is then
        // gone from freeKeys, so the second takes the first free key in table order, "Cover Art
        // (Back)". A type with no key of its own, such as 25, also takes the first free key.
        // Pictures beyond the 21 keys are not written.
        for (const TagPicture& p : pictures) {
            // The key of its type, or when that is taken the next free one.
            const char* key = nullptr;
            for (const auto& [type, k2] : kApeCoverKeys)
                if (type == p.coverType && freeKeys.contains(k2))
                    key = k2;
            if (!key && !freeKeys.isEmpty())
                key = freeKeys.first();
            if (!key)
                break; // every APE picture key is taken
            freeKeys.removeOne(key);
            // The stored file name is the description when there is one, else the picture's name,
            // matching how readPictures splits the value back into file name and data.
            const QString fileName = !p.description.isEmpty() ? p.description : p.name;
            const QByteArray value = fileName.toUtf8() + '\0' + p.data;
            // The true flag stores the item as binary, the only item type readPictures accepts.
            ape->setItem(key, TagLib::APE::Item(key, toT(value), true));
        }
        return true;
    }
    return false;
}

// ---- fields -------------------------------------------------------------------------------

QString property(const TagLib::PropertyMap& map, const char* key) {
    // A missing key and a key with no values both give an empty string. Several values are joined
    // with "; ", so ARTIST ["A", "B"] reads as "A; B".
    const auto it = map.find(key);
    if (it == map.end() || it->second.isEmpty())
        return {};
    return toQ(it->second.toString("; "));
}

// MP4 and ASF have no release-date key in the tag library's map: a free-form item of that name
// carries it.
const char kMp4ReleaseDate[] = "----:com.apple.iTunes:RELEASEDATE";
const char kAsfReleaseDate[] = "RELEASEDATE";

// MP4 joins all strings of the item with "; ", while ASF reads only the first attribute of that
// name. Other kinds return empty, so readFields falls through to DATE and then YEAR.
QString customReleaseDate(Kind k, TagLib::File* f) {
    if (k == Kind::Mp4) {
        const TagLib::MP4::Tag* t = static_cast<TagLib::MP4::File*>(f)->tag();
        if (t && t->contains(kMp4ReleaseDate))
            return toQ(t->item(kMp4ReleaseDate).toStringList().toString("; "));
    } else if (k == Kind::Asf) {
        const TagLib::ASF::Tag* t = static_cast<TagLib::ASF::File*>(f)->tag();
        if (t && t->contains(kAsfReleaseDate))
            return toQ(t->attribute(kAsfReleaseDate).front().toString());
    }
    return {};
}

// Whitespace-only text removes the item, as in setOrErase. Kinds other than MP4 and ASF are left
// alone, because their date goes through the property map.
void setCustomReleaseDate(Kind k, TagLib::File* f, const QString& value) {
    if (k == Kind::Mp4) {
        if (TagLib::MP4::Tag* t = static_cast<TagLib::MP4::File*>(f)->tag()) {
            if (value.trimmed().isEmpty())
                t->removeItem(kMp4ReleaseDate);
            else
                t->setItem(kMp4ReleaseDate, TagLib::MP4::Item(TagLib::StringList(toT(value))));
        }
    } else if (k == Kind::Asf) {
        if (TagLib::ASF::Tag* t = static_cast<TagLib::ASF::File*>(f)->tag()) {
            if (value.trimmed().isEmpty())
                t->removeItem(kAsfReleaseDate);
            else
                t->setAttribute(kAsfReleaseDate, TagLib::ASF::Attribute(toT(value)));
        }
    }
}

// The first "USLT" frame of an ID3v2 tag.
TagLib::ID3v2::UnsynchronizedLyricsFrame* firstLyricsFrame(TagLib::ID3v2::Tag* id3) {
    // A null tag, as for any non-MPEG kind or an MP3 without ID3v2, gives null. Only the first
    // frame counts; if it is not the expected class, the cast gives null and the file reads as
    // having no lyrics.
    if (!id3)
        return nullptr;
    const TagLib::ID3v2::FrameList frames = id3->frameList("USLT");
    return frames.isEmpty() ? nullptr : dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame*>(frames.front());
}

// lyricsFrame is written only for an MP3 whose first lyrics frame exists; otherwise the caller's
// value is left as it was.
TagFields readFields(Kind k, TagLib::File* f, LyricsFrameInfo& lyricsFrame) {
    const TagLib::PropertyMap map = f->properties();
    TagFields t;
    t.title = property(map, "TITLE");
    t.artist = property(map, "ARTIST");
    t.album = property(map, "ALBUM");
    t.composer = property(map, "COMPOSER");
    // Example: a tag holding only DATE "1999" gives year "1999". A tag holding RELEASEDATE
    // "1999-05-01" and DATE "1999" gives "1999-05-01", because the release date is tried first.
    t.year = property(map, "RELEASEDATE");
    if (t.year.isEmpty())
        t.year = customReleaseDate(k, f);
    if (t.year.isEmpty())
        t.year = property(map, "DATE");
    if (t.year.isEmpty())
        t.year = property(map, "YEAR");
    t.track = property(map, "TRACKNUMBER");
    t.genre = property(map, "GENRE");
    t.albumArtist = property(map, "ALBUMARTIST");
    t.copyright = property(map, "COPYRIGHT");
    t.purchaseAccount = property(map, "PURCHASEACCOUNT");
    t.purchaseCountry = property(map, "PURCHASECOUNTRY");
    t.purchaseDate = property(map, "PURCHASEDATE");
    // MP3 lyrics come from the frame itself, so its language and description can be recorded for
    // the editor; other kinds read them from the property map.
    if (k == Kind::Mpeg) {
        if (auto* uslt = firstLyricsFrame(id3v2Of(k, f, false))) {
            t.lyrics = toQ(uslt->text());
            lyricsFrame.present = true;
            lyricsFrame.language = toQ(uslt->language());
            lyricsFrame.description = toQ(uslt->description());
        }
    } else {
        t.lyrics = property(map, "LYRICS");
    }
    return t;
}

// Whitespace-only text counts as empty, so "  " erases the key. Any other text replaces all of the
// key's values with one value, untrimmed.
void setOrErase(TagLib::PropertyMap& map, const char* key, const QString& value) {
    if (value.trimmed().isEmpty())
        map.erase(key);
    else
        map.replace(key, TagLib::StringList(toT(value)));
}

// The tag that holds a file's ReplayGain values: the one players read first.
TagLib::Tag* gainTag(Kind k, TagLib::File* f) {
    // With create true, MPEG, FLAC, APE, WavPack, MPC and TrueAudio gain the tag when it is
    // missing; FLAC gets a Xiph comment. Kinds without a case use the file's main tag.
    switch (k) {
    case Kind::Mpeg: return static_cast<TagLib::MPEG::File*>(f)->ID3v2Tag(true);
    case Kind::Flac: return static_cast<TagLib::FLAC::File*>(f)->xiphComment(true);
    case Kind::Ape: return static_cast<TagLib::APE::File*>(f)->APETag(true);
    case Kind::WavPack: return static_cast<TagLib::WavPack::File*>(f)->APETag(true);
    case Kind::Mpc: return static_cast<TagLib::MPC::File*>(f)->APETag(true);
    case Kind::TrueAudio: return static_cast<TagLib::TrueAudio::File*>(f)->ID3v2Tag(true);
    case Kind::Wav: return static_cast<TagLib::RIFF::WAV::File*>(f)->ID3v2Tag();
    default: return f->tag();
    }
}

// Works on a copy of the property map and writes it back once through setProperties. Only the six
// listed fields are compared with their loaded values; the year is always rewritten, and lyrics
// only for non-MP3 files and only when changed.
void applyFields(Kind k, TagLib::File* f, const TagChanges& c) {
    TagLib::PropertyMap map = f->properties();
    const TagFields& n = c.fields;
    const TagFields& o = c.loadedFields;
    // A field left as loaded keeps its frames (several values, their encoding) untouched.
    const std::tuple<const char*, const QString*, const QString*> edited[] = {
        {"TITLE", &n.title, &o.title},       {"ARTIST", &n.artist, &o.artist},
        {"ALBUM", &n.album, &o.album},       {"COMPOSER", &n.composer, &o.composer},
        {"TRACKNUMBER", &n.track, &o.track}, {"GENRE", &n.genre, &o.genre}};
    // Example: a title changed from "Intro" to "" erases TITLE. An artist left at "A; B" is not
    // touched, so its two original values are not merged into one string.
    for (const auto& [key, now, before] : edited)
        if (*now != *before)
            setOrErase(map, key, *now);
    // The year always goes into both keys, so readers of either agree.
    setOrErase(map, "RELEASEDATE", n.year);
    setOrErase(map, "DATE", n.year);
    // YEAR is dropped so an old value there cannot disagree with the two keys just written; an
    // empty year erases all three.
    map.erase("YEAR");
    // MP3 lyrics are left out here because saveTagDocument writes them into the USLT frame through
    // applyMp3Lyrics.
    if (k != Kind::Mpeg && n.lyrics != o.lyrics)
        setOrErase(map, "LYRICS", n.lyrics);
    f->setProperties(map);
    // Writes the free-form MP4 or ASF item with the same year, or removes it when the year is
    // empty; other kinds are unaffected.
    setCustomReleaseDate(k, f, n.year);
}

// MP3 lyrics: the text of the first "USLT" frame is replaced, its language and description kept.
void applyMp3Lyrics(TagLib::ID3v2::Tag* id3, const QString& lyrics) {
    // With no frame and empty lyrics nothing is added, so an MP3 without lyrics gains no empty
    // frame.
    auto* uslt = firstLyricsFrame(id3);
    if (!uslt) {
        if (lyrics.isEmpty())
            return;
        uslt = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
        uslt->setLanguage("XXX");
        id3->addFrame(uslt);
    }
    // An existing frame keeps its encoding while the text fits Latin-1, and switches to UTF-16
    // only when a character does not. Empty lyrics on an existing frame give it empty text, and
    // the frame stays.
    if (!isLatin1(lyrics))
        uslt->setTextEncoding(TagLib::String::UTF16);
    uslt->setText(toT(lyrics));
}

// ID3v2.3 has no release-date frame: the release date travels in a user text frame there.
void moveReleaseDateForV23(TagLib::ID3v2::Tag* id3) {
    // Called only for version 2.3 tags, just before saving; with no release-date frame there is
    // nothing to move.
    const TagLib::ID3v2::FrameList tdrl = id3->frameList("TDRL");
    if (tdrl.isEmpty())
        return;
    // Only the first frame's text is kept. All such frames are removed and any earlier
    // "RELEASEDATE" user frame is replaced, so the tag ends with exactly one.
    const TagLib::String value = tdrl.front()->toString();
    id3->removeFrames("TDRL");
    auto* old = TagLib::ID3v2::UserTextIdentificationFrame::find(id3, "RELEASEDATE");
    if (old)
        id3->removeFrame(old);
    id3->addFrame(new TagLib::ID3v2::UserTextIdentificationFrame("RELEASEDATE", TagLib::StringList(value),
                                                                 TagLib::String::UTF16));
}

// Reads the whole file so saveTagDocument can edit it in memory. An empty file, or one larger than
// half the range of unsigned int (2147483647 bytes with a 32-bit unsigned int), is refused with a
// message.
bool readWhole(const QString& path, TagLib::ByteVector& out, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    if (size <= 0 || size > std::numeric_limits<unsigned int>::max() / 2) {
        error = QStringLiteral("unexpected file size %1").arg(size);
        return false;
    }
    out.resize(static_cast<unsigned int>(size));
    qint64 done = 0;
    // read may return fewer bytes than asked, so it loops. A count of zero or less before the end
    // counts as failure.
    while (done < size) {
        const qint64 n = file.read(out.data() + done, size - done);
        if (n <= 0) {
            error = file.errorString();
            return false;
        }
        done += n;
    }
    return true;
}

// Writes the bytes beside the file and renames them over it only once they are all on disk.
// A file the user made read-only is writable for the moment of the save and read-only again
// after it.
bool replaceFile(const QString& path, const TagLib::ByteVector& bytes, QString& error) {
    // Only the mode bits: the "user" bits say what this process may do, and handing them back
    // to setPermissions would add the owner's write bit for a process that may write anyway.
    const QFileDevice::Permissions perms =
        QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // Example: a file with mode r--r--r-- has no owner write bit, so it becomes rw-r--r-- for the
    // save, and perms restores r--r--r-- afterwards. A file that is already writable is left as it
    // is.
    const bool readOnly = !(perms & QFileDevice::WriteOwner);
    if (readOnly && !QFile::setPermissions(path, perms | QFileDevice::WriteOwner)) {
        error = QStringLiteral("cannot make the file writable");
        return false;
    }
    // QSaveFile writes to a temporary file beside the target and renames it over the target on
    // commit, so a failed write leaves the original intact.
    QSaveFile out(path);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        qint64 done = 0;
        const qint64 size = bytes.size();
        // A short write continues from where it stopped; a write of zero or fewer bytes stops the
        // loop and fails the save.
        while (ok && done < size) {
            const qint64 n = out.write(bytes.data() + done, size - done);
            ok = n > 0;
            done += std::max<qint64>(n, 0);
        }
        ok = ok && out.commit();
    }
    if (!ok) {
        error = out.errorString();
        out.cancelWriting();
    }
    // Runs on success and on failure alike, so a read-only file does not stay writable.
    QFile::setPermissions(path, perms);
    return ok;
}

} // namespace

// ---- public -------------------------------------------------------------------------------

TagPicture describePicture(const QByteArray& bytes) {
    // Sets format, MIME type and colour depth from the first bytes, and width and height from the
    // image header. Input shorter than two bytes, or with first bytes it does not recognise,
    // returns the default TagPicture with no size read.
    TagPicture p;
    // Reads past the end give 0, so the fixed offsets below need no bounds checks. For example, a
    // 20-byte BMP reads its bits per pixel as 0 and falls through to depth 32.
    const auto u8 = [&bytes](qsizetype i) { return i < bytes.size() ? static_cast<quint8>(bytes[i]) : 0; };
    const auto le16 = [&](qsizetype i) { return static_cast<int>(u8(i) | (u8(i + 1) << 8)); };
    const auto le32 = [&](qsizetype i) {
        return static_cast<quint32>(le16(i)) | (static_cast<quint32>(le16(i + 2)) << 16);
    };
    if (bytes.size() < 2)
        return p;
    if (u8(0) == 0xFF && u8(1) == 0xD8) {
        p.format = PictureJpeg;
        p.mimeType = QStringLiteral("image/jpeg");
        p.colorDepth = 24;
    } else if (u8(0) == 0x89 && u8(1) == 0x50) {
        p.format = PicturePng;
        p.mimeType = QStringLiteral("image/png");
        p.colorDepth = u8(24); // IHDR's bit depth
    } else if (u8(0) == 0x47 && u8(1) == 0x49) {
        p.format = PictureGif;
        p.mimeType = QStringLiteral("image/gif");
        p.colorDepth = (u8(10) & 0x07) + 1; // the logical screen's colour resolution
    } else if (u8(0) == 0x42 && u8(1) == 0x4D) {
        p.format = PictureBmp;
        p.mimeType = QStringLiteral("image/bmp");
        // BMP offsets: bits per pixel at 28, compression at 30, the info-header size at 14, and
        // the green mask at 58 when the header carries bit fields. le16 and le32 read them
        // little-endian.
        const int bits = le16(28);
        const quint32 compression = le32(30);
        const quint32 headerSize = le32(14);
        // Example: an uncompressed 24-bit BMP gives depth 24. A 16-bit one with compression 3
        // gives 16 when its green mask is 0x07E0 and 15 otherwise.
        if (compression == 0 && (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32))
            p.colorDepth = bits;
        else if (bits == 16 && compression == 0)
            p.colorDepth = 15; // plain 16-bit bitmaps are 5-5-5
        else if (bits == 16 && compression == 3 && headerSize >= 40)
            // Bit fields: a green mask of six bits makes it 5-6-5.
            p.colorDepth = le32(58) == 0x07E0 ? 16 : 15;
        else if ((bits == 4 || bits == 8) && (compression == 1 || compression == 2))
            p.colorDepth = bits; // run-length encoded palettes
        else
            p.colorDepth = 32; // device-dependent and custom formats
    } else {
        return p;
    }
    // QImageReader::size reads only the header, so the dimensions cost no full decode. If the
    // reader cannot tell the size, width and height keep their defaults.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid()) {
        p.width = size.width();
        p.height = size.height();
    }
    return p;
}

// Unlike describePicture, this decodes the whole image, so a file whose first bytes look right but
// whose data cannot be decoded is refused. An unreadable or empty file also gives false, and out
// is left unchanged.
bool pictureFromFile(const QString& path, TagPicture& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return false;
    TagPicture p = describePicture(data);
    // The picture must decode, whatever its first bytes say.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // A picture loaded from disk becomes a front cover named and described by its file name, for
    // example "cover.jpg". The decoded size replaces the header size.
    const QString fileName = QFileInfo(path).fileName();
    p.name = fileName;
    p.description = fileName;
    p.coverType = 3;
    p.width = image.width();
    p.height = image.height();
    p.colorCount = 0;
    p.data = data;
    // A format describePicture does not recognise is still accepted once the image decodes, but
    // its MIME type, size and depth are cleared.
    if (p.format == PictureUnknown) { // a picture TIFF or icon: the kind stays unknown
        p.mimeType.clear();
        p.width = p.height = p.colorDepth = 0;
    }
    out = std::move(p);
    return true;
}

// The comparison ignores case, so "IMAGE/JPEG" gives ".jpg". Any other type, including an empty
// one, gives ".unknown".
QString pictureFileExtension(const QString& mimeType) {
    const QString m = mimeType.toLower();
    if (m == QLatin1String("image/jpeg") || m == QLatin1String("image/jpg"))
        return QStringLiteral(".jpg");
    if (m == QLatin1String("image/png"))
        return QStringLiteral(".png");
    if (m == QLatin1String("image/gif"))
        return QStringLiteral(".gif");
    if (m == QLatin1String("image/bmp") || m == QLatin1String("image/bitmap"))
        return QStringLiteral(".bmp");
    return QStringLiteral(".unknown");
}

// The list is built once, on first use; a function-local static is initialised thread-safely, and
// every later call returns the same object.
const QStringList& genreNames() {
    static const QStringList names = [] {
        static const char* const kNames[] = {
            "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
            "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
            "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
            "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
            "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul",
            "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
            "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
            "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
            "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes",
            "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
            "Rock & Roll", "Hard Rock",
            // The common extension.
            "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival",
            "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock",
            "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour",
            "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
            "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
            "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella",
            "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror",
            "Indie", "BritPop", "Negerunk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal",
            "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
            "Trash Metal", "Anime", "JPop", "Synthpop"};
        QStringList l;
        for (const char* n : kNames)
            l.append(QString::fromLatin1(n));
        return l;
    }();
    return names;
}

// The legacy ID3 text decoders are installed before any tag is read. A missing file, an unknown
// kind or a file TagLib rejects returns a document with only the path filled in. loaded is set
// only after both the fields and the pictures have been read.
TagDocument loadTagDocument(const QString& path) {
    installLegacyId3v1Decoding();
    installLegacyId3v2Decoding();
    TagDocument doc;
    doc.path = path;
    try {
        // The true argument opens the file read-only, so loading cannot change it.
        TagLib::FileStream stream(QFile::encodeName(path).constData(), true);
        if (!stream.isOpen())
            return doc;
        const Kind kind = detectKind(path, &stream);
        std::unique_ptr<TagLib::File> file = openKind(kind, &stream);
        if (!file || !file->isValid())
            return doc;
        doc.fields = readFields(kind, file.get(), doc.lyricsFrame);
        doc.pictures = readPictures(kind, file.get());
        doc.loaded = true;
    } catch (...) {
        // TagLib reports failures by validity, but a damaged file must not end the editor.
        qCWarning(lcLibrary).noquote() << "cannot read the tags of" << path;
        // Whatever was read before the exception is discarded, so the editor never sees a
        // half-filled document.
        doc = TagDocument{};
        doc.path = path;
    }
    return doc;
}

// The bytes are edited inside a ByteVectorStream. Every return before replaceFile leaves the file
// on disk unchanged, with the status and detail naming the step that failed.
TagSaveResult saveTagDocument(const QString& path, const TagChanges& changes) {
    installLegacyId3v1Decoding();
    installLegacyId3v2Decoding();
    TagSaveResult result;
    // Returns a copy of result with the failure recorded, so each early exit is a single return
    // fail(...).
    const auto fail = [&result](TagSaveStatus s, const QString& detail) {
        result.status = s;
        result.detail = detail;
        return result;
    };
    TagLib::ByteVector bytes;
    QString error;
    if (!readWhole(path, bytes, error))
        return fail(TagSaveStatus::ReadFailed, error);
    TagLib::ByteVectorStream stream(bytes);
    bytes.clear(); // the stream holds the only copy from here
    try {
        const Kind kind = detectKind(path, &stream);
        if (kind == Kind::None)
            return fail(TagSaveStatus::Unsupported, QFileInfo(path).suffix());
        std::unique_ptr<TagLib::File> file = openKind(kind, &stream);
        if (!file || !file->isValid())
            return fail(TagSaveStatus::ReadFailed, QStringLiteral("the tag library cannot read the file"));
        // Fields go in first through the property map; the MP3 lyrics, pictures and ID3 version
        // handling below run after them on the same tag.
        applyFields(kind, file.get(), changes);
        // The values go into the tag that gainTag picks, with a flag that is true only for Opus.
        if (changes.replayGain)
            writeGainToTag(gainTag(kind, file.get()), *changes.replayGain, kind == Kind::Opus);
        bool saved = false;
        if (kind == Kind::Mpeg) {
            auto* mpeg = static_cast<TagLib::MPEG::File*>(file.get());
            TagLib::ID3v2::Tag* id3 = mpeg->ID3v2Tag(true);
            applyMp3Lyrics(id3, changes.fields.lyrics);
            if (changes.picturesChanged)
                writePictures(kind, file.get(), changes.pictures);
            // The file keeps its ID3v2 version; an ID3v1 tag is kept up to date, never added.
            const bool v23 = mpeg->hasID3v2Tag() && id3->header()->majorVersion() == 3;
            if (v23)
                moveReleaseDateForV23(id3);
            // ID3v2 is always written, and ID3v1 only when the file already had one. StripNone
            // keeps tags that are not written, and DoNotDuplicate stops TagLib from copying one
            // tag's content into the other.
            int tags = TagLib::MPEG::File::ID3v2;
            if (mpeg->hasID3v1Tag())
                tags |= TagLib::MPEG::File::ID3v1;
            saved = mpeg->save(tags, TagLib::File::StripNone, v23 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4,
                               TagLib::File::DoNotDuplicate);
        } else {
            // A kind that cannot hold pictures fails the save only when the pictures were actually
            // changed; otherwise its field edits still go through.
            if (changes.picturesChanged && !writePictures(kind, file.get(), changes.pictures))
                return fail(TagSaveStatus::Unsupported, QStringLiteral("no pictures in this kind of file"));
            saved = file->save();
        }
        if (!saved)
            return fail(TagSaveStatus::TagWriteFailed, QStringLiteral("the tag library could not write the tags"));
    } catch (...) {
        return fail(TagSaveStatus::TagWriteFailed, QStringLiteral("the tag library failed"));
    }
    // stream.data() now holds the bytes TagLib saved, and they become the file's new content in
    // one rename.
    if (!replaceFile(path, *stream.data(), error))
        return fail(TagSaveStatus::WriteFailed, error);
    // Reached only when every step succeeded, so the result is returned as it was first
    // constructed.
    return result;
}

} // namespace korvex
