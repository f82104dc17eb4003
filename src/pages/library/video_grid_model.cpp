/*
 * Answers the video grid's roles from a list of paths and keeps each path's picture state: loaded
 * pictures in a cost-bounded QCache, failed paths in `broken_`, and paths sent to the loader in
 * `asked_`. Painting a tile with no known state asks the loader for it and the next tiles. Each
 * thumbnailReady answer puts the path into one of the two results and repaints every row showing
 * it.
 */
#include "pages/library/video_grid_model.h"

#include "pages/library/video_thumb_loader.h"
#include "playlists/playlist_line.h"
#include "ui/plain_text.h"

#include <QPainter>
#include <QPainterPath>

namespace korvex {
namespace {

constexpr QSize kBox{150, 150};
// Pictures kept in memory, in kilobytes (about 700 tiles of 150 × 150).
constexpr int kMemoryBudgetKb = 64 * 1024;

// Cost in whole kilobytes, at least 1: a 150 × 150 RGB32 image is 90,000 bytes, so its cost is 87.
int costKb(const QImage& image) {
    return std::max(1, static_cast<int>(image.sizeInBytes() / 1024));
}

// A film frame with a play mark; `crossed` adds the stroke that says "no picture".
QImage placeholder(QSize box, bool crossed) {
    QImage image(box, QImage::Format_RGB32);
    image.fill(QColor(0xee, 0xf1, 0xf5));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame spans the middle 64 % by 48 % of the box: at 150 × 150 it is 96 × 72 from (27,
    // 39), and the play triangle's half-height is 72 × 0.22 ≈ 16.
    const QRectF frame(box.width() * 0.18, box.height() * 0.26, box.width() * 0.64,
                       box.height() * 0.48);
    const QColor ink = crossed ? QColor(0xb0, 0x60, 0x60) : QColor(0x9a, 0xa4, 0xb5);
    p.setPen(QPen(ink, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 8, 8);
    QPainterPath play;
    const QPointF c = frame.center();
    const qreal r = frame.height() * 0.22;
    play.moveTo(c.x() - r * 0.7, c.y() - r);
    play.lineTo(c.x() + r, c.y());
    play.lineTo(c.x() - r * 0.7, c.y() + r);
    play.closeSubpath();
    p.fillPath(play, ink);
    if (crossed)
        p.drawLine(frame.bottomLeft() + QPointF(6, -6), frame.topRight() + QPointF(-6, 6));
    return image;
}

} // namespace

VideoGridModel::VideoGridModel(VideoThumbLoader* loader, QObject* parent)
    : QAbstractListModel(parent), loader_(loader), pictures_(kMemoryBudgetKb),
      pending_(pendingPicture(kBox)), brokenImage_(brokenPicture(kBox)) {
    connect(
        loader_, &VideoThumbLoader::thumbnailReady, this,
        [this](const QString& path, const QImage& image, bool) { thumbnailReady(path, image); });
}

QImage VideoGridModel::pendingPicture(QSize box) {
    return placeholder(box, false);
}
QImage VideoGridModel::brokenPicture(QSize box) {
    return placeholder(box, true);
}

void VideoGridModel::setPaths(const QStringList& paths) {
    beginResetModel();
    loader_->reset();
    paths_ = paths;
    rows_.clear();
    // A multi-hash, since a path listed twice fills two rows and both must be repainted when its
    // picture comes.
    for (int i = 0; i < paths_.size(); ++i)
        rows_.insert(paths_[i], i);
    // A new opening looks at the files afresh: the disk cache knows which ones changed.
    pictures_.clear();
    broken_.clear();
    asked_.clear();
    endResetModel();
}

void VideoGridModel::removeTile(int row) {
    if (row < 0 || row >= paths_.size())
        return;
    beginRemoveRows({}, row, row);
    paths_.removeAt(row);
    // Rebuilt whole, because every row after the removed one moves up by one.
    rows_.clear();
    for (int i = 0; i < paths_.size(); ++i)
        rows_.insert(paths_[i], i);
    endRemoveRows();
}

int VideoGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(paths_.size());
}

void VideoGridModel::requestFrom(int row) const {
    // Requests this row and up to kLookAhead after it: row 5 of 100 covers rows 5 to 15, and row
    // 95 only rows 95 to 99.
    const int end = std::min(static_cast<int>(paths_.size()), row + 1 + kLookAhead);
    for (int r = row; r < end; ++r) {
        const QString& path = paths_[r];
        if (pictures_.contains(path) || broken_.contains(path) || asked_.contains(path))
            continue;
        asked_.insert(path);
        loader_->request(path);
    }
}

QVariant VideoGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= paths_.size())
        return {};
    const QString& path = paths_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return pathFileName(path);
    case Qt::ToolTipRole:
        return plainTip(path);
    case PathRole:
        return path;
    case Qt::DecorationRole:
        // The cached picture goes out as a copy in the QVariant; a path that QCache has dropped
        // falls through to a new request.
        if (const QImage* image = pictures_.object(path))
            return *image;
        if (broken_.contains(path))
            return brokenImage_;
        requestFrom(index.row());
        return pending_;
    case ThumbStateRole:
        if (pictures_.contains(path))
            return static_cast<int>(ThumbState::Picture);
        return static_cast<int>(broken_.contains(path) ? ThumbState::Broken : ThumbState::Pending);
    default:
        return {};
    }
}

void VideoGridModel::thumbnailReady(const QString& path, const QImage& image) {
    asked_.remove(path);
    // An answer for a path no longer in the grid, after setPaths or removeTile, is dropped, but it
    // still clears its request mark.
    if (!rows_.contains(path))
        return;
    if (image.isNull())
        broken_.insert(path);
    else
        pictures_.insert(path, new QImage(image), costKb(image));
    for (auto it = rows_.constFind(path); it != rows_.cend() && it.key() == path; ++it) {
        const QModelIndex i = index(it.value());
        Q_EMIT dataChanged(i, i, {Qt::DecorationRole, ThumbStateRole});
    }
}

} // namespace korvex
