/*
 * Builds the scrobbling settings page into a given widget and keeps it in step with the two
 * services, the queue runner and the play tracker. The constructor loads the saved switches, lays
 * out one column of controls, and wires three paths. Any switch toggle saves all three switches
 * and passes them on through apply. The two buttons drive sign-in according to each service's
 * current state. The services' sign-in signals record or clear a failure text before redrawing.
 * refresh is the one place that turns service state, failure texts and queue counts into captions
 * and status lines, so every handler ends by calling it.
 */
#include "pages/scrobble/scrobble_settings_page.h"

#include "core/lang/interface_texts.h"
#include "online/scrobble/lastfm_scrobbler.h"
#include "online/scrobble/listenbrainz_scrobbler.h"
#include "online/scrobble/play_tracker.h"
#include "online/scrobble/scrobbler.h"
#include "ui/named_widget.h"
#include "ui/wrapping_check_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvex {

namespace {

// Interface texts of the page.
constexpr int kTitle = 660;
constexpr int kLastFmOn = 661;
constexpr int kSignIn = 662;
constexpr int kSignOut = 663;
constexpr int kSignedOut = 664;
constexpr int kSignedInAs = 665;
constexpr int kApprove = 666;
constexpr int kCancel = 667;
constexpr int kListenBrainzOn = 668;
constexpr int kTokenPrompt = 669;
constexpr int kSaveToken = 670;
constexpr int kChecking = 671;
constexpr int kRadioOn = 672;
constexpr int kPending = 673;
constexpr int kNotSetUp = 674;
constexpr int kLastFmHeading = 675;
constexpr int kListenBrainzHeading = 676;
constexpr int kRule = 677;
constexpr int kFailed = 678;

// Bold, wrapping caption 15% larger than the label's font: a 9 pt font becomes 10.35 pt.
QLabel* heading(QWidget* page, const char* name, int text) {
    auto* l = named(new QLabel(itext(text), page), name);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    l->setFont(f);
    return l;
}

// Plain text format, so a user name or failure reason containing markup characters prints
// literally.
QLabel* note(QWidget* page, const char* name) {
    auto* l = named(new QLabel(page), name);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("muted", true);
    return l;
}

} // namespace

ScrobbleSettingsPage::ScrobbleSettingsPage(Parts parts, QWidget* page, QObject* parent)
    : QObject(parent), p_(std::move(parts)), settings_(ScrobbleSettings::load(p_.settingsFile)) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(6);
    col->addWidget(heading(page, "LabelScrobbleTitle", kTitle));
    auto* rule = note(page, "LabelScrobbleRule");
    rule->setText(itext(kRule));
    col->addWidget(rule);
    col->addSpacing(8);

    // Last.fm
    col->addWidget(heading(page, "LabelLastFmHeading", kLastFmHeading));
    // The page sits in the narrow side panel: every text wraps, every row is one control.
    lastFmOn_ = wrappingCheckBox(page, "CheckBoxScrobbleLastFm", kLastFmOn);
    col->addWidget(lastFmOn_);
    lastFmStatus_ = note(page, "LabelLastFmStatus");
    col->addWidget(lastFmStatus_);
    lastFmButton_ = named(new QPushButton(page), "ButtonLastFmSignIn");
    lastFmButton_->setCursor(Qt::PointingHandCursor);
    col->addWidget(lastFmButton_, 0, Qt::AlignLeft);
    col->addSpacing(8);

    // ListenBrainz
    col->addWidget(heading(page, "LabelListenBrainzHeading", kListenBrainzHeading));
    lbOn_ = wrappingCheckBox(page, "CheckBoxScrobbleListenBrainz", kListenBrainzOn);
    col->addWidget(lbOn_);
    auto* prompt = note(page, "LabelListenBrainzToken");
    prompt->setText(itext(kTokenPrompt));
    col->addWidget(prompt);
    token_ = named(new QLineEdit(page), "EditListenBrainzToken");
    token_->setEchoMode(QLineEdit::Password);
    col->addWidget(token_);
    lbStatus_ = note(page, "LabelListenBrainzStatus");
    col->addWidget(lbStatus_);
    tokenButton_ = named(new QPushButton(page), "ButtonListenBrainzToken");
    tokenButton_->setCursor(Qt::PointingHandCursor);
    col->addWidget(tokenButton_, 0, Qt::AlignLeft);
    col->addSpacing(8);

    radioOn_ = wrappingCheckBox(page, "CheckBoxScrobbleRadio", kRadioOn);
    col->addWidget(radioOn_);
    pending_ = note(page, "LabelScrobblePending");
    col->addWidget(pending_);
    col->addStretch(1);

    // The saved values go into the boxes before the toggled connections exist, so loading them
    // neither rewrites the file nor calls apply; apply runs once at the end instead.
    lastFmOn_->setChecked(settings_.lastFm);
    lbOn_->setChecked(settings_.listenBrainz);
    radioOn_->setChecked(settings_.radioTitles);
    // A toggle of any box rereads all three boxes, saves them together and reapplies them, so the
    // file and the consumers always match what the page shows.
    for (QCheckBox* box : {lastFmOn_, lbOn_, radioOn_})
        connect(box, &QCheckBox::toggled, this, [this] {
            settings_.lastFm = lastFmOn_->isChecked();
            settings_.listenBrainz = lbOn_->isChecked();
            settings_.radioTitles = radioOn_->isChecked();
            settings_.save(p_.settingsFile);
            apply();
        });
    connect(lastFmButton_, &QPushButton::clicked, this, &ScrobbleSettingsPage::lastFmClicked);
    connect(tokenButton_, &QPushButton::clicked, this, &ScrobbleSettingsPage::tokenClicked);
    // Return in the token field submits it the same way the button does.
    connect(token_, &QLineEdit::returnPressed, this, &ScrobbleSettingsPage::tokenClicked);

    // A finished sign-in change, in or out, clears the stale failure text so the status stops
    // showing an old reason.
    connect(p_.lastFm, &ScrobbleService::signInChanged, this, [this] {
        lastFmFailure_.clear();
        refresh();
    });
    connect(p_.lastFm, &LastFmScrobbler::signInFailed, this, [this](const QString& reason) {
        lastFmFailure_ = reason;
        refresh();
    });
    // The token field is also emptied, so a token does not stay in the field after it was taken or
    // after a sign-out.
    connect(p_.listenBrainz, &ScrobbleService::signInChanged, this, [this] {
        lbFailure_.clear();
        token_->clear();
        refresh();
    });
    connect(p_.listenBrainz, &ListenBrainzScrobbler::signInFailed, this, [this](const QString& reason) {
        lbFailure_ = reason;
        refresh();
    });
    // Without this call, the loaded switches would reach the queue runner and the tracker only at
    // the first toggle.
    apply();
}

