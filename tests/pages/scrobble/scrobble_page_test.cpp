// The scrobbling settings page over stand-ins of both services, and what the player's
// snapshots say to the play tracker.
#include "core/lang/interface_texts.h"
#include "core/platform/secret_store.h"
#include "online/scrobble/lastfm_scrobbler.h"
#include "online/scrobble/listenbrainz_scrobbler.h"
#include "online/scrobble/scrobble_settings.h"
#include "online/scrobble/scrobbler.h"
#include "pages/scrobble/scrobble_pages.h"
#include "pages/scrobble/scrobble_settings_page.h"
#include "scrobble_test_support.h"
#include "test_support.h"
#include "vk_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace korvex {
namespace {

using test::waitFor;

// Everything a page test needs; folder, both services, secrets and the recorded notices and URLs
// are members that build() does not touch, so a rebuild behaves like the next start over the same
// saved state.
struct PageSetup {
    test::TempProgramFolder folder;
    test::FakeLastFm lastFm;
    test::FakeListenBrainz lb;
    // Kept in memory for the fixture's lifetime and not recreated by build(), which is why a
    // ListenBrainz token saved before a rebuild is still there after it.
    SecretStore secrets{SecretStore::Backend::MemoryOnly};
    std::unique_ptr<QWidget> page;
    QList<QUrl> opened;
    QStringList notices;
    // Declared after page, so on destruction pages goes before the widget whose raw pointer it was
    // given.
    std::unique_ptr<ScrobblePages> pages;

