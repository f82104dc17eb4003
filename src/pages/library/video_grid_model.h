// The files of the library's video grid `ImageEnMView2` with their pictures: the caption is
// the file name, the picture comes from the thumbnail loader when the view first asks for it
// (with a look-ahead of the next tiles), a neutral picture stands in until then, and a file
// that gave no picture keeps a "no picture" placeholder. Pictures live in a memory cache of
// bounded size; one that was dropped is read again from the disk cache when it is needed.
#pragma once
#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QMultiHash>
#include <QStringList>

namespace korvex {

class VideoThumbLoader;

class VideoGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, ThumbStateRole };
    enum class ThumbState { Pending, Picture, Broken };

    explicit VideoGridModel(VideoThumbLoader* loader, QObject* parent = nullptr);

    // The tiles in display order.
    void setPaths(const QStringList& paths);
    const QStringList& paths() const { return paths_; }
    void removeTile(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static QImage pendingPicture(QSize box);
    static QImage brokenPicture(QSize box);

    // How many tiles past the one asked for are requested with it.
    static constexpr int kLookAhead = 10;

private:
    void thumbnailReady(const QString& path, const QImage& image);
    void requestFrom(int row) const;

    VideoThumbLoader* loader_;
    QStringList paths_;
    QMultiHash<QString, int> rows_;
    mutable QCache<QString, QImage> pictures_;
    QSet<QString> broken_;
    mutable QSet<QString> asked_; // requested and not yet answered
    QImage pending_;
    QImage brokenImage_;
};

} // namespace korvex
