// The scrobbling settings page (page "scrobble" of `NotebookPAR`): Last.fm and ListenBrainz
// each switched on or off with its sign-in, and the radio-title switch. Every change is saved
// at once; the services and the queue runner follow it.
#pragma once
#include "online/scrobble/scrobble_settings.h"

#include <QObject>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvex {

class LastFmScrobbler;
class ListenBrainzScrobbler;
class PlayTracker;
class Scrobbler;

class ScrobbleSettingsPage : public QObject {
    Q_OBJECT
public:
    struct Parts {
        LastFmScrobbler* lastFm = nullptr;
        ListenBrainzScrobbler* listenBrainz = nullptr;
        Scrobbler* scrobbler = nullptr;
        PlayTracker* tracker = nullptr;
        QString settingsFile = ScrobbleSettings::defaultPath();
    };
    // Builds the page's widgets into `page`.
    ScrobbleSettingsPage(Parts parts, QWidget* page, QObject* parent = nullptr);

    const ScrobbleSettings& settings() const { return settings_; }

    QCheckBox* lastFmSwitch() const { return lastFmOn_; }
    QPushButton* lastFmButton() const { return lastFmButton_; }
    QLabel* lastFmStatus() const { return lastFmStatus_; }
    QCheckBox* listenBrainzSwitch() const { return lbOn_; }
    QLineEdit* tokenEdit() const { return token_; }
    QPushButton* tokenButton() const { return tokenButton_; }
    QLabel* listenBrainzStatus() const { return lbStatus_; }
    QCheckBox* radioSwitch() const { return radioOn_; }

    // Redraws the statuses (sign-in state, what waits in the queues).
    void refresh();

private:
    void apply();
    void lastFmClicked();
    void tokenClicked();

    Parts p_;
    ScrobbleSettings settings_;
    QString lastFmFailure_, lbFailure_;
    QCheckBox* lastFmOn_ = nullptr;
    QPushButton* lastFmButton_ = nullptr;
    QLabel* lastFmStatus_ = nullptr;
    QCheckBox* lbOn_ = nullptr;
    QLineEdit* token_ = nullptr;
    QPushButton* tokenButton_ = nullptr;
    QLabel* lbStatus_ = nullptr;
    QCheckBox* radioOn_ = nullptr;
    QLabel* pending_ = nullptr;
};

} // namespace korvex