    PageSetup() {
        // Texts are loaded before the page is built, so the itext() values the tests compare
        // against match what the page shows.
        loadCurrentInterfaceTexts();
        build();
    }
    void build() {
        // The old ScrobblePages holds page.get(); resetting it first means it is gone before that
        // widget is replaced and destroyed.
        pages.reset();
        page = std::make_unique<QWidget>();
        ScrobbleFrame frame;
        frame.page = page.get();
        frame.secrets = &secrets;
        // Both hooks capture this, so the setup must stay where it was constructed; the tests only
        // ever use it as a local.
        frame.notice = [this](const QString& t) { notices.append(t); };
        frame.openBrowser = [this](const QUrl& u) { opened.append(u); };
        pages = std::make_unique<ScrobblePages>(frame, lastFm.config, lb.config);
        // Set on every build, because each rebuild makes a new lastFm() object with its own
        // polling.
        pages->lastFm()->setApprovalPolling(20, 5000);
    }
    // Goes through pages each time; after build() a reference taken earlier points into the
    // destroyed page, which is why the rebuild checks call s.ui() again.
    ScrobbleSettingsPage& ui() const { return *pages->settingsPage(); }
};

// A click on a switch both stores the setting and changes the running scrobbler or tracker, with
// no separate apply step.
TEST(ScrobblePage, SwitchesAreSavedAndFollowed) {
    PageSetup s;
    ScrobbleSettingsPage& ui = s.ui();
    // Everything starts off.
    EXPECT_FALSE(ui.lastFmSwitch()->isChecked());
    EXPECT_FALSE(ui.listenBrainzSwitch()->isChecked());
    EXPECT_FALSE(ui.radioSwitch()->isChecked());
    EXPECT_FALSE(s.pages->scrobbler()->isEnabled(s.pages->lastFm()));
    EXPECT_FALSE(s.pages->tracker().radioTitles());

    // Only Last.fm and radio titles are turned on; ListenBrainz stays off, and the checks below
    // expect exactly that split.
    ui.lastFmSwitch()->click();
    ui.radioSwitch()->click();
    EXPECT_TRUE(s.pages->scrobbler()->isEnabled(s.pages->lastFm()));
    EXPECT_FALSE(s.pages->scrobbler()->isEnabled(s.pages->listenBrainz()));
    EXPECT_TRUE(s.pages->tracker().radioTitles());
    // Reads the settings file in the temporary program folder, proving the clicks wrote it and not
    // just the widgets.
    const ScrobbleSettings saved = ScrobbleSettings::load();
    EXPECT_TRUE(saved.lastFm);
    EXPECT_FALSE(saved.listenBrainz);
    EXPECT_TRUE(saved.radioTitles);

    // The next start reads them back.
    s.build();
    // New page after the rebuild, so its switches can only be checked because they were read back
    // from the saved settings.
    EXPECT_TRUE(s.ui().lastFmSwitch()->isChecked());
    EXPECT_TRUE(s.ui().radioSwitch()->isChecked());
    EXPECT_TRUE(s.pages->scrobbler()->isEnabled(s.pages->lastFm()));
    EXPECT_TRUE(s.pages->tracker().radioTitles());
}

TEST(ScrobblePage, SignInsFromThePage) {
    PageSetup s;
    ScrobbleSettingsPage& ui = s.ui();
    // Before any sign-in the Last.fm status and button carry texts 664 and 662.
    EXPECT_EQ(ui.lastFmStatus()->text(), itext(664));
    EXPECT_EQ(ui.lastFmButton()->text(), itext(662));

    // The sign-in goes out through the openBrowser hook and is recorded in opened; it happens
    // asynchronously, hence waitFor.
    ui.lastFmButton()->click();
    ASSERT_TRUE(waitFor([&] { return s.opened.size() == 1; }));
    EXPECT_EQ(ui.lastFmStatus()->text(), itext(666));
    EXPECT_EQ(ui.lastFmButton()->text(), itext(667));
    // Approving on the service side lets the page's polling finish the sign-in with the user name
    // the service returns.
    s.lastFm.approved = true;
    ASSERT_TRUE(waitFor([&] { return s.pages->lastFm()->isSignedIn(); }));
    EXPECT_EQ(ui.lastFmStatus()->text(), itext(665).arg(QStringLiteral("alice")));
    EXPECT_EQ(ui.lastFmButton()->text(), itext(663));

    // A wrong token first: the status must show the failure text with the service's own message in
    // it.
    ui.tokenEdit()->setText(QStringLiteral("not-it"));
    ui.tokenButton()->click();
    // section(u'%', 0, 0) keeps only the text before the first placeholder, so the check holds
    // whatever the message filled into it.
    ASSERT_TRUE(waitFor([&] { return ui.listenBrainzStatus()->text().startsWith(itext(678).section(u'%', 0, 0)); }));
    EXPECT_TRUE(ui.listenBrainzStatus()->text().contains(QStringLiteral("does not know this token")));
    ui.tokenEdit()->setText(QStringLiteral("lb-token"));
    ui.tokenButton()->click();
    ASSERT_TRUE(waitFor([&] { return s.pages->listenBrainz()->isSignedIn(); }));
    EXPECT_EQ(ui.listenBrainzStatus()->text(), itext(665).arg(QStringLiteral("bob")));
    // After a good token the edit is emptied.
    EXPECT_TRUE(ui.tokenEdit()->text().isEmpty()) << "the token does not stay on the screen";

    // Signing out of Last.fm from the page forgets the session for the next start too.
    ui.lastFmButton()->click();
    // Signing out takes effect at once, without waiting.
    EXPECT_FALSE(s.pages->lastFm()->isSignedIn());
    s.build();
    // Gives any asynchronous session restore time to run, so the check below would see a session
    // that wrongly came back.
    QTest::qWait(100);
    EXPECT_FALSE(s.pages->lastFm()->isSignedIn());
    // The ListenBrainz token survives the rebuild through secrets, which build() does not
    // recreate.
    ASSERT_TRUE(waitFor([&] { return s.pages->listenBrainz()->isSignedIn(); }));
}

// Every text 660 to 678 must be non-blank in both languages, and 665, 673 and 678 must hold a %1
// for .arg() to fill.
TEST(ScrobblePage, TextsInBothLanguages) {
    PageSetup s;
    for (const char* language : {"eng", "rus"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(InterfaceTexts::current().load(QString::fromLatin1(language)));
        for (int n = 660; n <= 678; ++n)
            EXPECT_FALSE(itext(n).trimmed().isEmpty()) << n;
        for (int n : {665, 673, 678})
            EXPECT_TRUE(itext(n).contains(QStringLiteral("%1"))) << n;
    }
    // Puts the usual language back so later tests in the same process see the texts they expect.
    loadCurrentInterfaceTexts();
}

// What the tracker hears of the player's snapshots.
TEST(ScrobblePage, SnapshotsToPlayFacts) {
    // A playing local file with full tags; the other cases are copies that change one thing each.
    PlayerSnapshot local;
    local.serial = 3;
    local.state = PlayState::Playing;
    local.origin = ItemOrigin::Local;
    local.tagArtist = QStringLiteral("Björk");
    local.tagTitle = QStringLiteral("Hyperballad");
    local.title = local.tagTitle;
    local.position = 12;
    local.length = 321;

    PlayerSnapshot untagged = local;
    untagged.tagArtist.clear();
    untagged.tagTitle.clear();
    untagged.title = QStringLiteral("track01.mp3");

    // Its title is built from the tags, so the tags belong to this stream and are expected back.
    PlayerSnapshot vk = local;  // a stream with its track's names
    vk.origin = ItemOrigin::Address;
    vk.title = vk.tagTitle + QStringLiteral(" - ") + vk.tagArtist;

    // Same tags as vk, but a title that does not contain them, so they are expected to be ignored.
    PlayerSnapshot stream = vk;  // another stream: the tag fields are an earlier track's
    stream.title = QStringLiteral("http://example.org/stream.mp3");

    // A paused station with an artist-title line as its title; as a plain position update it still
    // yields no names.
    PlayerSnapshot station;
    station.source = SourceKind::Station;
    station.origin = ItemOrigin::Address;
    station.state = PlayState::Paused;
    station.title = QStringLiteral("Portishead - Glory Box");

    // Same tags as the local file, only the kind differs, and a video gets no names.
    PlayerSnapshot video = local;
    video.kind = ItemKind::Video;

    struct Case {
        const char* what;
        PlayerSnapshot snapshot;
        const char* artist;
        const char* title;
    } cases[] = {
        {"tagged file", local, "Björk", "Hyperballad"},
        {"untagged file", untagged, "", ""},
        {"stream with its names", vk, "Björk", "Hyperballad"},
        {"stream without", stream, "", ""},
        {"video", video, "", ""},
        {"station", station, "", ""},
    };
    // Each case is passed only Change::Position, so seeked must be false and the serial must come
    // straight from the snapshot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayFacts f = playFacts(c.snapshot, PlayerCore::Change::Position);
        EXPECT_EQ(f.artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(f.title, QString::fromUtf8(c.title));
        EXPECT_EQ(f.serial, c.snapshot.serial);
        EXPECT_FALSE(f.seeked);
    }
    // With a title change the station case is flagged as a station, neither playing (it is paused)
    // nor stopped, and its title comes through as streamTitle.
    const PlayFacts st = playFacts(station, PlayerCore::Change::Title);
    EXPECT_TRUE(st.station);
    EXPECT_FALSE(st.playing);
    EXPECT_FALSE(st.stopped);
    EXPECT_EQ(st.streamTitle, station.title);
    // seeked follows the Seeked flag in the changes, even when Position is set alongside it.
    EXPECT_TRUE(playFacts(local, PlayerCore::Change::Seeked | PlayerCore::Change::Position).seeked);
}

} // namespace
} // namespace korvex
