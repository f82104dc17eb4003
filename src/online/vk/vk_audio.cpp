/*
 * Keeps the state of the VK music pages and fills it from VK replies: the shown tracks, friends,
 * albums, track count, top and chart lists, and the paging flags. Each action sends a request
 * through VkApi via request(), which runs its handler only on success and turns every other
 * failure except Cancelled into statusMessage. List loads share the music lane, so a newer load
 * replaces one still queued or running, and only the last one's handler changes the view. The
 * count, albums, profile, lyrics and top lists have their own lanes and load beside it, while
 * per-row commands use no lane, so each of them is sent.
 */
#include "online/vk/vk_audio.h"

#include "core/duration_text.h"
#include "online/vk/vk_session.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace korvex {
namespace {

// Calls on the same lane replace each other in VkApi; calls on different lanes do not.
const QString kMusicLane = QStringLiteral("vk.music");
const QString kTopLane = QStringLiteral("vk.top");
const QString kFriendsLane = QStringLiteral("vk.friends");
const QString kAlbumsLane = QStringLiteral("vk.albums");
const QString kCountLane = QStringLiteral("vk.count");
const QString kProfileLane = QStringLiteral("vk.profile");
const QString kLyricsLane = QStringLiteral("vk.lyrics");
const QString kBroadcastLane = QStringLiteral("vk.broadcast");

// A member as text: strings as they are, numbers in decimal; missing or anything else empty.
QString member(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isString())
        return v.toString();
    // QString::number on a double keeps six significant digits, so an id such as 1234567 would
    // come out as 1.23457e+06; going through qint64 keeps every digit, while 1.5 still gives
    // "1.5".
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d);
    }
    return {};
}

QString num(int n) {
    return QString::number(n);
}

} // namespace

// Minutes and seconds with no padding: 125 gives 2 minutes and 5 seconds, so "2:5", and 600 gives
// "10:0".
QString vkTime(int seconds) {
    const int m = seconds / 60;
    return QString::number(m) + u':' + QString::number(seconds - 60 * m);
}

// An empty or non-numeric duration gives an empty text rather than "0:0".
QString VkTrackRow::durationText() const {
    bool ok = false;
    const int s = seconds.toInt(&ok);
    return ok ? vkTime(s) : QString();
}

QString VkTrackRow::shownDuration() const {
    bool ok = false;
    const int s = seconds.toInt(&ok);
    return ok ? DurationText(s) : QString();
}

// AllButLastTwo drops the last two items and never goes below zero: 702 items give 700, and 1
// gives 0. This is why the search requests ask for pageSize_ + 2 items, so that a full page
// remains after the cut.
int vkRowsTaken(int items, VkRowRule rule) {
    if (rule == VkRowRule::All)
        return items;
    return std::max(0, items - 2);
}

// Only the first vkRowsTaken items are read. A non-object item gives a row with every field empty,
// and numbers such as id and duration arrive as decimal text through member.
QList<VkTrackRow> readVkTracks(const QJsonArray& items, VkRowRule rule) {
    QList<VkTrackRow> rows;
    const int n = vkRowsTaken(static_cast<int>(items.size()), rule);
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QJsonObject o = items.at(i).toObject();
        VkTrackRow r;
        r.trackId = member(o, "id");
        r.ownerId = member(o, "owner_id");
        r.artist = member(o, "artist");
        r.title = member(o, "title");
        r.seconds = member(o, "duration");
        r.date = member(o, "date");
        r.url = member(o, "url");
        r.lyricsId = member(o, "lyrics_id");
        rows.append(r);
    }
    return rows;
}

// This uses the same cut as the tracks; friends() reads the friends.get list with AllButLastTwo.
QList<VkFriend> readVkFriends(const QJsonArray& items, VkRowRule rule) {
    QList<VkFriend> list;
    const int n = vkRowsTaken(static_cast<int>(items.size()), rule);
    for (int i = 0; i < n; ++i) {
        const QJsonObject o = items.at(i).toObject();
        list.append({member(o, "id"), member(o, "first_name"), member(o, "last_name"),
                     member(o, "photo_200")});
    }
    return list;
}

