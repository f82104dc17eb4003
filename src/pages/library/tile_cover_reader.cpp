/*
 * Opens an audio file through TagLib, walks the picture tags its format holds and hands each
 * candidate to a Pick. The Pick keeps the first front cover or, failing that, the first picture Qt
 * can decode. The chosen bytes stay encoded. decodeScaled and readScaled both go through readFrom
 * to make an image no larger than the tile box. Each call builds its own reader and buffer.
 */
#include "pages/library/tile_cover_reader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <string_view>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace korvex {
namespace {

QByteArray toBytes(const TagLib::ByteVector& v) {
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

bool decodes(const TagLib::ByteVector& v) {
    // fromRawData wraps the tag's bytes without copying them. The buffer and reader live only
    // inside this call, while v is still alive.
    QByteArray bytes = QByteArray::fromRawData(v.data(), static_cast<qsizetype>(v.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

// Picks the front cover, else the first picture whose bytes are a known image format.
class Pick {
public:
    void offer(const TagLib::ByteVector& data, bool front) {
        // Once a front cover is held, every later offer is ignored, so the first front cover wins.
        // Empty pictures and pictures Qt cannot read never count.
        if (!front_.isEmpty() || data.isEmpty() || !decodes(data))
            return;
        if (front)
            front_ = toBytes(data);
        else if (first_.isEmpty())
            first_ = toBytes(data);
    }
    bool done() const { return !front_.isEmpty(); }
    // For example, with a back cover offered and then a front cover, first_ holds the back, front_
    // holds the front, and the front is returned.
    QByteArray result() const { return front_.isEmpty() ? first_ : front_; }

private:
    QByteArray front_;
    QByteArray first_;
};

void fromId3(TagLib::ID3v2::Tag* tag, Pick& pick) {
    if (!tag)
        return;
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["APIC"])
        if (auto* pic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame))
            pick.offer(pic->picture(), pic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
}

void fromPictures(const TagLib::List<TagLib::FLAC::Picture*>& list, Pick& pick) {
    for (TagLib::FLAC::Picture* pic : list)
        pick.offer(pic->data(), pic->type() == TagLib::FLAC::Picture::FrontCover);
}

void fromXiph(TagLib::Ogg::XiphComment* c, Pick& pick) {
    if (c)
        fromPictures(c->pictureList(), pick);
}

void fromMp4(TagLib::MP4::Tag* tag, Pick& pick) {
    if (!tag || !tag->contains("covr"))
        return;
    // MP4 cover art is offered with no front flag, so it only ever fills the first-picture slot.
    for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
        pick.offer(art.data(), false);
}

void fromAsf(TagLib::ASF::Tag* tag, Pick& pick) {
    if (!tag || !tag->contains("WM/Picture"))
        return;
    for (const TagLib::ASF::Attribute& attr : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture pic = attr.toPicture();
        if (pic.isValid())
            pick.offer(pic.picture(), pic.type() == TagLib::ASF::Picture::FrontCover);
    }
}

void fromApe(TagLib::APE::Tag* tag, Pick& pick) {
    if (!tag)
        return;
    const auto& items = tag->itemListMap();
    // Front is looked up first. The back cover can only win through the first-picture slot.
    for (const char* key : {"COVER ART (FRONT)", "COVER ART (BACK)"}) {
        const auto it = items.find(key);
        if (it == items.end())
            continue;
        // The item holds a file name, a zero byte, then the picture.
        const TagLib::ByteVector data = it->second.binaryData();
        // An item without a zero byte is skipped. For "a.jpg" followed by the zero at index 5, the
        // picture starts at index 6.
        const int zero = data.find('\0');
        if (zero >= 0)
            pick.offer(data.mid(static_cast<unsigned>(zero) + 1), std::string_view(key).find("FRONT") != std::string_view::npos);
    }
}

// The casts are tried in order and the first matching type is used. Within a format, the tags are
// read in the order shown, which decides the first picture: for FLAC, a native picture block comes
// before one in an ID3v2 tag.
void fromFile(TagLib::File* file, Pick& pick) {
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(file)) {
        fromId3(f->ID3v2Tag(), pick);
        fromApe(f->APETag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        fromPictures(f->pictureList(), pick);
        fromXiph(f->xiphComment(), pick);
        fromId3(f->ID3v2Tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::MP4::File*>(file)) {
        fromMp4(f->tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
        fromXiph(f->tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::Ogg::Opus::File*>(file)) {
        fromXiph(f->tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::Ogg::FLAC::File*>(file)) {
        fromXiph(f->tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::Ogg::Speex::File*>(file)) {
        fromXiph(f->tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::ASF::File*>(file)) {
        fromAsf(f->tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        fromId3(f->ID3v2Tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        fromId3(f->tag(), pick);
    } else if (auto* f = dynamic_cast<TagLib::APE::File*>(file)) {
        fromApe(f->APETag(), pick);
    }
}

QImage readFrom(QImageReader& reader, QSize box) {
    const QSize full = reader.size();
    // Only a picture larger than the box in either direction is reduced. A size that is not known
    // before reading skips this step.
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height())) {
        // Asks the decoder for the reduced size (libjpeg scales while decoding), then
        // finishes with a smooth scale to the exact box.
        reader.setScaledSize(full.scaled(box * 2, Qt::KeepAspectRatio).boundedTo(full));
    }
    QImage img = reader.read();
    if (img.isNull())
        return {};
    if (img.width() > box.width() || img.height() > box.height())
        img = img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Tiles are opaque; dropping alpha keeps the thumbnails small and their JPEG copies exact.
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QByteArray embeddedCoverBytes(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    const QByteArray name = QFile::encodeName(path);
    try {
        // false: audio properties are not read, only the tags.
        TagLib::FileRef ref(name.constData(), false);
        if (ref.isNull())
            return {};
        Pick pick;
        fromFile(ref.file(), pick);
        return pick.result();
    } catch (...) {
        // A damaged file gets the default tile.
    }
    return {};
}

QImage decodeScaled(const QByteArray& bytes, QSize box) {
    if (bytes.isEmpty())
        return {};
    // QBuffer takes a non-const QByteArray, so the bytes are held in a local that outlives the
    // reader.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader, box);
}

QImage readScaled(const QString& path, QSize box) {
    QImageReader reader(path);
    return readFrom(reader, box);
}

} // namespace korvex
