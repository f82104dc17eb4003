/*
 * Finds the lyrics of a local audio file by trying sources in a fixed order: a synced ".lrc" file
 * beside it, then a SYLT frame timed in milliseconds, then a lyrics tag parsed as LRC, then an
 * unsynced ".lrc" file. readTags gets both the timed lines and the plain tag text in one TagLib
 * pass. readTrackLyrics chooses among the results and records which source won.
 */
#include "library/track_lyrics.h"

#include "core/text_codec.h"
#include "library/log.h"
#include "library/taglib_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>

namespace korvex {
namespace {

// A lyrics file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxLrcBytes = 1024 * 1024;

// A missing, unopenable or oversized file gives empty Lyrics. QFile reports the size from the file
// system before the file is opened.
Lyrics readLrcFile(const QString& path) {
    QFile f(path);
    if (f.size() > kMaxLrcBytes || !f.open(QIODevice::ReadOnly))
        return {};
    return parseLrc(decodeText(f.readAll()).text);
}

// Raw tag lyrics. `sync` holds the SYLT lines in frame order, not yet sorted. `text` holds the
// first USLT frame or the LYRICS property.
struct TagLyrics {
    QString text;
    QList<LyricLine> sync;
};

TagLyrics readTags(const QString& path) {
    TagLyrics out;
    try {
        // Only tags are read; the false argument skips the audio properties.
        const TagLib::FileRef ref(QFile::encodeName(path).constData(), false);
        if (ref.isNull())
            return out;
        // MPEG files are read through their ID3v2 tag alone. Without one they give nothing, and
        // the property-map lookup below is never reached for them.
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file())) {
            TagLib::ID3v2::Tag* id3 = mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr;
            if (!id3)
                return out;
            // The first frame with absolute millisecond stamps that yields lines wins, and later
            // frames are ignored.
            for (TagLib::ID3v2::Frame* frame : id3->frameList("SYLT")) {
                auto* sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame*>(frame);
                if (!sylt || sylt->timestampFormat() !=
                                 TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds)
                    continue;
                for (const auto& entry : sylt->synchedText())
                    out.sync.append({qint64(entry.time), toQ(entry.text).trimmed()});
                if (!out.sync.isEmpty())
                    break;
            }
            const TagLib::ID3v2::FrameList uslt = id3->frameList("USLT");
            if (!uslt.isEmpty())
                if (auto* frame =
                        dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame*>(uslt.front()))
                    out.text = toQ(frame->text());
            return out;
        }
        const TagLib::PropertyMap map = ref.file()->properties();
        // Matches "LYRICS" or a keyed "LYRICS:<description>". Several values are joined with
        // newlines, and the first matching key in the map's order is used.
        for (const auto& [key, values] : map) {
            if (key == "LYRICS" || key.startsWith("LYRICS:")) {
                out.text = toQ(values.toString("\n"));
                break;
            }
        }
    } catch (...) {
        // A damaged file has no lyrics; it must not end the page.
        qCInfo(lcLibrary) << "lyrics not read:" << path;
    }
    return out;
}

} // namespace

QString lrcFileBeside(const QString& audioPath) {
    const QFileInfo info(audioPath);
    const QString base = info.completeBaseName();
    const QDir dir = info.dir();
    for (const QString& suffix : {QStringLiteral(".lrc"), QStringLiteral(".LRC")}) {
        const QString candidate = dir.filePath(base + suffix);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

TrackLyrics readTrackLyrics(const QString& audioPath) {
    TrackLyrics out;
    if (audioPath.isEmpty())
        return out;
    Lyrics fromFile;
    // A synced .lrc beats every other source. An unsynced one is kept in fromFile as the last
    // fallback.
    if (const QString lrc = lrcFileBeside(audioPath); !lrc.isEmpty()) {
        fromFile = readLrcFile(lrc);
        if (fromFile.synced()) {
            out.source = TrackLyrics::Source::LrcFile;
            out.lyrics = std::move(fromFile);
            return out;
        }
    }
    TagLyrics tags = readTags(audioPath);
    if (!tags.sync.isEmpty()) {
        // The stable sort keeps lines with equal stamps in frame order. Stamps 5000, 1000a, 1000b
        // become 1000a, 1000b, 5000.
        std::stable_sort(tags.sync.begin(), tags.sync.end(),
                         [](const LyricLine& a, const LyricLine& b) { return a.ms < b.ms; });
        QStringList texts;
        for (const LyricLine& l : std::as_const(tags.sync))
            texts.append(l.text);
        out.source = TrackLyrics::Source::SyncFrame;
        out.lyrics.timed = std::move(tags.sync);
        out.lyrics.text = texts.join(u'\n');
        return out;
    }
    // A tag that is only whitespace counts as absent. Any other tag text goes through parseLrc, so
    // it may come out timed or plain.
    if (!tags.text.trimmed().isEmpty()) {
        out.source = TrackLyrics::Source::Tag;
        out.lyrics = parseLrc(tags.text);
        return out;
    }
    if (!fromFile.isEmpty()) {
        out.source = TrackLyrics::Source::LrcFile;
        out.lyrics = std::move(fromFile);
    }
    return out;
}

} // namespace korvex
