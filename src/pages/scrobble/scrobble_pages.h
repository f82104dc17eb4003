// Scrobbling in the window: the two services over the keyring, the queue runner, the play
// tracker fed from the player core's changes, and the settings page. The sign-in page of
// Last.fm opens in the system browser.
#pragma once
#include "online/lastfm/lastfm_config.h"
#include "online/scrobble/play_tracker.h"
#include "playback/player_core.h"

#include <QObject>

#include <functional>

class QAbstractButton;
class QStackedWidget;
class QWidget;

namespace korvex {

class LastFmScrobbler;
class ListenBrainzScrobbler;
class ScrobbleSettingsPage;
class Scrobbler;
class SecretStore;

struct ScrobbleFrame {
    QWidget* page = nullptr;           // the settings page "scrobble" of `NotebookPAR`
    PlayerCore* core = nullptr;
    SecretStore* secrets = nullptr;    // null: a keyring store of its own
    std::function<void(const QString&)> notice;  // the status line
    std::function<void(const QUrl&)> openBrowser; // null: the desktop's browser
    PlayTracker::Clock clock = PlayTracker::systemClock();
};

// What the player says after a change, as the tracker reads it. A video, an untagged file and
// a stream without its track's names give no artist or title.
PlayFacts playFacts(const PlayerSnapshot& s, PlayerCore::Changes what);

class ScrobblePages : public QObject {
    Q_OBJECT
public:
    ScrobblePages(const ScrobbleFrame& frame, LastFmConfig lastFm, ListenBrainzConfig listenBrainz,
                  QObject* parent = nullptr);
    ~ScrobblePages() override;

    LastFmScrobbler* lastFm() const { return lastFm_; }
    ListenBrainzScrobbler* listenBrainz() const { return listenBrainz_; }
    Scrobbler* scrobbler() const { return scrobbler_; }
    PlayTracker& tracker() { return tracker_; }
    ScrobbleSettingsPage* settingsPage() const { return page_; }

private:
    LastFmScrobbler* lastFm_ = nullptr;
    ListenBrainzScrobbler* listenBrainz_ = nullptr;
    Scrobbler* scrobbler_ = nullptr;
    PlayTracker tracker_;
    ScrobbleSettingsPage* page_ = nullptr;
};

// The window's scrobbling: the page "scrobble" of `settings` (`NotebookPAR`), its settings-menu
// entry `menuEntry` captioned, the services from "zunosys/services.ini", notices through the
// core's status line.
ScrobblePages* installScrobbling(QStackedWidget* settings, QAbstractButton* menuEntry,
                                 PlayerCore* core, QObject* parent);

} // namespace korvex
