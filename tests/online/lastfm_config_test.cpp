// The Last.fm addresses and call signatures: values are encoded one by one, signatures are
// Last.fm's md5 over the sorted parameters, and a key that is not 32 hex digits is no key.
#include "online/lastfm/lastfm_config.h"
#include "online/service_config.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvex;

namespace {

// Builds the config from a ServiceConfig whose LastFm section has the given key, a loopback API
// base, a secret and a file: web base. Only the key differs between calls, so each isSetUp result
// below depends on the key alone.
LastFmConfig configured(const QString& key) {
    ServiceConfig services;
    services.setValue(QStringLiteral("LastFm"), QStringLiteral("ApiBase"), QStringLiteral("http://127.0.0.1:1/2.0/"));
    services.setValue(QStringLiteral("LastFm"), QStringLiteral("ApiKey"), key);
    services.setValue(QStringLiteral("LastFm"), QStringLiteral("ApiSecret"), QStringLiteral("s3cr3t"));
    services.setValue(QStringLiteral("LastFm"), QStringLiteral("WebBase"), QStringLiteral("file:///etc"));
    return LastFmConfig::from(services);
}

} // namespace

// Only the first key counts as set up: 32 hex digits, and the mixed case is accepted. The empty
// key, the 31-character one and the one ending in 'g' are each rejected.
TEST(LastFmConfig, KeysAddressesAndSignatures) {
    for (const auto& [key, setUp] : std::vector<std::pair<QString, bool>>{
             {QStringLiteral("0123456789abcdef0123456789ABCDEF"), true},
             {QString(), false},
             {QStringLiteral("0123456789abcdef0123456789abcde"), false},
             {QStringLiteral("0123456789abcdef0123456789abcdeg"), false}})
        EXPECT_EQ(configured(key).isSetUp(), setUp) << key.toStdString();

    const LastFmConfig c = configured(QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_TRUE(c.canSign());
    // The method comes first, then the given parameters in their order, then api_key. Each value
    // is percent-encoded on its own, so "+", "&", "=", "#" and "%" survive as data ("%20" in the
    // value becomes "%2520"), and "Ёж" is sent as its UTF-8 bytes.
    EXPECT_EQ(c.methodUrl(QStringLiteral("artist.getInfo"), {{QStringLiteral("artist"), QStringLiteral("A+B & C=D %20 #1 Ёж")},
                                                             {QStringLiteral("lang"), QStringLiteral("ru")}})
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:1/2.0/?method=artist.getInfo&artist=A%2BB%20%26%20C%3DD%20%2520%20%231%20%D0%81%D0%B6"
                             "&lang=ru&api_key=0123456789abcdef0123456789abcdef"));
    // A site address that is not the web falls back to the public one.
    EXPECT_EQ(c.webUrl(QStringLiteral("music/Cher")).toString(), QStringLiteral("https://www.last.fm/music/Cher"));

    // Sorted by name in bytes ("timestamp[0]" after "method"), format left out, secret last.
    EXPECT_EQ(c.signature({{QStringLiteral("timestamp[0]"), QStringLiteral("1700000000")},
                           {QStringLiteral("method"), QStringLiteral("track.scrobble")},
                           {QStringLiteral("format"), QStringLiteral("json")},
                           {QStringLiteral("artist"), QStringLiteral("Chér & Co+")},
                           {QStringLiteral("api_key"), QStringLiteral("0123456789abcdef0123456789abcdef")},
                           {QStringLiteral("sk"), QString()}}),
              QStringLiteral("12ec7580a28c2b1f6de1f27f962ef938"));
}

// With no ListenBrainz section the public API base is used. A path with or without a leading slash
// is joined after exactly one slash, as "/1/submit-listens" and "1/validate-token" show.
TEST(ListenBrainzConfig, JoinsPathsToTheBase) {
    ServiceConfig services;
    EXPECT_EQ(ListenBrainzConfig::from(services).url(QStringLiteral("/1/submit-listens")).toString(),
              QStringLiteral("https://api.listenbrainz.org/1/submit-listens"));
    services.setValue(QStringLiteral("ListenBrainz"), QStringLiteral("ApiBase"), QStringLiteral("http://127.0.0.1:5/lb"));
    EXPECT_EQ(ListenBrainzConfig::from(services).url(QStringLiteral("1/validate-token")).toString(),
              QStringLiteral("http://127.0.0.1:5/lb/1/validate-token"));
}
