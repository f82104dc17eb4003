/*
 * Reads the cover picture embedded in a media file and draws it into square cover labels. The
 * file's lowercase suffix picks the TagLib reader. Each picture list is scanned the same way: a
 * decodable front cover is returned at once, otherwise the first picture that decodes. showCover
 * paints the chosen image, or a drawn default, into a rounded square pixmap sized for the label's
 * device pixel ratio. slideCover plays the transition that uncovers the new picture.
 */
#include "player/cover_art.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace korvex {
namespace {

// Qt detects the image format from the bytes; data it cannot decode gives a null QImage, which
// every caller treats as a picture to skip.
QImage fromBytes(const TagLib::ByteVector& data) {
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()));
    return img;
}

// Walks the APIC frames in tag order and returns at the first decodable front cover; otherwise
// returns the first decodable picture of any type; returns null for a null tag or when nothing
// decodes.
QImage fromId3(TagLib::ID3v2::Tag* tag) {
    if (!tag)
        return {};
    QImage first;
    for (TagLib::ID3v2::Frame* f : tag->frameListMap()["APIC"]) {
        // Frames under the APIC key that are not attached-picture frames are skipped.
        auto* pic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f);
        if (!pic)
            continue;
        QImage img = fromBytes(pic->picture());
        if (img.isNull())
            continue;
        if (pic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            return img;
        if (first.isNull())
            first = img;
    }
    return first;
}

// Applies the same front-cover-first rule to FLAC picture blocks, which are used both for native
// FLAC files and for the Xiph comments of Ogg files.
QImage fromPictures(const TagLib::List<TagLib::FLAC::Picture*>& list) {
    QImage first;
    for (TagLib::FLAC::Picture* pic : list) {
        QImage img = fromBytes(pic->data());
        if (img.isNull())
            continue;
        if (pic->type() == TagLib::FLAC::Picture::FrontCover)
            return img;
        if (first.isNull())
            first = img;
    }
    return first;
}

QImage fromXiph(TagLib::Ogg::XiphComment* c) { return c ? fromPictures(c->pictureList()) : QImage(); }

// The pixmap has side*dpr physical pixels and carries dpr, so it lays out as side logical pixels:
// side 100 at dpr 2 gives 200x200 pixels. The corner radius is 8% of the side (8 px at side 100),
// and the glyph is half the side high.
QPixmap defaultCover(int side, qreal dpr) {
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, side, side);
    g.setColorAt(0, QColor(0x2b, 0x4a, 0x8a));
    g.setColorAt(1, QColor(0x24, 0x2a, 0x34));
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), side * 0.08, side * 0.08);
    p.fillPath(clip, g);
    QFont f = p.font();
    f.setPixelSize(side / 2);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString(QChar(0x266B)));
    return pm;
}

} // namespace

// Returns null for anything that is not a regular file and for suffixes none of the branches below
// handles.
QImage embeddedCover(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    // TagLib takes the file name as 8-bit bytes in the local file-system encoding.
    const QByteArray name = QFile::encodeName(path);
    const QString ext = QFileInfo(path).suffix().toLower();
    try {
        if (ext == u"mp3" || ext == u"mp2") {
            // The second argument skips reading audio properties; only the tags are needed.
            TagLib::MPEG::File f(name.constData(), false);
            return f.isValid() ? fromId3(f.ID3v2Tag()) : QImage();
        }
        if (ext == u"flac") {
            TagLib::FLAC::File f(name.constData(), false);
            if (!f.isValid())
                return {};
            QImage img = fromPictures(f.pictureList());
            // A FLAC file without usable picture blocks may still carry an ID3v2 tag.
            return img.isNull() ? fromId3(f.ID3v2Tag()) : img;
        }
        if (ext == u"m4a" || ext == u"mp4" || ext == u"aac" || ext == u"m4b") {
            TagLib::MP4::File f(name.constData(), false);
            if (!f.isValid() || !f.tag())
                return {};
            const TagLib::MP4::Item covr = f.tag()->item("covr");
            if (!covr.isValid())
                return {};
            // MP4 cover items are not filtered by picture type: the first entry that decodes wins.
            for (const TagLib::MP4::CoverArt& art : covr.toCoverArtList()) {
                QImage img = fromBytes(art.data());
                if (!img.isNull())
                    return img;
            }
            return {};
        }
        if (ext == u"ogg" || ext == u"oga") {
            TagLib::Ogg::Vorbis::File f(name.constData(), false);
            return f.isValid() ? fromXiph(f.tag()) : QImage();
        }
        if (ext == u"opus") {
            TagLib::Ogg::Opus::File f(name.constData(), false);
            return f.isValid() ? fromXiph(f.tag()) : QImage();
        }
    } catch (...) {
        // A damaged file shows the default cover.
    }
    return {};
}

// Does nothing without a view, without a previous picture, with direction 0, or while the view is
// hidden. The caller sets the new picture on the view, and this overlays a child label holding the
// old one. Example: with a view 120 px wide and direction -1, the overlay moves from (0,0) to
// (-120,0).
void slideCover(QLabel* view, const QPixmap& before, int direction) {
    if (!view || before.isNull() || direction == 0 || !view->isVisible())
        return;
    auto* old = new QLabel(view);
    old->setObjectName(QStringLiteral("CoverSlide"));
    old->setAlignment(view->alignment());
    old->setPixmap(before);
    old->setGeometry(view->rect());
    old->show();
    // The animation is a child of the overlay, so it is destroyed with the overlay when
    // deleteLater runs after the animation finishes.
    auto* move = new QPropertyAnimation(old, "pos", old);
    move->setDuration(200);
    move->setStartValue(QPoint(0, 0));
    move->setEndValue(QPoint(direction * view->width(), 0));
    move->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(move, &QPropertyAnimation::finished, old, &QObject::deleteLater);
    move->start();
}

void showCover(QLabel* view, const QImage& cover) {
    if (!view)
        return;
    // The player's own picture from now on: the look's placeholder glyph stays away.
    view->setProperty("coverShown", true);
    // The side is the smaller label dimension but never below 16: a 200x150 label gives 150, and a
    // 10x10 label gives 16.
    const int side = std::max(16, std::min(view->width(), view->height()));
    const qreal dpr = view->devicePixelRatioF();
    if (cover.isNull()) {
        view->setPixmap(defaultCover(side, dpr));
        return;
    }
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), side * 0.08, side * 0.08);
    p.setClipPath(clip);
    // Scaling with expansion fills the whole square; the source rectangle then crops the centre.
    // Example: a 400x300 image at side 150 and dpr 1 scales to 200x150, and the crop starts at
    // x=(200-150)/2=25, y=0.
    const QImage scaled = cover.scaled(QSize(side, side) * dpr, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRectF src((scaled.width() - side * dpr) / 2, (scaled.height() - side * dpr) / 2, side * dpr, side * dpr);
    p.drawImage(QRectF(0, 0, side, side), scaled, src);
    // Painting must end before the pixmap is handed to the label.
    p.end();
    view->setPixmap(pm);
}

} // namespace korvex
