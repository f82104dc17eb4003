// The catalogue against a local server standing in for the vendor service: index, category,
// and servers that fail, stall or answer garbage. Also where the service's address comes from.
#include "local_http_server.h"
#include "online/service_config.h"
#include "radio/radio_catalogue.h"
#include "radio/station_lists.h"
#include "test_support.h"

#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace korvex;
using namespace korvex::test;

namespace {

// Index lines have the form name|file. The third entry's file would climb out of the radio folder,
// so it must not appear among the categories.
const QByteArray kIndex = "Rock|rock.zrl\r\n"
                          "Jazz & Blues|jazz & blues.m\r\n"
                          "Sneaky|../hub/index\r\n";
// Category lines have the form name|address. The last line has no bar, so it gives no station.
const QByteArray kJazz = "Jazz24|https://live.wostreaming.net/direct/ppm-jazz24aac-ibc1\r\n"
                         "WBGO|http://wbgo.streamguys.net/wbgo96\r\n"
                         "not a station\r\n";

// Turns off the system proxy so requests reach the local server directly. The base address and the
// transfer timeout go into the config the catalogue reads.
ServiceConfig configFor(const QUrl& base, int timeoutMs = 3000) {
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    ServiceConfig config;
    config.setValue(QStringLiteral("Vendor"), QStringLiteral("BaseUrl"), base.toString());
    config.setValue(QStringLiteral("Network"), QStringLiteral("TransferTimeoutMs"), QString::number(timeoutMs));
    return config;
}

} // namespace

