// The slideshow's settings page "slaid" of `NotebookPAR`: the title `Label63`, add
// `SpeedButton84`, remove `Button52` and the thumbnails `ImageEnMView8` of "photo.ini"'s
// existing pictures, last line first. Thumbnails are decoded off the UI thread.
#pragma once
#include "pages/video/photo_list.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QLabel;
class QListWidget;
class QStackedWidget;

namespace korvex {

class PhotoSettingsPage : public QObject {
    Q_OBJECT
public:
    PhotoSettingsPage(QStackedWidget* settings, QObject* parent = nullptr);

    // `SpeedButton37`: reads "photo.ini" and shows its thumbnails (not when it cannot be read).
    void open();
    // `SpeedButton84`: appends the chosen pictures, writes and shows the list again.
    void addPictures();
    // `Button52`: removes the selected picture from the view and its line from the file.
    void removeSelected();
    // `ShowPhotoThumbnails`.
    void showThumbnails();

    // The file dialog; tests choose without one.
    std::function<QStringList()> choosePictures;

    PhotoList& photos() { return photos_; }
    QListWidget* thumbnails() const { return thumbnails_; }
    // The paths the view shows, top first.
    QStringList shownPaths() const;

private:
    PhotoList photos_;
    QLabel* titleLabel_ = nullptr;            // `Label63`
    QAbstractButton* addButton_ = nullptr;    // `SpeedButton84`
    QAbstractButton* removeButton_ = nullptr; // `Button52`
    QListWidget* thumbnails_ = nullptr;       // `ImageEnMView8`
    quint64 generation_ = 0;  // thumbnails of an older showing are dropped
};

} // namespace korvex
