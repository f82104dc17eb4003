// The addresses of the hub and the external searches: each value percent-encoded on its own,
// and the site tests that decide which bars the hub shows.
#include "online/service_config.h"
#include "pages/hub/hub_addresses.h"
#include "test_support.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace korvex {
namespace {

// Addresses for every site. The vendor base ends in a slash, so hub paths go under /base/. Only
// shoutcastHome uses http, which the site tests depend on.
HubAddresses sites() {
    HubAddresses a;
    a.vendor = QUrl(QStringLiteral("https://service.example/base/"));
    a.youTube = QUrl(QStringLiteral("https://yt.example"));
    a.googlePlay = QUrl(QStringLiteral("https://play.example"));
    a.twitter = QUrl(QStringLiteral("https://tw.example"));
    a.shoutcastHome = QUrl(QStringLiteral("http://shout.example/"));
    a.internetRadioHome = QUrl(QStringLiteral("https://service.example/radio/"));
    return a;
}

// A title with every character that would split or end a query value stays one value.
TEST(HubAddresses, EverySearchValueIsEncodedOnItsOwn) {
    const HubAddresses a = sites();
    const QString title = QStringLiteral("A+B & C=D 100% #1 Ёж");
    // The expected encoding: + as %2B, space as %20, & as %26, = as %3D, % as %25, # as %23, and Ё
    // and ж as their UTF-8 bytes.
    const QString enc = QStringLiteral("A%2BB%20%26%20C%3DD%20100%25%20%231%20%D0%81%D0%B6");
    // googlePlaySearch with false drops the trailing hl parameter, and vendorHubQuiet puts the
    // language after hub/rus, so "eng" gives .../hub/rus/eng.
    const struct {
        QUrl got;
        QString want;
    } cases[] = {
        {a.youTubeSearch(title), QStringLiteral("https://yt.example/results?search_query=") + enc},
        {a.googlePlaySearch(title),
         QStringLiteral("https://play.example/store/search?q=") + enc + QStringLiteral("&c=music&hl=")},
        {a.googlePlaySearch(title, false),
         QStringLiteral("https://play.example/store/search?q=") + enc + QStringLiteral("&c=music")},
        {a.twitterSearch(title), QStringLiteral("https://tw.example/search?q=") + enc + QStringLiteral("&src=typd")},
        {webSearchAddress(QStringLiteral("https://duckduckgo.com/?q="), title),
         QStringLiteral("https://duckduckgo.com/?q=") + enc},
        {webSearchAddress(QStringLiteral("https://lyrics.example/search/"), title),
         QStringLiteral("https://lyrics.example/search/") + enc},
        {a.vendorHub(QStringLiteral("rus")), QStringLiteral("https://service.example/base/hub/rus")},
        {a.vendorHubQuiet(QStringLiteral("eng")), QStringLiteral("https://service.example/base/hub/rus/eng")},
        {a.youTubeTv(), QStringLiteral("https://yt.example/tv#/browse-sets?c=FEwhat_to_watch")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want.toStdString());
        // FullyEncoded compares the exact text that would be sent, so a value left partly decoded
        // would not match.
        EXPECT_EQ(c.got.toString(QUrl::FullyEncoded), c.want);
        // What the site reads back is the title itself.
        EXPECT_TRUE(c.got.isValid());
    }
    // Decoding the query item gives back the original title, which proves the encoded title forms
    // exactly one search_query value.
    EXPECT_EQ(QUrlQuery(a.youTubeSearch(title)).queryItemValue(QStringLiteral("search_query"),
                                                                QUrl::FullyDecoded),
              title);
}

// A pattern that is no web address gives nothing to open.
TEST(HubAddresses, WebSearchRefusesPatternsThatAreNotWebAddresses) {
    // Each pattern either has a scheme other than a web one or is no usable address, so
    // webSearchAddress returns an invalid QUrl and there is nothing to open.
    for (const char* pattern : {"javascript:alert(1)//", "file:///tmp/", "", "not an address "}) {
        SCOPED_TRACE(pattern);
        EXPECT_FALSE(webSearchAddress(QString::fromLatin1(pattern), QStringLiteral("x")).isValid());
    }
}

TEST(HubAddresses, SiteTestsGoByHostAndPath) {
    const HubAddresses a = sites();
    // googlePlay and directory give what isGooglePlay and isRadioDirectory must return for each
    // address.
    const struct {
        const char* address;
        bool googlePlay, directory;
    } cases[] = {
        {"https://play.example/store/search?q=x", true, false},
        {"https://play.example/store", true, false},
        {"https://play.example/storefront", false, false},
        {"http://play.example/store/apps", false, false}, // another scheme
        {"https://play.example.evil/store", false, false},
        {"http://shout.example/Genre?name=Jazz", false, true},
        {"https://service.example/radio/jazz", false, true},
        {"https://service.example/hub/eng", false, false}, // the vendor's own site, elsewhere
        {"https://shout.example/", false, false},
        {"https://yt.example/results", false, false},
    };
    // Scheme, host and path must all match. "/storefront" is not under "/store", play.example.evil
    // is another host, and https on shout.example differs from its http home.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QUrl u(QString::fromLatin1(c.address));
        EXPECT_EQ(a.isGooglePlay(u), c.googlePlay);
        EXPECT_EQ(a.isRadioDirectory(u), c.directory);
    }
}

// Library rows join with " - " and now-playing rows with a space; when one part is empty the other
// stands alone, trimmed, with no separator.
TEST(HubAddresses, RowTextJoinsArtistAndTitleByList) {
    EXPECT_EQ(youTubeRowText(RowSource::Library, QStringLiteral("Artist"), QStringLiteral("Song")),
              QStringLiteral("Artist - Song"));
    EXPECT_EQ(youTubeRowText(RowSource::NowPlaying, QStringLiteral("Artist"), QStringLiteral("Song")),
              QStringLiteral("Artist Song"));
    EXPECT_EQ(youTubeRowText(RowSource::Vk, QString(), QStringLiteral(" Song ")), QStringLiteral("Song"));
    EXPECT_EQ(youTubeRowText(RowSource::Library, QStringLiteral("Artist"), QString()), QStringLiteral("Artist"));
}

// The sites come from "[Hub]" of services.ini, with built-in defaults.
TEST(HubAddresses, ConfigurationNamesTheSites) {
    test::TempProgramFolder folder(false);
    // YouTube is set to a loopback http address and Google Play to an ftp one, and Twitter is left
    // out.
    folder.write(QStringLiteral("zunosys/services.ini"),
                 "[Hub]\nYouTube=http://127.0.0.1:9/yt\nGooglePlay=ftp://nope\n");
    const HubAddresses a = HubAddresses::from(ServiceConfig::load());
    // The http loopback address is accepted as given, and the search path is added under /yt.
    EXPECT_EQ(a.youTubeSearch(QStringLiteral("x")).toString(),
              QStringLiteral("http://127.0.0.1:9/yt/results?search_query=x"));
    // ftp is not a web scheme, so the Google Play value is refused and the built-in default stays;
    // the missing Twitter entry also takes its default.
    EXPECT_EQ(a.googlePlay.toString(), QStringLiteral("https://play.google.com"));
    EXPECT_EQ(a.twitter.toString(), QStringLiteral("https://twitter.com"));
}

} // namespace
} // namespace korvex
