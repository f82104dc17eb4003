// The VK video lists: the user's own videos and a VK video search, a page of twenty at a time,
// and adding a video to the own videos or deleting one from them. Replies are read by member
// name; a list is replaced only by a reply that arrived whole, and a failed call leaves it as
// it was and is named through `statusMessage`. Models only (Qt Core); UI thread only.
#pragma once
#include "online/vk/vk_api.h"
#include "online/vk/vk_audio.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace korvex {

class VkSession;

struct VkVideoItem {
    QString id, ownerId, title, description;
    QUrl picture; // the video's picture (empty when the item has none)
    QUrl play;    // the page or file the hub plays
    bool operator==(const VkVideoItem&) const = default;
};

// The sites whose pages play a video as they are (the VK and YouTube web sites).
struct VkVideoSites {
    QUrl vk;
    QUrl youTube;
    bool holds(const QUrl& address) const;
};

enum class VkVideoList { None, Mine, Search };

// The play address of an item: its player page when that is on VK's or YouTube's site,
// otherwise the largest of its files (mp4_1080 … mp4_240), otherwise its external address,
// otherwise the player page whatever its site. Only http and https addresses count.
QUrl vkVideoPlayAddress(const QJsonObject& item, const VkVideoSites& sites);
QList<VkVideoItem> readVkVideos(const QJsonArray& items, VkRowRule rule, const VkVideoSites& sites);

class VkVideo : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    VkVideo(VkApi* api, VkSession* session, VkVideoSites sites, QObject* parent = nullptr);

    void myVideos();                    // `N36`: the first page of the own videos
    void search(const QString& words);  // the search box while the video view shows
    void nextPage();                    // `SpeedButton60`
    void previousPage();                // `SpeedButton61`
    void add(int index);                // `d20`: the video into the own videos
    void remove(int index);             // `N47`: out of the own videos (the caller asks first)

    const QList<VkVideoItem>& videos() const { return videos_; }
    VkVideoList list() const { return list_; }
    int offset() const { return offset_; }
    bool previousShown() const { return offset_ > 0; }
    bool nextShown() const { return nextShown_; }
    QString searchWords() const { return words_; }

Q_SIGNALS:
    void videosChanged();
    void added(const korvex::VkVideoItem& item);
    void removed(const korvex::VkVideoItem& item);
    void statusMessage(const QString& text);

private:
    using Handler = std::function<void(const VkReply&)>;
    void request(const QString& method, const VkParams& params, const QString& lane, Handler ok);
    void ownPage(int offset);
    void searchPage(const QString& words, int offset);

    VkApi* api_;
    VkSession* session_;
    VkVideoSites sites_;
    QList<VkVideoItem> videos_;
    VkVideoList list_ = VkVideoList::None;
    int offset_ = 0;
    bool nextShown_ = false;
    QString words_;
};

} // namespace korvex
