#include "pages/scrobble/scrobble_pages.h"

#include "core/lang/interface_texts.h"
#include "core/platform/secret_store.h"
#include "online/scrobble/lastfm_scrobbler.h"
#include "online/scrobble/listenbrainz_scrobbler.h"
#include "online/scrobble/scrobble_settings.h"
#include "online/scrobble/scrobbler.h"
#include "online/service_config.h"
#include "pages/scrobble/log.h"
#include "pages/scrobble/scrobble_settings_page.h"
#include "ui/notebook_pages.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QWidget>

namespace korvex {

namespace {

// The keyring store of the scrobbling services lives as long as the application: the sessions
// are read back at start, and a keyring job must not be deleted while its bus call is out (a
// window closed at once would otherwise take the store and the job with it mid-call).
SecretStore* applicationSecrets() {
    static QPointer<SecretStore> store;
    if (!store)
        store = new SecretStore(SecretStore::Backend::Keyring, QCoreApplication::instance());
    return store;
}

} // namespace

PlayFacts playFacts(const PlayerSnapshot& s, PlayerCore::Changes what) {
    PlayFacts f;
    f.serial = s.serial;
    f.playing = s.state == PlayState::Playing;
    f.stopped = s.state == PlayState::Stopped;
    f.station = s.source == SourceKind::Station;
    f.position = s.position;
    f.length = s.length;
    f.seeked = what.testFlag(PlayerCore::Change::Seeked);
    if (s.kind == ItemKind::Video)
        return f;
    if (f.station) {
        f.streamTitle = s.title;
    } else if (s.origin == ItemOrigin::Local) {
        f.artist = s.tagArtist;
        f.title = s.tagTitle;
    } else if (!s.tagTitle.isEmpty() && s.title == s.tagTitle + QStringLiteral(" - ") + s.tagArtist) {
        // A stream with its track's names (the VK context); another stream keeps the names
        // of an earlier track in the tag fields.
        f.artist = s.tagArtist;
        f.title = s.tagTitle;
    }
    return f;
}

ScrobblePages::ScrobblePages(const ScrobbleFrame& frame, LastFmConfig lastFm,
                             ListenBrainzConfig listenBrainz, QObject* parent)
    : QObject(parent), tracker_(frame.clock) {
    SecretStore* secrets = frame.secrets ? frame.secrets : applicationSecrets();
    lastFm_ = new LastFmScrobbler(std::move(lastFm), secrets, this);
    listenBrainz_ = new ListenBrainzScrobbler(std::move(listenBrainz), secrets, this);
    lastFm_->setBrowser(frame.openBrowser ? frame.openBrowser : [](const QUrl& page) {
        if (!QDesktopServices::openUrl(page))
            qCWarning(lcScrobblePages).noquote() << "no browser took" << page.toString();
    });

    scrobbler_ = new Scrobbler(this);
    // Before the queues are read: a queue that cannot be read is said.
    if (frame.notice)
        connect(scrobbler_, &Scrobbler::message, this, frame.notice);
    scrobbler_->addService(lastFm_, scrobbleQueueFile(QStringLiteral("lastfm")));
    scrobbler_->addService(listenBrainz_, scrobbleQueueFile(QStringLiteral("listenbrainz")));

    tracker_.onNowPlaying = [this](const ScrobbleTrack& t) { scrobbler_->nowPlaying(t); };
    tracker_.onScrobble = [this](const ScrobbleTrack& t) { scrobbler_->scrobble(t); };
    if (frame.core) {
        connect(frame.core, &PlayerCore::changed, this,
                [this](const PlayerSnapshot& s, PlayerCore::Changes what) {
            tracker_.observe(playFacts(s, what));
        });
    }

    ScrobbleSettingsPage::Parts parts;
    parts.lastFm = lastFm_;
    parts.listenBrainz = listenBrainz_;
    parts.scrobbler = scrobbler_;
    parts.tracker = &tracker_;
    page_ = new ScrobbleSettingsPage(parts, frame.page, this);
    connect(scrobbler_, &Scrobbler::queueChanged, page_, &ScrobbleSettingsPage::refresh);

    if (frame.notice) {
        const auto notice = frame.notice;
        connect(lastFm_, &ScrobbleService::message, this, notice);
        connect(listenBrainz_, &ScrobbleService::message, this, notice);
        connect(lastFm_, &LastFmScrobbler::noKeyring, this, notice);
        connect(listenBrainz_, &ListenBrainzScrobbler::noKeyring, this, notice);
    }
    lastFm_->restore();
    listenBrainz_->restore();
}

ScrobblePages::~ScrobblePages() = default;

ScrobblePages* installScrobbling(QStackedWidget* settings, QAbstractButton* menuEntry,
                                 PlayerCore* core, QObject* parent) {
    ScrobbleFrame frame;
    frame.page = notebookPage(settings, QStringLiteral("scrobble"));
    if (!frame.page)
        frame.page = addNotebookPage(settings, QStringLiteral("scrobble"), new QWidget);
    frame.core = core;
    if (core)
        frame.notice = [core](const QString& text) { core->showNotice(text); };
    if (menuEntry)
        menuEntry->setText(itext(660));
    const ServiceConfig services = ServiceConfig::load();
    return new ScrobblePages(frame, LastFmConfig::from(services), ListenBrainzConfig::from(services), parent);
}

} // namespace korvex
