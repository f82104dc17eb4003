/*
 * Loads VK video lists (the user's own videos or a search) a page at a time, reads each reply item
 * into a VkVideoItem with a picture and a play address, and adds or deletes a video. Every call
 * goes through request(), which runs the caller's handler only on success and otherwise emits
 * statusMessage (cancelled calls stay silent). ownPage() and searchPage() replace videos_, list_,
 * offset_ and nextShown_ together in their handlers, and nextPage() and previousPage() reuse
 * list_, words_ and offset_ to ask again.
 */
#include "online/vk/vk_video.h"

#include "online/vk/vk_session.h"

#include <QJsonObject>

namespace korvex {
namespace {

const QString kVideoLane = QStringLiteral("vk.video");

// Reads a member as text whatever its JSON type. A number 12345.0 gives "12345" because it goes
// through qint64, so ids lose no digits to exponent notation. A bool, null, object or missing
// member gives an empty string.
QString member(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(static_cast<qint64>(v.toDouble()));
    return {};
}

QUrl webAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url;
}

QString hostOf(const QUrl& url) {
    QString h = url.host().toLower();
    if (h.startsWith(QLatin1String("www.")))
        h = h.mid(4);
    return h;
}

} // namespace

bool VkVideoSites::holds(const QUrl& address) const {
    const QString h = hostOf(address);
    if (h.isEmpty())
        return false;
    for (const QUrl& site : {vk, youTube}) {
        const QString s = hostOf(site);
        if (!s.isEmpty() && (h == s || h.endsWith(u'.' + s)))
            return true;
    }
    return false;
}

// The player is checked first but kept for last. If no file or external address is valid, the
// result is the player even when it is off-site. It is an empty QUrl when the player was not an
// http or https address.
QUrl vkVideoPlayAddress(const QJsonObject& item, const VkVideoSites& sites) {
    const QUrl player = webAddress(member(item, "player"));
    if (player.isValid() && sites.holds(player))
        return player;
    const QJsonObject files = item.value(QLatin1String("files")).toObject();
    for (const char* size : {"mp4_1080", "mp4_720", "mp4_480", "mp4_360", "mp4_240"}) {
        const QUrl file = webAddress(member(files, size));
        if (file.isValid())
            return file;
    }
    const QUrl external = webAddress(member(files, "external"));
    if (external.isValid())
        return external;
    return player;
}

QList<VkVideoItem> readVkVideos(const QJsonArray& items, VkRowRule rule, const VkVideoSites& sites) {
    QList<VkVideoItem> list;
    // vkRowsTaken decides how many of the items are read, following the rule. Items past that
    // count are skipped.
    const int n = vkRowsTaken(static_cast<int>(items.size()), rule);
    for (int i = 0; i < n; ++i) {
        const QJsonObject o = items.at(i).toObject();
        VkVideoItem v;
        v.id = member(o, "id");
        v.ownerId = member(o, "owner_id");
        v.title = member(o, "title");
        v.description = member(o, "description");
        // The first valid picture wins in the order 320, 130, 800. When none is valid, the picture
        // is left as the empty QUrl from the last try.
        for (const char* size : {"photo_320", "photo_130", "photo_800"}) {
            v.picture = webAddress(member(o, size));
            if (v.picture.isValid())
                break;
        }
        v.play = vkVideoPlayAddress(o, sites);
        list.append(v);
    }
    return list;
}

VkVideo::VkVideo(VkApi* api, VkSession* session, VkVideoSites sites, QObject* parent)
    : QObject(parent), api_(api), session_(session), sites_(std::move(sites)) {}

void VkVideo::request(const QString& method, const VkParams& params, const QString& lane,
                      Handler ok) {
    // The handler is owned by the lambda, and `this` is passed as the context object to
    // VkApi::call.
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
                   // An API error that has no message still gets a readable line. Code 15 gives
                   // "VK video.get: error 15".
                   if (reply.error.kind == VkError::Kind::Api && reply.error.message.isEmpty())
                       text += QStringLiteral("error ") + QString::number(reply.error.code);
                   Q_EMIT statusMessage(text);
               });
}

void VkVideo::myVideos() {
    ownPage(0);
}

