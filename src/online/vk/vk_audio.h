// The VK audio lists and their commands: the user's and friends' tracks, popular tracks,
// recommendations, search with paging, friends, albums, and the two top-chart lists; adding,
// deleting and moving tracks, lyrics, the track count, the profile and the status broadcast.
// Replies are read by member name. A list is replaced only by a reply that arrived whole; a
// failed call leaves every list as it was and is named through `statusMessage`.
// Models only (Qt Core); UI thread only.
#pragma once
#include "online/vk/vk_api.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvex {

class VkSession;

// The stored duration text "m:s" (185 → "3:5", neither part padded) that playlist lines carry;
// what is shown goes through DurationText (core/duration_text.h).
QString vkTime(int seconds);

struct VkTrackRow {
    QString trackId, ownerId, artist, title, date, url, lyricsId;
    QString seconds; // as VK gave it; empty when the item had none
    // The stored duration text ("3:5"); empty when the item had no duration.
    QString durationText() const;
    // The shown duration text ("3:05"); empty when the item had no duration.
    QString shownDuration() const;
    bool operator==(const VkTrackRow&) const = default;
};

struct VkFriend {
    QString id, firstName, lastName, photo;
    QString name() const { return firstName + u' ' + lastName; }
};

struct VkAlbum {
    QString id, title;
};

// How many of the n items of a reply a list takes: all of them, or all but the last two
// (none when there are two or fewer).
enum class VkRowRule { All, AllButLastTwo };
int vkRowsTaken(int items, VkRowRule rule);

QList<VkTrackRow> readVkTracks(const QJsonArray& items, VkRowRule rule);
QList<VkFriend> readVkFriends(const QJsonArray& items, VkRowRule rule);
QList<VkAlbum> readVkAlbums(const QJsonArray& items);

// The friend a filter selects: the last whose name, upper-cased, matches the mask
// "*" + upper-cased filter + "*" (the filter's own "*" and "?" are wildcards too); -1 for
// none or an empty filter.
int vkFriendMatching(const QList<VkFriend>& friends, const QString& filter);

// The list that fills the VK music view; its caption is the header title.
enum class VkView { None, MyAudio, Popular, Recommendations, Friends, Album, Search };
// Whose lists are in view: the user's own, or a friend's.
enum class VkListKind { Mine, Friend };

// The tracks of the VK context: what the player shows for a playing VK address.
class VkTrackContext {
public:
    void clear() { rows_.clear(); }
    void append(const VkTrackRow& row) { rows_.append(row); }
    void replace(const QList<VkTrackRow>& rows) { rows_ = rows; }
    // The row whose stream address is `url` (the first such).
    std::optional<VkTrackRow> find(const QString& url) const;
    const QList<VkTrackRow>& rows() const { return rows_; }

private:
    QList<VkTrackRow> rows_;
};

class VkAudio : public QObject {
    Q_OBJECT
public:
    VkAudio(VkApi* api, VkSession* session, QObject* parent = nullptr);

    // ---- settings ----
    // Results per search page (VKpar.ini line 0); the call asks for two more.
    void setPageSize(int n) { pageSize_ = n > 0 ? n : 98; }
    int pageSize() const { return pageSize_; }
    void setTopPageSize(int n) { topPageSize_ = n > 0 ? n : 255; }
    int topPageSize() const { return topPageSize_; }
    // The albums view is shown: an audio-list page does not reload the albums then.
    void setAlbumsViewShown(bool shown) { albumsViewShown_ = shown; }

    // ---- the music list ----
    void myAudio();
    void popular();
    void recommendations();
    void search(const QString& words);
    void nextPage();
    void previousPage();
    void friendFirstPage();

    // ---- friends ----
    // Returns true when it went back to the remembered friend's tracks instead of listing
    // the friends.
    bool friends();
    void chooseFriend(int index);
    int rememberedFriend() const { return rememberedFriend_; }

