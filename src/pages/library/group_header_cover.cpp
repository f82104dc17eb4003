/*
 * Reads the embedded pictures of one audio file with TagLib and keeps the last one that Qt can
 * decode. The file's lowercased extension picks the TagLib file class and the tag kinds searched.
 * Each file is opened without reading audio properties. Every candidate picture goes through one
 * LastPicture, whose offer replaces the kept image only when the new bytes decode. Extensions not
 * listed, and paths that are not regular files, give a null image.
 */
#include "pages/library/group_header_cover.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace korvex {
namespace {

// Keeps the last picture that decodes.
struct LastPicture {
    QImage image;
    void offer(const char* data, unsigned size) {
        QImage img;
        // A picture that fails to decode leaves the earlier good one in place.
        if (img.loadFromData(reinterpret_cast<const uchar*>(data), static_cast<int>(size)) && !img.isNull())
            image = std::move(img);
    }
    void offer(const TagLib::ByteVector& bytes) { offer(bytes.data(), bytes.size()); }
};

void fromId3(TagLib::ID3v2::Tag* tag, LastPicture& last) {
    if (!tag)
        return;
    // APIC frames are visited in tag order, so the last decodable frame wins.
    for (TagLib::ID3v2::Frame* f : tag->frameListMap()["APIC"])
        if (auto* pic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f))
            last.offer(pic->picture());
}

void fromPictures(const TagLib::List<TagLib::FLAC::Picture*>& list, LastPicture& last) {
    for (TagLib::FLAC::Picture* pic : list)
        last.offer(pic->data());
}

void fromApe(TagLib::APE::Tag* tag, LastPicture& last) {
    if (!tag)
        return;
    // "Cover Art (Front)" and its kin: a file name, a zero byte, then the picture.
    for (const auto& [key, item] : tag->itemListMap()) {
        if (!key.upper().startsWith("COVER ART") || item.type() != TagLib::APE::Item::Binary)
            continue;
        const TagLib::ByteVector data = item.binaryData();
        // Items without a zero byte hold no picture data after a name and are skipped.
        const int zero = data.find(TagLib::ByteVector(1, '\0'));
        if (zero >= 0)
            last.offer(data.mid(static_cast<unsigned>(zero) + 1));
    }
}

} // namespace

QImage lastEmbeddedPicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // TagLib takes the file name in the local 8-bit encoding that QFile uses.
    const QByteArray name = QFile::encodeName(path);
    const QString ext = info.suffix().toLower();
    LastPicture last;
    if (ext == u"mp3" || ext == u"mp2") {
        TagLib::MPEG::File f(name.constData(), false);
        if (f.isValid())
            fromId3(f.ID3v2Tag(), last);
    } else if (ext == u"flac") {
        TagLib::FLAC::File f(name.constData(), false);
        if (f.isValid()) {
            // FLAC's own picture blocks are offered after any ID3v2 pictures, so a decodable FLAC
            // picture wins over them.
            fromId3(f.ID3v2Tag(), last);
            fromPictures(f.pictureList(), last);
        }
    } else if (ext == u"m4a" || ext == u"mp4" || ext == u"aac" || ext == u"m4b") {
        TagLib::MP4::File f(name.constData(), false);
        if (f.isValid() && f.tag()) {
            // The covr item holds a list of cover images, which are offered in the order stored.
            const TagLib::MP4::Item covr = f.tag()->item("covr");
            if (covr.isValid())
                for (const TagLib::MP4::CoverArt& art : covr.toCoverArtList())
                    last.offer(art.data());
        }
    } else if (ext == u"ogg" || ext == u"oga") {
        TagLib::Ogg::Vorbis::File f(name.constData(), false);
        if (f.isValid() && f.tag())
            fromPictures(f.tag()->pictureList(), last);
    } else if (ext == u"opus") {
        TagLib::Ogg::Opus::File f(name.constData(), false);
        if (f.isValid() && f.tag())
            fromPictures(f.tag()->pictureList(), last);
    } else if (ext == u"wma" || ext == u"asf") {
        TagLib::ASF::File f(name.constData(), false);
        if (f.isValid() && f.tag())
            for (const TagLib::ASF::Attribute& a : f.tag()->attribute("WM/Picture"))
                last.offer(a.toPicture().picture());
    } else if (ext == u"ape") {
        TagLib::APE::File f(name.constData(), false);
        if (f.isValid())
            fromApe(f.APETag(), last);
    } else if (ext == u"wav") {
        TagLib::RIFF::WAV::File f(name.constData(), false);
        if (f.isValid())
            fromId3(f.ID3v2Tag(), last);
    }
    return last.image;
}

} // namespace korvex