void VkVideo::ownPage(int offset) {
    // Without a session the owner id is sent empty.
    const QString user = session_ ? session_->userId() : QString();
    VkParams params{{QStringLiteral("owner_id"), user},
                    {QStringLiteral("count"), QString::number(kPageSize)}};
    // The offset is sent only past the first page. The search, by contrast, always sends one.
    if (offset > 0)
        params.append({QStringLiteral("offset"), QString::number(offset)});
    params.append({QStringLiteral("v"), api_->config().apiVersion});
    request(QStringLiteral("video.get"), params, kVideoLane, [this, offset](const VkReply& reply) {
        const QJsonArray items = reply.items();
        videos_ = readVkVideos(items, VkRowRule::All, sites_);
        list_ = VkVideoList::Mine;
        offset_ = offset;
        const int total = reply.response.toObject().value(QLatin1String("count")).toInt(-1);
        // When the reply holds a count, more pages exist while offset plus shown items is below
        // it: at offset 20 with 20 items and count 45, 40 < 45, so the Next button shows. Without
        // a count (-1), only a full page of 20 counts as "more".
        nextShown_ = total >= 0 ? offset + videos_.size() < total : videos_.size() >= kPageSize;
        Q_EMIT videosChanged();
    });
}

void VkVideo::search(const QString& words) {
    const QString w = words.trimmed();
    // Blank words start nothing and leave the shown list and its paging untouched.
    if (w.isEmpty())
        return;
    searchPage(w, 0);
}

// A search asks for two more than a page and shows all but the last two.
void VkVideo::searchPage(const QString& words, int offset) {
    const VkParams params{{QStringLiteral("q"), words},
                          {QStringLiteral("v"), api_->config().apiVersion},
                          {QStringLiteral("count"), QString::number(kPageSize + 2)},
                          {QStringLiteral("filters"), QStringLiteral("mp4")},
                          {QStringLiteral("search_own"), QStringLiteral("1")},
                          {QStringLiteral("adult"), QStringLiteral("0")},
                          {QStringLiteral("offset"), QString::number(offset)}};
    request(QStringLiteral("video.search"), params, kVideoLane,
            [this, words, offset](const VkReply& reply) {
                const QJsonArray items = reply.items();
                videos_ = readVkVideos(items, VkRowRule::AllButLastTwo, sites_);
                list_ = VkVideoList::Search;
                words_ = words;
                offset_ = offset;
                // Only a full reply of 22 items means another page may follow. The page then
                // advances by 20, so the two extra items show at the top of the next page.
                nextShown_ = items.size() >= kPageSize + 2;
                Q_EMIT videosChanged();
            });
}

// nextShown() is not consulted here. With no list loaded yet (None), nothing is requested.
void VkVideo::nextPage() {
    if (list_ == VkVideoList::Search)
        searchPage(words_, offset_ + kPageSize);
    else if (list_ == VkVideoList::Mine)
        ownPage(offset_ + kPageSize);
}

void VkVideo::previousPage() {
    if (offset_ <= 0)
        return;
    // The offset is clamped at zero: from offset 10 the previous page starts at 0, and from 40 it
    // starts at 20.
    const int offset = std::max(0, offset_ - kPageSize);
    if (list_ == VkVideoList::Search)
        searchPage(words_, offset);
    else if (list_ == VkVideoList::Mine)
        ownPage(offset);
}

void VkVideo::add(int index) {
    if (index < 0 || index >= videos_.size())
        return;
    // The item is copied before the call, so the added() signal names the right video even if
    // videos_ is replaced before the reply.
    const VkVideoItem item = videos_.at(index);
    request(QStringLiteral("video.add"),
            {{QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("video_id"), item.id},
             {QStringLiteral("owner_id"), item.ownerId}},
            QString(), [this, item](const VkReply&) { Q_EMIT added(item); });
}

void VkVideo::remove(int index) {
    if (index < 0 || index >= videos_.size())
        return;
    const VkVideoItem item = videos_.at(index);
    const QString user = session_ ? session_->userId() : QString();
    request(QStringLiteral("video.delete"),
            {{QStringLiteral("target_id"), user},
             {QStringLiteral("v"), api_->config().apiVersion},
             {QStringLiteral("video_id"), item.id},
             {QStringLiteral("owner_id"), item.ownerId}},
            QString(), [this, item](const VkReply&) {
                Q_EMIT removed(item);
                // After a delete the first page of the own videos is loaded, so a view showing a
                // search switches to the own list.
                myVideos();
            });
}

} // namespace korvex