    // ---- albums ----
    // Loads the list owner's albums; `openAlbumsView` marks a visit to the albums view
    // (from a friend's list, "Friends" then goes back to the friend's tracks).
    void albums(bool openAlbumsView = false);
    void chooseAlbum(int index);
    void newAlbum(const QString& title);
    void deleteAlbum(int index);
    // One call per row; nothing is sent without a chosen album.
    void moveToAlbum(const QList<int>& rows, int albumIndex);

    // ---- per-row commands (one call per row, in list order) ----
    void add(const QList<VkTrackRow>& rows);
    void remove(const QList<int>& rows); // then drops the rows from the list
    void addPlaying();                   // the VK track that last started playing
    void lyrics(int row);
    void broadcast(bool on);
    // The VK track that last started playing (from the track context).
    void setPlayingTrack(const QString& trackId, const QString& ownerId);

    // ---- header ----
    void trackCount();
    void profile();

    // ---- top-chart lists ----
    void topSearch(const QString& words);
    void topNext();
    void topPrevious();
    // One chart track search: its first result (if any) is appended to the chart list.
    void chartTrackSearch(const QString& line);
    void clearChartList();

    // ---- state ----
    const QList<VkTrackRow>& tracks() const { return tracks_; }
    const QList<VkTrackRow>& topTracks() const { return top_; }
    const QList<VkTrackRow>& chartTracks() const { return chart_; }
    const QList<VkFriend>& friendList() const { return friends_; }
    const QList<VkAlbum>& albumList() const { return albums_; }
    VkView view() const { return view_; }
    VkListKind listKind() const { return kind_; }
    bool returnsToFriend() const { return returnToFriend_; }
    QString listOwner() const { return owner_; }
    int pageCounter() const { return page_; }
    int topPageCounter() const { return topPage_; }
    bool nextShown() const { return nextShown_; }
    bool previousShown() const { return previousShown_; }
    bool topPreviousShown() const { return topPreviousShown_; }
    int count() const { return count_; }
    QString userName() const { return userName_; }
    QString ownerName() const { return ownerName_; }
    QString friendPhoto() const { return friendPhoto_; }
    QString searchWords() const { return words_; }
    int selectedAlbum() const { return selectedAlbum_; }

Q_SIGNALS:
    void tracksChanged();
    void topTracksChanged();
    void chartTracksChanged();
    void friendsChanged();
    void albumsChanged();
    void viewChanged(); // caption, paging buttons, owner name, friend photo
    void countChanged(int count);
    void profileChanged(const QString& name, const QString& photoUrl);
    void lyricsReady(const QString& caption, const QString& text);
    // A failed call, named for the status line.
    void statusMessage(const QString& text);

private:
    using Handler = std::function<void(const VkReply&)>;
    void request(const QString& method, const VkParams& params, const QString& lane, Handler ok);
    void fillTracks(const VkReply& reply, VkRowRule rule);
    void audioPage(int offset, bool next);
    void searchPage(int page, bool previousShown);
    void topPage(int page, bool previousShown);
    void showOwnHeader();
    void setView(VkView view);

    VkApi* api_;
    VkSession* session_;
    QList<VkTrackRow> tracks_, top_, chart_;
    QList<VkFriend> friends_;
    QList<VkAlbum> albums_;
    VkView view_ = VkView::None;
    VkListKind kind_ = VkListKind::Mine;
    bool returnToFriend_ = false;
    QString owner_;
    int page_ = 0, topPage_ = 0;
    bool nextShown_ = false, previousShown_ = false, topPreviousShown_ = false;
    int pageSize_ = 98, topPageSize_ = 255;
    int count_ = 0;
    int rememberedFriend_ = -1;
    int selectedAlbum_ = -1;
    bool albumsViewShown_ = false;
    QString words_, topWords_;
    QString userName_, ownerName_, friendPhoto_;
    QString playingTrackId_, playingOwnerId_;
};

} // namespace korvex
