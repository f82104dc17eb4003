/*
 * Reads and writes ReplayGain values in the tag kinds TagLib offers. Reading opens the file
 * through TagReadStream and visits its tags, main tag first. forEachField flattens each tag to
 * upper-case key and first text, and readGainFromTag parses the keys it knows into a GainInfo,
 * filling only slots that are still NaN. Writing builds one list of key and text, where empty
 * means remove, and applies it in the tag's own form: TXXX frames, Vorbis fields, APE items, MP4
 * freeform items, ASF attributes or the generic property map. R128 values convert to and from dB
 * with a fixed 5 dB shift.
 */
#include "library/replay_gain_tags.h"

#include "library/tag_read_stream.h"
#include "library/taglib_text.h"

#include <QFile>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/mpcfile.h>
#include <taglib/trueaudiofile.h>
#include <taglib/wavpackfile.h>
#include <taglib/asftag.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <memory>

namespace korvex {
namespace {

constexpr const char* kTrackGain = "REPLAYGAIN_TRACK_GAIN";
constexpr const char* kTrackPeak = "REPLAYGAIN_TRACK_PEAK";
constexpr const char* kAlbumGain = "REPLAYGAIN_ALBUM_GAIN";
constexpr const char* kAlbumPeak = "REPLAYGAIN_ALBUM_PEAK";
constexpr const char* kR128Track = "R128_TRACK_GAIN";
constexpr const char* kR128Album = "R128_ALBUM_GAIN";
// Prefix of the MP4 freeform names this code writes. Reading accepts any freeform name and keys on
// its last colon-separated part.
constexpr const char* kMp4Prefix = "----:com.apple.iTunes:";

double parsePeakText(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Accepts 0 up to below 100. Anything else, including text that is not a number, gives NaN,
    // which readGainFromTag ignores.
    return ok && std::isfinite(v) && v >= 0 && v < 100 ? v : NAN;
}

double parseR128Text(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Only the signed 16-bit range is accepted. "-1280" gives -1280/256 + 5 = 0 dB.
    return ok && v >= -32768 && v <= 32767 ? r128ToReplayGainDb(v) : NAN;
}

// Upper-case key -> first text, over whatever kind of tag this is.
template <typename Fn>
void forEachField(const TagLib::Tag* tag, Fn fn) {
    if (const auto* mp4 = dynamic_cast<const TagLib::MP4::Tag*>(tag)) {
        const TagLib::MP4::ItemMap& items = mp4->itemMap();
        for (auto it = items.begin(); it != items.end(); ++it) {
            const QString key = toQ(it->first);
            const QStringList parts = key.split(u':');
            // A freeform name "----:mean:NAME" splits into three parts. Standard atoms, and names
            // with fewer parts, are skipped.
            if (!key.startsWith(u"----:") || parts.size() < 3)
                continue;
            const TagLib::StringList values = it->second.toStringList();
            if (!values.isEmpty())
                fn(parts.last().toUpper(), toQ(values.front()));
        }
        return;
    }
    if (const auto* asf = dynamic_cast<const TagLib::ASF::Tag*>(tag)) {
        const TagLib::ASF::AttributeListMap& attrs = asf->attributeListMap();
        for (auto it = attrs.begin(); it != attrs.end(); ++it)
            if (!it->second.isEmpty())
                fn(toQ(it->first).toUpper(), toQ(it->second.front().toString()));
        return;
    }
    // TagLib 1's properties() is not virtual: ask the tag as what it is. ID3v2 TXXX
    // descriptions become keys there.
    TagLib::PropertyMap map;
    if (const auto* xiph = dynamic_cast<const TagLib::Ogg::XiphComment*>(tag))
        map = xiph->properties();
    else if (const auto* id3 = dynamic_cast<const TagLib::ID3v2::Tag*>(tag))
        map = id3->properties();
    else if (const auto* ape = dynamic_cast<const TagLib::APE::Tag*>(tag))
        map = ape->properties();
    else
        map = tag->properties();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!it->second.isEmpty())
            fn(toQ(it->first).toUpper(), toQ(it->second.front()));
}

QString gainText(double db) {
    // Two decimals plus " dB": -6.5432 is written as "-6.54 dB".
    return QString::number(db, 'f', 2) + QStringLiteral(" dB");
}
// Six decimals: a peak of 1 is written as "1.000000".
QString peakText(double peak) {
    return QString::number(peak, 'f', 6);
}

} // namespace