TEST(RadioCatalogue, IndexAndCategoryFromTheService) {
    TempProgramFolder folder(false);
    LocalHttpServer server;
    server.route("/svc/radio/radiolist.m", kIndex);
    // The file name's space and ampersand arrive percent-encoded, so the route is keyed by the
    // encoded path.
    server.route("/svc/radio/jazz%20%26%20blues.m", kJazz);
    // A base with a path and a trailing slash: the catalogue's paths go below it.
    QUrl base = server.base();
    // The catalogue's "radio/…" paths are joined below "/svc/" rather than replacing it, as the
    // request list shows further down.
    base.setPath(QStringLiteral("/svc/"));
    RadioCatalogue catalogue(configFor(base));
    StationLists lists;
    QObject::connect(&catalogue, &RadioCatalogue::categoryReady, &lists,
                     [&] { lists.showCatalogueCategory(catalogue.categoryLines()); });

    QSignalSpy index(&catalogue, &RadioCatalogue::indexReady);
    catalogue.fetchIndex();
    EXPECT_TRUE(catalogue.isBusy()); // answered later, from the event loop
    ASSERT_TRUE(index.wait(5000));
    const QList<CatalogueCategory> want = {{QStringLiteral("Rock"), QStringLiteral("rock.zrl")},
                                           {QStringLiteral("Jazz & Blues"), QStringLiteral("jazz & blues.m")}};
    // The entry whose file climbs out is dropped, leaving two categories.
    EXPECT_EQ(catalogue.categories(), want);

    QSignalSpy category(&catalogue, &RadioCatalogue::categoryReady);
    catalogue.openCategory(catalogue.categories()[1].file);
    ASSERT_TRUE(category.wait(5000));
    EXPECT_EQ(lists.source(), StationSource::Catalogue);
    EXPECT_EQ(lists.stationNames(), (QStringList{QStringLiteral("Jazz24"), QStringLiteral("WBGO")}));
    EXPECT_EQ(lists.stationAddresses().value(1), QStringLiteral("http://wbgo.streamguys.net/wbgo96"));
    // Exactly two requests were made, in this order.
    EXPECT_EQ(server.requests(),
              (QList<QByteArray>{"/svc/radio/radiolist.m", "/svc/radio/jazz%20%26%20blues.m"}));

    // A name that would leave "/radio/" is never requested.
    catalogue.openCategory(QStringLiteral("../hub/index"));
    // categoryReady is still emitted with no lines, so whatever waits on it hears of the refusal.
    ASSERT_TRUE(category.wait(5000));
    EXPECT_TRUE(catalogue.categoryLines().isEmpty());
    // The request count has not changed, so the unsafe name never reached the server.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(RadioCatalogue, FailuresGiveAnEmptyViewAndLeaveTheListsAlone) {
    TempProgramFolder folder(false);
    // A station list of the user's own, which no failed fetch may change.
    folder.write(QStringLiteral("Radio/Mine.zrl"), "A|http://a\r\n");
    struct Case {
        const char* what;
        CannedReply reply;
        // serverDown needs no reply; its base points at a port that is closed.
        bool serverDown = false;
    } cases[] = {
        {"not found", CannedReply{404, "Rock|rock.zrl\r\n"}},
        {"server error", CannedReply{500, "Rock|rock.zrl\r\n"}},
        {"html instead of a list", CannedReply{200, "<html><body><h1>Maintenance</h1></body></html>"}},
        {"binary garbage", CannedReply{200, QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03|\xff\xfe\x01", 14)}},
        {"not http at all", CannedReply{200, "SSH-2.0-OpenSSH_9.2\r\n", CannedReply::Kind::Raw}},
        {"breaks off in the first line", CannedReply{200, "Rock|rock.zrl", CannedReply::Kind::BreakOff}},
        {"stalls", CannedReply{200, "Rock|rock.zrl\r\nJazz|jazz.m\r\n", CannedReply::Kind::Stall}},
        {"nobody listening", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server;
        server.route("/radio/radiolist.m", c.reply);
        server.route("/radio/rock.zrl", c.reply);
        QUrl base = server.base();
        if (c.serverDown) {
            QTcpServer probe;
            // Port 0 lets the system choose a free port. The probe closes when it goes out of
            // scope, so that port then refuses connections.
            probe.listen(QHostAddress::LocalHost, 0);
            base.setPort(probe.serverPort());
        } // the probe closes: the port refuses connections
        // The 400 ms timeout lets the stalling server give up well within the 5000 ms waits below.
        RadioCatalogue catalogue(configFor(base, 400));
        StationLists lists;
        lists.loadLists();
        QObject::connect(&catalogue, &RadioCatalogue::categoryReady, &lists,
                         [&] { lists.showCatalogueCategory(catalogue.categoryLines()); });

        QSignalSpy index(&catalogue, &RadioCatalogue::indexReady);
        catalogue.fetchIndex();
        // indexReady is emitted on failure too, and then the categories are empty.
        ASSERT_TRUE(index.wait(5000));
        EXPECT_TRUE(catalogue.categories().isEmpty());

        QSignalSpy category(&catalogue, &RadioCatalogue::categoryReady);
        catalogue.openCategory(QStringLiteral("rock.zrl"));
        ASSERT_TRUE(category.wait(5000));
        // The view shows no rows after a failure, while the user's own file keeps its exact bytes.
        EXPECT_EQ(lists.rowCount(), 0);
        EXPECT_EQ(folder.read(QStringLiteral("Radio/Mine.zrl")), QByteArray("A|http://a\r\n"));
    }
}

TEST(RadioCatalogue, APartialAnswerGivesThePartReceived) {
    LocalHttpServer server;
    server.route("/radio/radiolist.m",
                 CannedReply{200, "Rock|rock.zrl\r\nJazz|jazz.m\r\nPop|pop.m\r\nFolk|folk.m\r\nBlues|blues.m\r\n",
                             CannedReply::Kind::BreakOff});
    RadioCatalogue catalogue(configFor(server.base()));
    QSignalSpy index(&catalogue, &RadioCatalogue::indexReady);
    catalogue.fetchIndex();
    ASSERT_TRUE(index.wait(5000));
    // Half of the body arrived: "Rock|rock.zrl", "Jazz|jazz.m" and "Pop|p", a cut line that is
    // dropped rather than requested as "p".
    EXPECT_EQ(catalogue.categories().size(), 2);
}

TEST(RadioCatalogue, ANewerRequestDropsTheOlderAnswer) {
    LocalHttpServer server;
    // The slow route answers in chunks, so its answer lands after the fast route's.
    server.route("/radio/slow.m", CannedReply{200, "Slow|http://slow.example/\r\n", CannedReply::Kind::Chunks, 2, 300});
    server.route("/radio/fast.m", "Fast|http://fast.example/\r\n");
    RadioCatalogue catalogue(configFor(server.base()));
    QSignalSpy category(&catalogue, &RadioCatalogue::categoryReady);
    catalogue.openCategory(QStringLiteral("slow.m"));
    // The second request replaces the first, and only its answer is delivered.
    catalogue.openCategory(QStringLiteral("fast.m"));
    ASSERT_TRUE(category.wait(5000));
    EXPECT_EQ(catalogue.categoryLines(), QStringList{QStringLiteral("Fast|http://fast.example/")});
    // Waiting further shows the replaced answer is thrown away, not merely late.
    EXPECT_FALSE(category.wait(800)); // the slow answer never lands
    EXPECT_EQ(category.count(), 1);

    // cancel(): the user went back to an own list before the answer came.
    catalogue.openCategory(QStringLiteral("slow.m"));
    // cancel drops the pending request: no categoryReady follows, and the catalogue is no longer
    // busy.
    catalogue.cancel();
    EXPECT_FALSE(category.wait(800));
    EXPECT_FALSE(catalogue.isBusy());
}

TEST(ServiceConfig, AddressesComeFromTheFileWithSafeDefaults) {
    TempProgramFolder folder;
    // Loading from the temporary program folder gives the same vendor base as a default-built
    // config.
    const ServiceConfig shipped = ServiceConfig::load();
    EXPECT_EQ(shipped.vendorBase(), ServiceConfig().vendorBase());
    // The default vendor base uses https.
    EXPECT_EQ(shipped.vendorBase().scheme(), QStringLiteral("https"));
    EXPECT_FALSE(shipped.webAddress(QStringLiteral("Radio"), QStringLiteral("ShoutcastHome")).isEmpty());

    // The file sets a plain-http base with a path, a 5 ms timeout, a file: web address, and a key
    // in another section.
    folder.write(QStringLiteral("zunosys/services.ini"),
                 "[Vendor]\r\nBaseUrl=http://127.0.0.1:8080/base\r\n[Network]\r\nTransferTimeoutMs=5\r\n"
                 "[Radio]\r\nShoutcastHome=file:///etc/passwd\r\n[VK]\r\nAppId=123\r\n");
    const ServiceConfig custom = ServiceConfig::load();
    EXPECT_EQ(custom.vendorUrl(QStringLiteral("/radio/radiolist.m")).toString(),
              QStringLiteral("http://127.0.0.1:8080/base/radio/radiolist.m"));
    // An encoded slash stays encoded and is not turned into a path separator.
    EXPECT_EQ(custom.vendorUrl(QStringLiteral("/radio/a%2Fb")).toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:8080/base/radio/a%2Fb"));
    // The 5 ms timeout is raised to the floor of 100.
    EXPECT_EQ(custom.transferTimeoutMs(), 100); // clamped
    // The file: address is not taken; the default web address is returned instead.
    EXPECT_EQ(custom.webAddress(QStringLiteral("Radio"), QStringLiteral("ShoutcastHome")),
              ServiceConfig().webAddress(QStringLiteral("Radio"), QStringLiteral("ShoutcastHome")));
    // Section and key lookups ignore letter case.
    EXPECT_EQ(custom.value(QStringLiteral("vk"), QStringLiteral("appid")), QStringLiteral("123"));

    // A missing file gives the default vendor base.
    EXPECT_EQ(ServiceConfig::fromFile(folder.file(QStringLiteral("missing.ini"))).vendorBase(),
              ServiceConfig().vendorBase());
}