// Every item is taken, as an id and title pair in reply order.
QList<VkAlbum> readVkAlbums(const QJsonArray& items) {
    QList<VkAlbum> list;
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        list.append({member(o, "id"), member(o, "title")});
    }
    return list;
}

// Returns the index of the last friend whose name matches, or -1 for a blank filter or no match;
// the filter and the name are both upper-cased, so letter case does not matter.
int vkFriendMatching(const QList<VkFriend>& friends, const QString& filter) {
    const QString f = filter.trimmed();
    if (f.isEmpty())
        return -1;
    // "*" any run of characters, "?" any one; everything else stands for itself.
    QString pattern = QStringLiteral("^.*");
    for (const QChar c : f.toUpper()) {
        if (c == u'*')
            pattern += QStringLiteral(".*");
        else if (c == u'?')
            pattern += u'.';
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    // The leading and trailing ".*" let the filter match anywhere in the name: "a?c*" becomes
    // "^.*A.C.*.*$", which matches "Marc Black" through "ARC".
    pattern += QStringLiteral(".*$");
    const QRegularExpression mask(pattern, QRegularExpression::DotMatchesEverythingOption);
    // The loop does not stop at a match, so of two matching friends the later one wins.
    int found = -1;
    for (int i = 0; i < friends.size(); ++i)
        if (mask.match(friends.at(i).name().toUpper()).hasMatch())
            found = i;
    return found;
}

// Returns the first row whose url equals the given one, or std::nullopt when there is none.
std::optional<VkTrackRow> VkTrackContext::find(const QString& url) const {
    for (const VkTrackRow& r : rows_)
        if (r.url == url)
            return r;
    return std::nullopt;
}

// ---- VkAudio -------------------------------------------------------------------------

VkAudio::VkAudio(VkApi* api, VkSession* session, QObject* parent)
    : QObject(parent), api_(api), session_(session) {}

// The callback takes this object as its context, so it is dropped if VkAudio is gone. An Api error
// with an empty message yields a line such as "VK audio.get: error 5".
void VkAudio::request(const QString& method, const VkParams& params, const QString& lane,
                      Handler ok) {
    api_->call(method, params, lane, this,
               [this, method, ok = std::move(ok)](const VkReply& reply) {
                   if (reply.ok) {
                       ok(reply);
                       return;
                   }
                   if (reply.error.kind == VkError::Kind::Cancelled)
                       return;
                   QString text =
                       QStringLiteral("VK ") + method + QStringLiteral(": ") + reply.error.message;
                   if (reply.error.kind == VkError::Kind::Api && reply.error.message.isEmpty())
                       text += QStringLiteral("error ") + QString::number(reply.error.code);
                   Q_EMIT statusMessage(text);
               });
}

void VkAudio::setView(VkView view) {
    view_ = view;
}

// This is the header for the user's own lists: the signed-in user's name, which profile() fills,
// and no friend photo.
void VkAudio::showOwnHeader() {
    ownerName_ = userName_;
    friendPhoto_.clear();
}

void VkAudio::fillTracks(const VkReply& reply, VkRowRule rule) {
    tracks_ = readVkTracks(reply.items(), rule);
    Q_EMIT tracksChanged();
}

// ---- the music list ----

void VkAudio::myAudio() {
    // Asks for the first 1000 of the signed-in user's tracks, with an empty owner when there is no
    // session.
    if (session_)
        session_->setDeferredList(false);
    const QString user = session_ ? session_->userId() : QString();
    request(QStringLiteral("audio.get"),
            {{QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("count"), QStringLiteral("1000")},
             {QStringLiteral("owner_id"), user}},
            kMusicLane, [this, user](const VkReply& reply) {
                // State changes only when the reply arrives, so a failed or replaced load leaves
                // the previous list and view as they were.
                kind_ = VkListKind::Mine;
                setView(VkView::MyAudio);
                showOwnHeader();
                owner_ = user;
                nextShown_ = previousShown_ = false;
                page_ = 0;
                fillTracks(reply, VkRowRule::All);
                Q_EMIT viewChanged();
                // trackCount runs after setView, so it captures MyAudio and can turn on the next
                // button once the count passes 1000; albums() then loads this owner's albums.
                trackCount();
                albums();
            });
}

// owner_ and page_ stay as they were; of the 700 tracks asked for, 698 are shown.
void VkAudio::popular() {
    request(QStringLiteral("audio.getPopular"),
            {{QStringLiteral("only_eng"), QStringLiteral("0")},
             {QStringLiteral("count"), QStringLiteral("700")},
             {QStringLiteral("v"), api_->config().apiVersion}},
            kMusicLane, [this](const VkReply& reply) {
                kind_ = VkListKind::Mine;
                setView(VkView::Popular);
                showOwnHeader();
                nextShown_ = previousShown_ = false;
                fillTracks(reply, VkRowRule::AllButLastTwo);
                Q_EMIT viewChanged();
            });
}

void VkAudio::recommendations() {
    // When opened from a friend's list, the way back is kept for friends(). user_id is owner_, so
    // on a friend's list this asks for that friend's recommendations, and kind_ stays Friend.
    if (kind_ == VkListKind::Friend)
        returnToFriend_ = true;
    request(QStringLiteral("audio.getRecommendations"),
            {{QStringLiteral("user_id"), owner_},
             {QStringLiteral("count"), QStringLiteral("700")},
             {QStringLiteral("v"), api_->config().apiVersion}},
            kMusicLane, [this](const VkReply& reply) {
                setView(VkView::Recommendations);
                nextShown_ = previousShown_ = false;
                fillTracks(reply, VkRowRule::AllButLastTwo);
                Q_EMIT viewChanged();
            });
}

// Blank words send nothing; words_ is kept for the paging buttons.
void VkAudio::search(const QString& words) {
    if (words.trimmed().isEmpty())
        return;
    words_ = words;
    searchPage(0, false);
}

// Search pages count one by one; the counter and the buttons change with the reply.
void VkAudio::searchPage(int page, bool previousShown) {
    request(QStringLiteral("audio.search"),
            {{QStringLiteral("q"), words_},
             {QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("count"), num(pageSize_ + 2)},
             {QStringLiteral("search_own"), QStringLiteral("1")},
             {QStringLiteral("offset"), num(page)}},
            kMusicLane, [this, page, previousShown](const VkReply& reply) {
                kind_ = VkListKind::Mine;
                setView(VkView::Search);
                showOwnHeader();
                page_ = page;
                // The next button stays shown on every result page, however short the reply.
                nextShown_ = true;
                previousShown_ = previousShown;
                fillTracks(reply, VkRowRule::AllButLastTwo);
                Q_EMIT viewChanged();
            });
}

// Search pages step by one; every other list moves its offset by 1000, so page_ 0 becomes offset
// 1000.
void VkAudio::nextPage() {
    if (view_ == VkView::Search)
        searchPage(page_ + 1, true);
    else
        audioPage(page_ + 1000, true);
}

// On the first search page nothing is sent. From page_ 1 this goes to page 0 with previous hidden;
// from page_ 3 it goes to page 2 with previous shown.
void VkAudio::previousPage() {
    if (view_ == VkView::Search) {
        if (page_ > 0)
            searchPage(page_ - 1, page_ != 1);
        return;
    }
    // Back by 200 only, as the lists have always paged.
    audioPage(std::max(0, page_ - 200), false);
}

// Loads 1002 of owner_'s tracks from `offset` and keeps all of them; in an album view the selected
// album narrows the list, if its index is still valid.
void VkAudio::audioPage(int offset, bool next) {
    VkParams params{{QStringLiteral("v"), api_->config().apiVersion},
                    {QStringLiteral("count"), QStringLiteral("1002")},
                    {QStringLiteral("offset"), num(offset)},
                    {QStringLiteral("owner_id"), owner_}};
    if (view_ == VkView::Album && selectedAlbum_ >= 0 && selectedAlbum_ < albums_.size())
        params.append({QStringLiteral("album_id"), albums_.at(selectedAlbum_).id});
    request(QStringLiteral("audio.get"), params, kMusicLane,
            [this, offset, next](const VkReply& reply) {
                const QList<VkTrackRow> rows = readVkTracks(reply.items(), VkRowRule::All);
                // Only a forward move that gets an empty reply restarts, and only in MyAudio and
                // Friends; any other view falls through and shows the empty list.
                if (next && rows.isEmpty()) {
                    // Past the end: start over from the first page.
                    if (view_ == VkView::MyAudio) {
                        myAudio();
                        return;
                    }
                    if (view_ == VkView::Friends) {
                        friendFirstPage();
                        return;
                    }
                }
                // page_ holds the offset for these lists, while search keeps a page number in it.
                page_ = offset;
                previousShown_ = offset != 0;
                tracks_ = rows;
                Q_EMIT tracksChanged();
                Q_EMIT viewChanged();
                // The albums are reloaded unless the albums view is up.
                if (!albumsViewShown_)
                    albums();
            });
}

// Restarts the remembered friend's list at offset 0; nothing is sent when the remembered index is
// negative or past the end of friends_.
void VkAudio::friendFirstPage() {
    if (rememberedFriend_ < 0 || rememberedFriend_ >= friends_.size())
        return;
    const VkFriend f = friends_.at(rememberedFriend_);
    request(QStringLiteral("audio.get"),
            {{QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("owner_id"), f.id},
             {QStringLiteral("count"), QStringLiteral("1002")}},
            kMusicLane, [this](const VkReply& reply) {
                page_ = 0;
                previousShown_ = false;
                fillTracks(reply, VkRowRule::All);
                Q_EMIT viewChanged();
            });
}

// ---- friends ----

bool VkAudio::friends() {
    // Returns true when it goes back to the remembered friend's tracks instead of loading the
    // friends list; returnToFriend_ is set by recommendations() and by albums(true) opened from a
    // friend's list.
    if (kind_ == VkListKind::Friend && returnToFriend_ && rememberedFriend_ >= 0) {
        chooseFriend(rememberedFriend_);
        kind_ = VkListKind::Friend;
        returnToFriend_ = false;
        return true;
    }
    // Unlike the list loads, kind_ and the next button change at once, before any reply arrives.
    kind_ = VkListKind::Friend;
    nextShown_ = false;
    Q_EMIT viewChanged();
    const QString user = session_ ? session_->userId() : QString();
    request(QStringLiteral("friends.get"),
            {{QStringLiteral("user_id"), user},
             {QStringLiteral("order"), QStringLiteral("hints")},
             {QStringLiteral("fields"), QStringLiteral("photo_200,domain")},
             {QStringLiteral("v"), api_->config().apiVersion}},
            kFriendsLane, [this](const VkReply& reply) {
                // The last two entries of the reply are not kept.
                friends_ = readVkFriends(reply.items(), VkRowRule::AllButLastTwo);
                Q_EMIT friendsChanged();
            });
    return false;
}

// The friend is copied now, so a friends list reloaded meanwhile does not change the owner set
// below; the index becomes rememberedFriend_ only on success.
void VkAudio::chooseFriend(int index) {
    if (index < 0 || index >= friends_.size())
        return;
    const VkFriend f = friends_.at(index);
    request(QStringLiteral("audio.get"),
            {{QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("owner_id"), f.id},
             {QStringLiteral("count"), QStringLiteral("1000")}},
            kMusicLane, [this, index, f](const VkReply& reply) {
                rememberedFriend_ = index;
                kind_ = VkListKind::Friend;
                setView(VkView::Friends);
                owner_ = f.id;
                ownerName_ = f.name();
                friendPhoto_ = f.photo;
                nextShown_ = previousShown_ = false;
                fillTracks(reply, VkRowRule::All);
                Q_EMIT viewChanged();
                // trackCount comes after setView(Friends), so past 1000 tracks the next button
                // appears for the friend too.
                trackCount();
            });
}

// ---- albums ----

void VkAudio::albums(bool openAlbumsView) {
    // Opening the albums view from a friend's list marks the way back, as recommendations() does;
    // the request itself only reloads albums_ for owner_.
    if (openAlbumsView && kind_ == VkListKind::Friend)
        returnToFriend_ = true;
    request(QStringLiteral("audio.getAlbums"),
            {{QStringLiteral("owner_id"), owner_},
             {QStringLiteral("count"), QStringLiteral("100")},
             {QStringLiteral("v"), api_->config().apiVersion}},
            kAlbumsLane, [this](const VkReply& reply) {
                albums_ = readVkAlbums(reply.items());
                // A selection past the new end is cleared; a selection still in range is kept even
                // if it now points at another album.
                if (selectedAlbum_ >= albums_.size())
                    selectedAlbum_ = -1;
                Q_EMIT albumsChanged();
            });
}

void VkAudio::chooseAlbum(int index) {
    if (index < 0 || index >= albums_.size())
        return;
    // The album id and owner_ are read now; the index is stored only when the tracks arrive.
    const QString id = albums_.at(index).id;
    request(QStringLiteral("audio.get"),
            {{QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("owner_id"), owner_},
             {QStringLiteral("album_id"), id},
             {QStringLiteral("count"), QStringLiteral("1002")}},
            kMusicLane, [this, index](const VkReply& reply) {
                selectedAlbum_ = index;
                setView(VkView::Album);
                nextShown_ = previousShown_ = false;
                fillTracks(reply, VkRowRule::All);
                Q_EMIT viewChanged();
            });
}

void VkAudio::newAlbum(const QString& title) {
    if (title.trimmed().isEmpty())
        return;
    // The add uses no lane, so it is never replaced, and its reply content is ignored; the album
    // load that follows uses kAlbumsLane and replaces any album load still pending.
    request(QStringLiteral("audio.addAlbum"),
            {{QStringLiteral("title"), title}, {QStringLiteral("v"), api_->config().apiVersion}},
            {}, [this](const VkReply&) {
                // The new list of albums, then the first album opened.
                request(QStringLiteral("audio.getAlbums"),
                        {{QStringLiteral("owner_id"), owner_},
                         {QStringLiteral("count"), QStringLiteral("100")},
                         {QStringLiteral("v"), api_->config().apiVersion}},
                        kAlbumsLane, [this](const VkReply& reply) {
                            albums_ = readVkAlbums(reply.items());
                            selectedAlbum_ = -1;
                            Q_EMIT albumsChanged();
                            if (!albums_.isEmpty())
                                chooseAlbum(0);
                        });
            });
}

void VkAudio::deleteAlbum(int index) {
    if (index < 0 || index >= albums_.size())
        return;
    request(QStringLiteral("audio.deleteAlbum"),
            {{QStringLiteral("album_id"), albums_.at(index).id},
             {QStringLiteral("v"), api_->config().apiVersion}},
            {}, [this](const VkReply&) {
                // Once VK confirms, the selection is cleared, the albums are reloaded, and the
                // shown tracks are emptied without a new load.
                selectedAlbum_ = -1;
                albums();
                tracks_.clear();
                Q_EMIT tracksChanged();
            });
}

// Sends one request per row, each with a single audio id; rows out of range are skipped, and no
// local list changes.
void VkAudio::moveToAlbum(const QList<int>& rows, int albumIndex) {
    if (albumIndex < 0 || albumIndex >= albums_.size())
        return;
    const QString album = albums_.at(albumIndex).id;
    for (int row : rows) {
        if (row < 0 || row >= tracks_.size())
            continue;
        request(QStringLiteral("audio.moveToAlbum"),
                {{QStringLiteral("audio_ids"), tracks_.at(row).trackId},
                 {QStringLiteral("album_id"), album},
                 {QStringLiteral("v"), api_->config().apiVersion}},
                {}, [](const VkReply&) {});
    }
}

// ---- per-row commands ----

void VkAudio::add(const QList<VkTrackRow>& rows) {
    // Sends one audio.add per row, and nothing is done with the replies.
    for (const VkTrackRow& r : rows)
        request(QStringLiteral("audio.add"),
                {{QStringLiteral("v"), api_->config().apiVersion},
                 {QStringLiteral("audio_id"), r.trackId},
                 {QStringLiteral("owner_id"), r.ownerId}},
                {}, [](const VkReply&) {});
}

void VkAudio::remove(const QList<int>& rows) {
    for (int row : rows) {
        if (row < 0 || row >= tracks_.size())
            continue;
        // The row is copied at send time, so the handler can still find it after the list has
        // moved.
        const VkTrackRow r = tracks_.at(row);
        request(QStringLiteral("audio.delete"),
                {{QStringLiteral("v"), api_->config().apiVersion},
                 {QStringLiteral("audio_id"), r.trackId},
                 {QStringLiteral("owner_id"), r.ownerId}},
                {}, [this, r](const VkReply&) {
                    // Only a track VK has deleted leaves the list.
                    const auto it = std::find(tracks_.begin(), tracks_.end(), r);
                    // The row is looked up by value, so a list reloaded without it loses nothing.
                    if (it == tracks_.end())
                        return;
                    tracks_.erase(it);
                    Q_EMIT tracksChanged();
                });
    }
}

void VkAudio::setPlayingTrack(const QString& trackId, const QString& ownerId) {
    playingTrackId_ = trackId;
    playingOwnerId_ = ownerId;
}

// Nothing is sent when no track is playing (empty id).
void VkAudio::addPlaying() {
    if (playingTrackId_.isEmpty())
        return;
    VkTrackRow r;
    r.trackId = playingTrackId_;
    r.ownerId = playingOwnerId_;
    add({r});
}

void VkAudio::broadcast(bool on) {
    // The audio value is owner and track joined by '_', so owner 10 and track 20 give "10_20";
    // turning off, or turning on with nothing playing, sends it empty. No "v" is passed here, so
    // VkApi adds the configured version.
    const QString audio =
        on && !playingTrackId_.isEmpty() ? playingOwnerId_ + u'_' + playingTrackId_ : QString();
    request(QStringLiteral("audio.setBroadcast"),
            {{QStringLiteral("target_ids"), session_ ? session_->userId() : QString()},
             {QStringLiteral("audio"), audio}},
            kBroadcastLane, [](const VkReply&) {});
}

// Only rows with a lyrics id send a request; the heading is title, '-', artist, for example
// "Song-Band".
void VkAudio::lyrics(int row) {
    if (row < 0 || row >= tracks_.size())
        return;
    const VkTrackRow r = tracks_.at(row);
    if (r.lyricsId.isEmpty())
        return;
    request(QStringLiteral("audio.getLyrics"),
            {{QStringLiteral("lyrics_id"), r.lyricsId},
             {QStringLiteral("v"), api_->config().apiVersion}},
            kLyricsLane, [this, r](const VkReply& reply) {
                Q_EMIT lyricsReady(
                    r.title + u'-' + r.artist,
                    reply.response.toObject().value(QLatin1String("text")).toString());
            });
}

// ---- header ----

void VkAudio::trackCount() {
    // The view is taken when the request is made; if the user has moved on by the time of the
    // reply, the count is still stored and signalled, but the next button is left alone.
    const VkView view = view_;
    request(
        QStringLiteral("audio.getCount"),
        {{QStringLiteral("v"), api_->config().apiVersion}, {QStringLiteral("owner_id"), owner_}},
        kCountLane, [this, view](const VkReply& reply) {
            // A reply that is not a number is reported, and count_ keeps its old value.
            if (!reply.response.isDouble()) {
                Q_EMIT statusMessage(QStringLiteral("VK audio.getCount: no number"));
                return;
            }
            count_ = static_cast<int>(reply.response.toDouble());
            Q_EMIT countChanged(count_);
            // My audio and a friend's tracks page on only past 1000 tracks.
            if (view == view_ && (view == VkView::MyAudio || view == VkView::Friends)) {
                nextShown_ = count_ > 1000;
                Q_EMIT viewChanged();
            }
        });
}

// users.get answers with an array, which items() returns; the first user's name becomes userName_,
// and on the user's own lists it also becomes the header name.
void VkAudio::profile() {
    request(QStringLiteral("users.get"),
            {{QStringLiteral("user_ids"), session_ ? session_->userId() : QString()},
             {QStringLiteral("fields"), QStringLiteral("photo_200")}},
            kProfileLane, [this](const VkReply& reply) {
                const QJsonArray items = reply.items();
                if (items.isEmpty())
                    return;
                const QJsonObject o = items.first().toObject();
                userName_ = member(o, "first_name") + u' ' + member(o, "last_name");
                if (kind_ == VkListKind::Mine)
                    ownerName_ = userName_;
                Q_EMIT profileChanged(userName_, member(o, "photo_200"));
                Q_EMIT viewChanged();
            });
}

// ---- top-chart lists ----

void VkAudio::topSearch(const QString& words) {
    // The top list keeps its own words, page and flags, separate from the music search.
    if (words.trimmed().isEmpty())
        return;
    topWords_ = words;
    topPage(0, false);
}

void VkAudio::topNext() {
    if (topWords_.isEmpty())
        return;
    topPage(topPage_ + 1, true);
}

void VkAudio::topPrevious() {
    // There is no previous page from page 0, nor before any search.
    if (topWords_.isEmpty() || topPage_ <= 0)
        return;
    topPage(topPage_ - 1, topPage_ != 1);
}

// This is the same request as searchPage but on kTopLane, so the top list and the music list load
// without replacing each other.
void VkAudio::topPage(int page, bool previousShown) {
    request(QStringLiteral("audio.search"),
            {{QStringLiteral("q"), topWords_},
             {QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("count"), num(topPageSize_ + 2)},
             {QStringLiteral("search_own"), QStringLiteral("1")},
             {QStringLiteral("offset"), num(page)}},
            kTopLane, [this, page, previousShown](const VkReply& reply) {
                topPage_ = page;
                topPreviousShown_ = previousShown;
                top_ = readVkTracks(reply.items(), VkRowRule::AllButLastTwo);
                Q_EMIT topTracksChanged();
            });
}

void VkAudio::chartTrackSearch(const QString& line) {
    if (line.trimmed().isEmpty())
        return;
    // Each line is searched on its own with no lane, so several lines can wait at once; VkApi
    // sends them one at a time, so the replies come back in the order the lines were sent.
    request(QStringLiteral("audio.search"),
            {{QStringLiteral("q"), line},
             {QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("count"), QStringLiteral("10")},
             {QStringLiteral("search_own"), QStringLiteral("1")},
             {QStringLiteral("offset"), QStringLiteral("0")}},
            {}, [this](const VkReply& reply) {
                const QList<VkTrackRow> rows =
                    readVkTracks(reply.items(), VkRowRule::AllButLastTwo);
                // A line with no hit adds nothing; otherwise the first of the at most eight rows
                // kept is appended.
                if (rows.isEmpty())
                    return;
                chart_.append(rows.first());
                Q_EMIT chartTracksChanged();
            });
}

void VkAudio::clearChartList() {
    chart_.clear();
    Q_EMIT chartTracksChanged();
}

} // namespace korvex