double parseGainText(const QString& text) {
    QString t = text.trimmed();
    // "-6.54 dB" loses its unit in any letter case. The remaining "-6.54 " is trimmed again before
    // parsing, so a unit written without a space works as well.
    if (t.endsWith(QLatin1String("db"), Qt::CaseInsensitive))
        t.chop(2);
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    // Gains of magnitude 100 dB or more come back as NaN.
    return ok && std::isfinite(v) && std::abs(v) < 100 ? v : NAN;
}

double r128ToReplayGainDb(int q78) {
    // Q7.8 counts 1/256 dB. The +5 dB moves the reference from -23 to -18 LUFS, so 0 reads as 5 dB
    // and 256 as 6 dB.
    return q78 / 256.0 + 5.0;
}

int replayGainDbToR128(double db) {
    // The inverse, clamped to 16 bits before rounding. -6.54 dB gives (-11.54)·256 = -2954.24,
    // stored as -2954.
    return static_cast<int>(std::lround(std::clamp((db - 5.0) * 256.0, -32768.0, 32767.0)));
}

void readGainFromTag(const TagLib::Tag* tag, audio::GainInfo& into) {
    if (!tag)
        return;
    // A slot is set only while it is NaN, so the first usable value wins, both in one tag's field
    // order and across the tags readReplayGain visits. A text that fails to parse does not block a
    // later one.
    auto take = [](double& slot, double v) {
        if (std::isnan(slot) && !std::isnan(v))
            slot = v;
    };
    forEachField(tag, [&](const QString& key, const QString& value) {
        if (key == QLatin1String(kTrackGain))
            take(into.trackGainDb, parseGainText(value));
        else if (key == QLatin1String(kTrackPeak))
            take(into.trackPeak, parsePeakText(value));
        else if (key == QLatin1String(kAlbumGain))
            take(into.albumGainDb, parseGainText(value));
        else if (key == QLatin1String(kAlbumPeak))
            take(into.albumPeak, parsePeakText(value));
        else if (key == QLatin1String(kR128Track))
            take(into.trackGainDb, parseR128Text(value));
        else if (key == QLatin1String(kR128Album))
            take(into.albumGainDb, parseR128Text(value));
    });
}

