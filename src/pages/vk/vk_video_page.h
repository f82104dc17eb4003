// The VK video view: page "video" of `NotebookShowVk` with the picture grid `ImageEnMView6`
// (one picture per video, its caption the title), paging (`SpeedButton60`, `SpeedButton61`),
// the picture menu `MenuVKVIDEOlist` (add `d20`, delete `N47`), and the entries "VK Video"
// (`N29`) and "My videos" (`N36`) on the VK side page. A double click plays the video in the
// hub. Pictures load in the background, each size-capped; a reply for an older list is
// dropped. UI thread only.
#pragma once
#include "online/vk/vk_video.h"

#include <QObject>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace korvex {

class Navigator;

struct VkVideoFrame {
    QStackedWidget* main = nullptr;    // `NotebookMAIN`
    QStackedWidget* library = nullptr; // `NotebookLIB`
    QStackedWidget* showVk = nullptr;  // `NotebookShowVk`
    QWidget* vkSidePage = nullptr;     // side page "VK", where `N29` and `N36` go
    QWidget* header = nullptr;         // `Panel1`
    QLineEdit* search = nullptr;       // the main search box
    QAbstractButton* searchButton = nullptr;
};

struct VkVideoHooks {
    // Plays `address` in the hub with the title and description.
    std::function<void(const QUrl&, const QString& title, const QString& description)> play;
    // A yes/no question; unset: a question box.
    std::function<bool(const QString& caption, const QString& question)> confirm;
    // The VK page as `f11` opens it (sign-in included); the video view is shown after it.
    std::function<void()> openVkPage;
    std::function<void(const QString&)> status;
};

class VkVideoPage : public QObject {
    Q_OBJECT
public:
    VkVideoPage(VkVideoFrame frame, VkVideo* model, Navigator& navigator, VkVideoHooks hooks,
                QObject* parent = nullptr);

    void openVideoView();   // `N29`
    void myVideos();        // `N36`
    void searchFromBox();
    void play(int index);   // double click
    void addSelected();     // `d20`
    void deleteSelected();  // `N47`
    int selected() const;
    bool videoViewShown() const;

    QListWidget* view() const { return grid_; }
    QMenu* menu() const { return menu_; }
    VkVideo* model() const { return model_; }

private:
    void build(QWidget* page);
    void showVideos();
    void loadPicture(int index, const QUrl& address);

    VkVideoFrame frame_;
    VkVideo* model_;
    Navigator& navigator_;
    VkVideoHooks hooks_;
    QLabel* caption_ = nullptr;       // the view's caption (own videos, or the search)
    QListWidget* grid_ = nullptr;     // `ImageEnMView6`
    QLabel* empty_ = nullptr;
    QToolButton* next_ = nullptr;     // `SpeedButton60`
    QToolButton* previous_ = nullptr; // `SpeedButton61`
    QMenu* menu_ = nullptr;           // `MenuVKVIDEOlist`
    quint64 generation_ = 0;          // the list the loading pictures belong to
};

} // namespace korvex
