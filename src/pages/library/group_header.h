// The group header `W7Panel1` above (narrow window) or beside (wide window) the song list of
// one artist, album or genre: its picture, the play button `SpeedButton78`, the name
// `Label3`, the grouping `Label199` and the header menu button `SpeedButton93` with the link
// menu `Menulinks` (`C7`: desktop link; `SpeedButton66`: albums of the artist).
#pragma once
#include "pages/library/group_grid.h"

#include <QImage>
#include <QObject>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

namespace korvex {

class GroupHeader : public QObject {
    Q_OBJECT
public:
    explicit GroupHeader(QWidget* parent);

    QFrame* widget() const { return headerPanel; }

    // Shows the header for a group; `grouping` is the caption of the grouping's button.
    void open(GroupKind kind, const QString& name, const QString& grouping, const QImage& picture);
    void close();
    bool isOpen() const { return open_; }
    GroupKind kind() const { return kind_; }
    QString name() const { return name_; }

    // Wide windows (620 and more) put the header at the left, 250 wide; narrow ones at the
    // top, 103 high.
    void setWide(bool wide);
    bool isWide() const { return wide_; }
    // The narrow header shrinks to 41 pixels while the list is scrolled down.
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }

    // The link command `C7`: writes the launcher of the open album or artist on the desktop.
    // Returns the file written; empty when nothing was written.
    QString createDesktopLink();

    // Replaceable by tests: the desktop folder, the executable the link starts, the message
    // shown when the link cannot be written.
    std::function<QString()> desktopFolder;
    std::function<QString()> executable;
    std::function<void(const QString&)> showMessage;

Q_SIGNALS:
    void playRequested();
    void albumsOfArtistRequested(const QString& artist);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void showPicture();

    bool open_ = false;
    bool wide_ = true;
    bool compact_ = false;
    GroupKind kind_ = GroupKind::Album;
    QString name_;
    QImage picture_;
    QFrame* headerPanel = nullptr;           // `W7Panel1`
    QLabel* pictureLabel = nullptr;          // `ImageEnView12`
    QToolButton* playButton = nullptr;       // `SpeedButton78`
    QLabel* nameLabel = nullptr;             // `Label3`
    QLabel* groupingLabel = nullptr;         // `Label199`
    QToolButton* menuButton = nullptr;       // `SpeedButton93`
    QMenu* linksMenu = nullptr;              // `Menulinks`
    QAction* desktopLinkAction = nullptr;    // `C7`
    QAction* albumsOfArtistAction = nullptr; // `SpeedButton66`
};

// The header picture of a group: for artists and albums the last embedded picture of the
// first file, else "zunosys/musiddc.bmp"; for genres "zunosys/genart/<genre>.bmp", else
// "zunosys/ruzedo_1927.bmp". Null when none of them can be read.
QImage groupHeaderPicture(GroupKind kind, const QString& name, const QString& firstFile);

} // namespace korvex