// Enables or disables each service in the queue runner, tells the tracker whether radio stream
// titles count, then redraws.
void ScrobbleSettingsPage::apply() {
    p_.scrobbler->setEnabled(p_.lastFm, settings_.lastFm);
    p_.scrobbler->setEnabled(p_.listenBrainz, settings_.listenBrainz);
    p_.tracker->setRadioTitles(settings_.radioTitles);
    refresh();
}

// One button does three jobs according to the Last.fm state: signed in signs out, a pending
// sign-in is cancelled, and signed out or still restoring starts a new sign-in after clearing the
// last failure. The trailing refresh changes the caption at once, before the service reports back.
void ScrobbleSettingsPage::lastFmClicked() {
    using S = LastFmScrobbler::State;
    switch (p_.lastFm->state()) {
    case S::SignedIn:
        p_.lastFm->signOut();
        break;
    case S::WaitingForToken:
    case S::WaitingForApproval:
        p_.lastFm->cancelSignIn();
        break;
    case S::SignedOut:
    case S::Restoring:
        lastFmFailure_.clear();
        p_.lastFm->signIn();
        break;
    }
    refresh();
}

// Signed in, the button signs out; otherwise a token that is not blank after trimming starts a
// sign-in. A blank token only triggers a redraw.
void ScrobbleSettingsPage::tokenClicked() {
    if (p_.listenBrainz->isSignedIn()) {
        p_.listenBrainz->signOut();
    } else if (!token_->text().trimmed().isEmpty()) {
        lbFailure_.clear();
        p_.listenBrainz->signIn(token_->text());
    }
    refresh();
}

void ScrobbleSettingsPage::refresh() {
    using S = LastFmScrobbler::State;
    const S state = p_.lastFm->state();
    // When Last.fm cannot sign, the button stays enabled only for signing out of a session that is
    // already signed in.
    const bool setUp = p_.lastFm->config().canSign();
    lastFmButton_->setText(state == S::SignedIn ? itext(kSignOut)
                           : state == S::WaitingForToken || state == S::WaitingForApproval ? itext(kCancel)
                                                                                          : itext(kSignIn));
    lastFmButton_->setEnabled(setUp || state == S::SignedIn);
    QString status;
    // The status order is: not set up (unless signed in), then signed in, then waiting for browser
    // approval, then the last failure, then signed out. A failure text therefore shows only in the
    // SignedOut or Restoring state.
    if (!setUp && state != S::SignedIn)
        status = itext(kNotSetUp);
    else if (state == S::SignedIn)
        status = itext(kSignedInAs).arg(p_.lastFm->userName());
    else if (state == S::WaitingForToken || state == S::WaitingForApproval)
        status = itext(kApprove);
    else if (!lastFmFailure_.isEmpty())
        status = itext(kFailed).arg(lastFmFailure_);
    else
        status = itext(kSignedOut);
    lastFmStatus_->setText(status);

    const bool lbIn = p_.listenBrainz->isSignedIn();
    // The field is hidden while signed in, so the button can then only sign out.
    token_->setVisible(!lbIn);
    tokenButton_->setText(lbIn ? itext(kSignOut) : itext(kSaveToken));
    using L = ListenBrainzScrobbler::State;
    if (lbIn)
        lbStatus_->setText(itext(kSignedInAs).arg(p_.listenBrainz->userName()));
    else if (p_.listenBrainz->state() == L::Checking)
        lbStatus_->setText(itext(kChecking));
    else if (!lbFailure_.isEmpty())
        lbStatus_->setText(itext(kFailed).arg(lbFailure_));
    else
        lbStatus_->setText(itext(kSignedOut));

    // Sums both queues: 3 waiting for Last.fm and 2 for ListenBrainz shows 5, and 0 hides the line
    // entirely.
    const int waiting = p_.scrobbler->pending(p_.lastFm) + p_.scrobbler->pending(p_.listenBrainz);
    pending_->setText(waiting > 0 ? itext(kPending).arg(waiting) : QString());
    pending_->setVisible(waiting > 0);
}

} // namespace korvex