void writeGainToTag(TagLib::Tag* tag, const audio::GainInfo& gain, bool opus) {
    if (!tag)
        return;
    struct Field {
        const char* key;
        QString value; // empty: remove
    };
    std::vector<Field> fields;
    auto text = [](double v, bool isGain) {
        return std::isnan(v) ? QString() : (isGain ? gainText(v) : peakText(v));
    };
    // For Opus the R128 gains are written, and all four ReplayGain keys are listed with empty text
    // so that any existing ones are removed. Peaks have no R128 form and are dropped.
    if (opus) {
        auto q = [](double v) { return std::isnan(v) ? QString() : QString::number(replayGainDbToR128(v)); };
        fields = {{kR128Track, q(gain.trackGainDb)}, {kR128Album, q(gain.albumGainDb)},
                  {kTrackGain, {}}, {kTrackPeak, {}}, {kAlbumGain, {}}, {kAlbumPeak, {}}};
    } else {
        // Otherwise only the four ReplayGain keys are touched; any R128 keys already in the tag
        // stay as they are.
        fields = {{kTrackGain, text(gain.trackGainDb, true)}, {kTrackPeak, text(gain.trackPeak, false)},
                  {kAlbumGain, text(gain.albumGainDb, true)}, {kAlbumPeak, text(gain.albumPeak, false)}};
    }

    if (auto* id3 = dynamic_cast<TagLib::ID3v2::Tag*>(tag)) {
        for (const Field& f : fields) {
            // Writers differ in the description's case: every spelling goes.
            const TagLib::ID3v2::FrameList frames = id3->frameList("TXXX");
            // The frame list is a local copy, so removing and deleting frames inside this loop
            // does not disturb the walk. It is fetched again for each field, after the previous
            // field's frames were added.
            for (TagLib::ID3v2::Frame* frame : frames) {
                auto* user = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame);
                if (user && toQ(user->description()).compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0)
                    id3->removeFrame(frame, true);
            }
            if (!f.value.isEmpty()) {
                // addFrame hands the new frame to the tag, which then owns and deletes it.
                auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8);
                frame->setDescription(TagLib::String(f.key, TagLib::String::UTF8));
                frame->setText(toT(f.value));
                id3->addFrame(frame);
            }
        }
        return;
    }
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(tag)) {
        for (const Field& f : fields) {
            // Removing first leaves at most one value per key after the add.
            xiph->removeFields(f.key);
            if (!f.value.isEmpty())
                xiph->addField(f.key, toT(f.value), true);
        }
        return;
    }
    if (auto* ape = dynamic_cast<TagLib::APE::Tag*>(tag)) {
        for (const Field& f : fields) {
            ape->removeItem(f.key);
            if (!f.value.isEmpty())
                ape->addValue(f.key, toT(f.value), true);
        }
        return;
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::Tag*>(tag)) {
        for (const Field& f : fields) {
            const TagLib::String name = TagLib::String(kMp4Prefix) + TagLib::String(f.key);
            // Some writers use lower-case names: drop every spelling before writing ours.
            TagLib::StringList gone;
            // Matching names are collected first and removed after the walk, so the map is not
            // changed while it is being iterated.
            const TagLib::MP4::ItemMap& items = mp4->itemMap();
            for (auto it = items.begin(); it != items.end(); ++it)
                if (toQ(it->first).compare(toQ(name), Qt::CaseInsensitive) == 0)
                    gone.append(it->first);
            for (const TagLib::String& key : gone)
                mp4->removeItem(key);
            if (!f.value.isEmpty())
                mp4->setItem(name, TagLib::MP4::Item(TagLib::StringList(toT(f.value))));
        }
        return;
    }
    if (auto* asf = dynamic_cast<TagLib::ASF::Tag*>(tag)) {
        for (const Field& f : fields) {
            asf->removeItem(f.key);
            if (!f.value.isEmpty())
                asf->setAttribute(f.key, TagLib::ASF::Attribute(toT(f.value)));
        }
        return;
    }
    // Any other tag goes through its property map: each key is erased and added again as needed,
    // then the whole map is set back in one call.
    TagLib::PropertyMap map = tag->properties();
    for (const Field& f : fields) {
        map.erase(f.key);
        if (!f.value.isEmpty())
            map.insert(f.key, TagLib::StringList(toT(f.value)));
    }
    tag->setProperties(map);
}

audio::GainInfo readReplayGain(const QString& path) {
    audio::GainInfo gain;
    const QByteArray name = QFile::encodeName(path);
    TagReadStream stream(path, name);
    // A stream that did not open, or an empty file, returns every value still unknown.
    if (!stream.isOpen() || stream.length() <= 0)
        return gain;
    try {
        // With the second argument false, only tags are read, not audio properties.
        TagLib::FileRef ref(&stream, false);
        if (ref.isNull())
            return gain;
        TagLib::File* file = ref.file();
        // Files with several tags: the main one first, then the others.
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
            readGainFromTag(mpeg->ID3v2Tag(), gain);
            readGainFromTag(mpeg->APETag(), gain);
        } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
            readGainFromTag(flac->xiphComment(), gain);
            readGainFromTag(flac->ID3v2Tag(), gain);
        } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
            readGainFromTag(wav->ID3v2Tag(), gain);
        } else if (auto* ape = dynamic_cast<TagLib::APE::File*>(file)) {
            readGainFromTag(ape->APETag(), gain);
        } else if (auto* wv = dynamic_cast<TagLib::WavPack::File*>(file)) {
            readGainFromTag(wv->APETag(), gain);
        } else if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(file)) {
            readGainFromTag(mpc->APETag(), gain);
        } else if (auto* tta = dynamic_cast<TagLib::TrueAudio::File*>(file)) {
            readGainFromTag(tta->ID3v2Tag(), gain);
        } else {
            // Every other file type uses its single tag().
            readGainFromTag(file->tag(), gain);
        }
    } catch (...) {
        return audio::GainInfo{}; // a damaged file has no values
    }
    return gain;
}

} // namespace korvex
