// The update modes against a local HTTPS server: the checks with the texts they show, the
// download and its refusals, the install, the tray hint and the window.
#include "update_fixture.h"

#include "core/program_folder.h"
#include "pages/update/update_window.h"
#include "update/package.h"
#include "update/progress_hint.h"
#include "update/signature.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace korvex;
using namespace korvex::test;

namespace {
// Reads the whole file as UTF-8, removes every byte-order mark, splits on CRLF and returns the
// line with zero-based index n. A file that cannot be opened, or has too few lines, gives an empty
// string, so line(…, 1) is the second line of update.ini.
QString line(const QString& path, int n) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n")).value(n);
}
} // namespace

using UpdateCheckModes = UpdateFixture;

TEST_F(UpdateCheckModes, AnswerWithTheirTextsAndTouchNothingWhenSwitchedOff) {
    const TestCertificates& c = TestCertificates::get();
    HttpsServer server(c.serverPem, c.serverKey);
    server.set(QStringLiteral("/present.zip"), {200, "zip", {}, false});
    // The redirect target is an https address on this same server, so following it reaches the 200
    // reply of /present.zip.
    server.set(QStringLiteral("/moved.zip"), {302, {}, server.url(QStringLiteral("/present.zip")).toUtf8(), false});
    // The redirect leaves https for a plain http address on port 1. The "302 to http" case expects
    // the failure text even though the answer would be Yes.
    server.set(QStringLiteral("/to-http.zip"), {302, {}, "http://127.0.0.1:1/present.zip", false});
    // This is the address the timeout cases use. With the 700 ms passed to configure, those cases
    // end quickly.
    server.set(QStringLiteral("/silent.zip"), {200, {}, {}, true});
    // This server presents the self-signed certificate. The "self-signed server" case expects the
    // failure text and no call on the control.
    HttpsServer selfSigned(c.selfSignedPem, c.selfSignedKey);
    selfSigned.set(QStringLiteral("/present.zip"), {200, "zip", {}, false});

    // Judging by the expectations, text 0 is the question after a package is found, text 1 is the
    // keep-checking question, and text 2 is the failure message.
    const auto t = [this](int n) { return updateTexts_.text(n); };
    const QString ask0 = QStringLiteral("ask: ") + t(0), ask1 = QStringLiteral("ask: ") + t(1);
    const QString tell2 = QStringLiteral("tell: ") + t(2), end0 = QStringLiteral("end 0");
    const QString present = server.url(QStringLiteral("/present.zip"));
    // A package that is there is announced to a running player before the question.
    const QString ann = QStringLiteral("announce");
    // The "refused" cases use this address. It has the same path but is on closedPort() instead of
    // the server.
    const QString closed = QStringLiteral("https://127.0.0.1:%1/present.zip").arg(closedPort());
    const UpdateMode atStart = UpdateMode::CheckAtStart, asked = UpdateMode::CheckAsked;
    // Fields of one case. answers feeds RecordingUi in order, expected and control are the exact
    // logs, and line1After is the second line of update.ini after the run; an empty QString stands
    // for an empty or absent line.
    struct Case {
        const char* what;
        QString address;
        UpdateMode mode;
        QString checkSwitch;
        QList<bool> answers;
        QStringList expected;
        QStringList control;
        QString line1After;
    };
    const Case cases[] = {
        {"200, yes", present, asked, QStringLiteral("0"), {true}, {ask0, end0}, {ann, QStringLiteral("start updatenow")}, QStringLiteral("0")},
        {"302 to https, no", server.url(QStringLiteral("/moved.zip")), asked, QStringLiteral("0"), {false}, {ask0, end0}, {ann}, QStringLiteral("0")},
        {"without a scheme: https", present.mid(8), asked, QStringLiteral("0"), {false}, {ask0, end0}, {ann}, QStringLiteral("0")},
        {"404 asked", server.url(QStringLiteral("/absent.zip")), asked, QStringLiteral("0"), {}, {tell2, end0}, {}, QStringLiteral("0")},
        {"404 at start", server.url(QStringLiteral("/absent.zip")), atStart, QStringLiteral("0"), {}, {end0}, {}, QStringLiteral("0")},
        {"refused asked", closed, asked, QStringLiteral("0"), {}, {tell2, end0}, {}, QStringLiteral("0")},
        {"refused at start", closed, atStart, QStringLiteral("0"), {}, {end0}, {}, QStringLiteral("0")},
        {"timeout asked", server.url(QStringLiteral("/silent.zip")), asked, QStringLiteral("0"), {}, {tell2, end0}, {}, QStringLiteral("0")},
        {"timeout at start", server.url(QStringLiteral("/silent.zip")), atStart, QStringLiteral("0"), {}, {end0}, {}, QStringLiteral("0")},
        {"302 to http", server.url(QStringLiteral("/to-http.zip")), asked, QStringLiteral("0"), {true}, {tell2, end0}, {}, QStringLiteral("0")},
        {"plain http address", QStringLiteral("http://127.0.0.1:%1/present.zip").arg(server.port()), asked, QStringLiteral("0"), {true}, {tell2, end0}, {}, QStringLiteral("0")},
        {"self-signed server", selfSigned.url(QStringLiteral("/present.zip")), asked, QStringLiteral("0"), {true}, {tell2, end0}, {}, QStringLiteral("0")},
        // Declined at start: asked whether to keep checking; Yes writes "0" to line 1.
        {"at start, no, keep checking", present, atStart, QString(), {false, true}, {ask0, ask1, end0}, {ann}, QStringLiteral("0")},
        {"at start, no, no", present, atStart, QString(), {false, false}, {ask0, ask1, end0}, {ann}, QString()},
        {"switched off at start", present, atStart, QStringLiteral("1"), {true}, {end0}, {}, QStringLiteral("1")},
        {"switched off but asked", present, asked, QStringLiteral("1"), {false}, {ask0, end0}, {ann}, QStringLiteral("1")},
    };
    for (const Case& k : cases) {
        // configure rewrites update.ini for every case, so each run starts from that case's switch
        // value and not from what the previous run wrote.
        configure(k.address, k.checkSwitch, 700);
        // Counted before the run so the switched-off case can show that the flow opened no
        // connection at all.
        const int connectionsBefore = server.connections();
        RecordingUi ui;
        ui.answers = k.answers;
        RecordingControl control;
        UpdateFlow flow(setup(k.mode), ui, control);
        run(flow, ui);
        EXPECT_EQ(ui.log, k.expected) << k.what;
        EXPECT_EQ(control.log, k.control) << k.what;
        EXPECT_EQ(line(file(QStringLiteral("update.ini")), 1), k.line1After) << k.what;
        // Only "switched off at start" both expects nothing but "end 0" and has switch "1". The
        // other at-start cases that end silently have switch "0" and do reach the network.
        if (k.expected == QStringList{end0} && k.checkSwitch == u"1") {
            EXPECT_EQ(server.connections(), connectionsBefore) << k.what << ": no network access";
        }
    }
}

// An installed copy: its folder belongs to the package manager. Whatever the server offers,
// nothing is fetched, nothing started and the folder stays as it is; only the check the user
// asked for, and a download started anyway, say who brings new versions.
TEST_F(UpdateCheckModes, AnInstalledCopyLeavesNewVersionsToThePackageManager) {
    const TestCertificates& c = TestCertificates::get();
    HttpsServer server(c.serverPem, c.serverKey);
    QByteArray signature;
    // The package is version 9.0.0, signed with the fixture key, and its signature is served
    // beside it. Any refusal below can therefore come only from packageManaged.
    server.set(QStringLiteral("/new.zip"), {200, makePackage(QStringLiteral("9.0.0"), &signature), {}, false});
    server.set(QStringLiteral("/new.zip.sig"), {200, signature, {}, false});
    configure(server.url(QStringLiteral("/new.zip")));
    const Tree before = readTree(program());
    const QString told = QStringLiteral("tell: ") + mainTexts_.text(updatetext::kPackageManaged);
    // If this text were empty, the comparison against told would still hold for a bare "tell: "
    // line, so its presence is asserted first.
    ASSERT_FALSE(mainTexts_.text(updatetext::kPackageManaged).isEmpty());
    const struct {
        UpdateMode mode;
        QStringList expected;
    } cases[] = {
        {UpdateMode::CheckAtStart, {QStringLiteral("end 0")}},
        {UpdateMode::CheckAsked, {told, QStringLiteral("end 0")}},
        {UpdateMode::Download, {told, QStringLiteral("end 1")}},
    };
    for (const auto& k : cases) {
        RecordingUi ui;
        // Any question would be answered Yes. The expected logs hold no "ask:" line, so the flow
        // must not ask in any mode.
        ui.answers = {true, true};
        RecordingControl control;
        UpdateFlow::Setup s = setup(k.mode);
        s.packageManaged = true;
        UpdateFlow flow(std::move(s), ui, control);
        run(flow, ui);
        // CheckAtStart ends silently with 0, CheckAsked tells and ends with 0, and Download tells
        // and ends with 1.
        EXPECT_EQ(ui.log, k.expected) << static_cast<int>(k.mode);
        EXPECT_TRUE(control.log.isEmpty()) << control.log.join(u',').toStdString();
    }
    // Counted once after all three modes, so not one of them touched the server.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(readTree(program()), before);
}

using UpdateDownload = UpdateFixture;

// Each case serves /next.zip and /next.zip.sig in a Download run. Then the UI log, an empty
// control log, an unchanged program folder, and no leftover directory beside it are all required.
TEST_F(UpdateDownload, RefusedPackagesAreNeverInstalledOrRun) {
    const TestCertificates& c = TestCertificates::get();
    HttpsServer server(c.serverPem, c.serverKey);
    HttpsServer selfSigned(c.selfSignedPem, c.selfSignedKey);
    const QString refused = QStringLiteral("tell: ") + mainTexts_.text(updatetext::kPackageRefused);
    QByteArray goodSig;
    const QByteArray good = makePackage(QStringLiteral("2.0"), &goodSig);
    QByteArray flipped = good;
    // Flips the lowest bit of the middle byte. goodSig no longer matches the bytes, while the
    // archive keeps its size.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    QByteArray otherKeySig;
    // Only the signature is kept. It comes from a freshly generated secret key and is served with
    // the good package's bytes.
    makePackage(QStringLiteral("2.0"), &otherKeySig, signature::generateKeyPair().secretKey);
    QByteArray olderSig, sameSig;
    // Versions 0.9 and 1.0 compare against the installed 1.0. Both are correctly signed, so any
    // refusal comes from the version.
    const QByteArray older = makePackage(QStringLiteral("0.9"), &olderSig);
    const QByteArray same = makePackage(QStringLiteral("1.0"), &sameSig);
    QByteArray expiredSig;
    // The manifest's expiry lies one minute in the past, while the signature is valid.
    const QByteArray expired = makePackage(QStringLiteral("2.0"), &expiredSig, {},
                                           QDateTime::currentDateTimeUtc().addSecs(-60));
    // Signed bytes over the cap: refused at the download (no "refused" message, which only a
    // package that arrived whole can earn), and a server that never stops sending is cut off.
    const QByteArray large(3 * 1024 * 1024, 'k');
    // At 3 × 1024 × 1024 = 3,145,728 bytes, the junk lies between the caps 2 and 4 used in the
    // cases, whether a megabyte is 10^6 or 2^20 bytes.
    const QByteArray largeSig = signBytes(large);

    // maxPackageMb 0 leaves the built-in cap. endless makes the server reply with a body that has
    // no end, and package is then unused.
    struct Case {
        const char* what;
        HttpsServer* server;
        QByteArray package;
        QByteArray signature; // empty: the server has none
        QByteArray redirect;
        QStringList expected;
        int maxPackageMb = 0;
        bool endless = false;
    };
    // Every case begins with this tray message from update texts 10 and 11, before any result is
    // known.
    const QString tray = QStringLiteral("tray: ") + updateTexts_.text(10) + u'|' + updateTexts_.text(11);
    const QString end1 = QStringLiteral("end 1");
    // "refused" appears only where both package and signature arrived. The cases with no
    // signature, a non-base64 signature, an http redirect, a self-signed server, data over the cap
    // or a body without end show just the tray message and "end 1".
    const Case cases[] = {
        {"one flipped byte", &server, flipped, goodSig, {}, {tray, refused, end1}},
        {"signed with another key", &server, good, otherKeySig, {}, {tray, refused, end1}},
        {"no signature", &server, good, {}, {}, {tray, end1}},
        {"signature not base64", &server, good, "not a signature\n", {}, {tray, end1}},
        {"older version", &server, older, olderSig, {}, {tray, refused, end1}},
        {"same version", &server, same, sameSig, {}, {tray, refused, end1}},
        {"redirect to http", &server, good, goodSig, "http://127.0.0.1:1/p.zip", {tray, end1}},
        {"self-signed server", &selfSigned, good, goodSig, {}, {tray, end1}},
        {"expired", &server, expired, expiredSig, {}, {tray, refused, end1}},
        {"signed junk under the cap", &server, large, largeSig, {}, {tray, refused, end1}, 4},
        {"signed junk over the cap", &server, large, largeSig, {}, {tray, end1}, 2},
        {"a package without end", &server, {}, goodSig, {}, {tray, end1}, 2, true},
    };
    const Tree before = readTree(program());
    const QString log = root_.filePath(QStringLiteral("started.log"));
    qputenv("KVX_FAKE_PROGRAM_LOG", log.toUtf8());
    for (const Case& k : cases) {
        HttpsServer& s = *k.server;
        // The reply is chosen in order: endless first, then a 302 to the case's redirect,
        // otherwise a 200 with the package bytes.
        s.set(QStringLiteral("/next.zip"), k.endless              ? HttpsServer::Reply{200, {}, {}, false, true}
                                           : k.redirect.isEmpty() ? HttpsServer::Reply{200, k.package, {}, false}
                                                                  : HttpsServer::Reply{302, {}, k.redirect, false});
        // An empty signature field makes the server answer 404 for the .sig address.
        s.set(QStringLiteral("/next.zip.sig"), k.signature.isEmpty() ? HttpsServer::Reply{404, {}, {}, false}
                                                                     : HttpsServer::Reply{200, k.signature, {}, false});
        configure(s.url(QStringLiteral("/next.zip")), QStringLiteral("0"), 20000, k.maxPackageMb);
        // Snapshot after configure, because configure itself writes files into the program folder.
        const Tree configured = readTree(program());
        RecordingUi ui;
        RecordingControl control;
        UpdateFlow flow(setup(UpdateMode::Download), ui, control);
        run(flow, ui);
        EXPECT_EQ(ui.log, k.expected) << k.what;
        EXPECT_TRUE(control.log.isEmpty()) << k.what;
        EXPECT_EQ(readTree(program()), configured) << k.what << ": the program folder is as it was";
        // Lists every directory beside the program folder, hidden ones included. A name containing
        // ".prog." counts as something left behind by the run.
        const QStringList beside = QDir(root_.path()).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_FALSE(beside.join(u' ').contains(QStringLiteral(".prog."))) << k.what << ": nothing left beside";
    }
    // Checked after all twelve cases, so no refused package started a program in any of them.
    EXPECT_FALSE(QFile::exists(log)) << "no program of a refused package ran";
    EXPECT_EQ(runProgram(), QStringLiteral("1.0"));
    EXPECT_EQ(before.value(QStringLiteral("Korvex")), readTree(program()).value(QStringLiteral("Korvex")));
}

TEST_F(UpdateDownload, GoodPackageInstallsKeepsTheUsersFilesAndStartsTheNewVersion) {
    const TestCertificates& c = TestCertificates::get();
    HttpsServer server(c.serverPem, c.serverKey);
    QByteArray sig;
    const QByteArray zip = makePackage(QStringLiteral("2.0"), &sig);
    // The configured address redirects within the same https server. The signature is still
    // fetched at /next.zip.sig, beside the configured address and not beside the redirect target.
    server.set(QStringLiteral("/next.zip"), {302, {}, server.url(QStringLiteral("/dl/next.zip")).toUtf8(), false});
    server.set(QStringLiteral("/dl/next.zip"), {200, zip, {}, false});
    server.set(QStringLiteral("/next.zip.sig"), {200, sig, {}, false});
    configure(server.url(QStringLiteral("/next.zip")));
    // Captured before the run so that every user file can be compared byte for byte after the
    // install.
    const Tree user = userFiles();
    const QString log = root_.filePath(QStringLiteral("started.log"));
    qputenv("KVX_FAKE_PROGRAM_LOG", log.toUtf8());

    RecordingUi ui;
    // A real control on the installed executable, unlike RecordingControl, so that starting the
    // new version really launches a process.
    const auto control = createProgramControl(file(QStringLiteral("Korvex")));
    UpdateFlow flow(setup(UpdateMode::Download), ui, *control);
    run(flow, ui);
    // run returns once the window is shown. If the flow ended instead, the assertion stops here
    // and prints the log.
    ASSERT_TRUE(ui.windowShown) << qPrintable(ui.log.join(u'\n'));
    // Text 3 is the download hint's prefix, the same prefix that UpdateWindow's test passes to
    // downloadProgressHint.
    EXPECT_TRUE(ui.lastHint.startsWith(updateTexts_.text(3))) << qPrintable(ui.lastHint);
    EXPECT_EQ(runProgram(), QStringLiteral("1.0")) << "nothing changes before Install";

    // Nothing is replaced until install() is called. It finishes asynchronously, so the test waits
    // up to 60 s for end().
    flow.install();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.ended; }, 60000));
    EXPECT_EQ(ui.log.last(), QStringLiteral("end 0")) << qPrintable(ui.log.join(u'\n'));
    // The started program creates its log before it writes the line: wait for the line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(log).size() > 0; }, 10000));
    QFile started(log);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll(), QByteArray("started 2.0\n"));
    EXPECT_EQ(runProgram(), QStringLiteral("2.0"));

    const Tree after = readTree(program());
    // Every file that userFiles() listed before must have the same content after the update.
    for (auto it = user.cbegin(); it != user.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << qPrintable(it.key());
    EXPECT_EQ(after.value(QStringLiteral("lang/eng/main.lands")), QByteArray("new texts"));
    EXPECT_EQ(after.value(QStringLiteral("zunosys/new-default.ini")), QByteArray("a file new in this version"));
    EXPECT_EQ(after.value(QStringLiteral("plugin/bundled.so")), QByteArray("a plug-in of the new version"));
    // No archive may be left inside the program folder after installing.
    EXPECT_FALSE(after.contains(QStringLiteral("new.zip")));
    // Among the directories beside it, only "prog" itself may contain "prog" in its name, so no
    // working or backup copy remains.
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral("prog")),
              QStringList{QStringLiteral("prog")});
}

// Megabytes here are 10^6 bytes, truncated. 12345678 / 2 = 6172839 gives 6 and 12345678 gives 12,
// 999999 gives 0, and 1000000 gives 1. A total of −1 drops the bracketed part.
TEST(UpdateProgressHint, WholeMegabytesDoneAndInAll) {
    struct Case {
        qint64 done, total;
        const char* expected;
    };
    const Case cases[] = {
        {12345678 / 2, 12345678, "Loading: 6 Mb [12 Mb]"},
        {0, 0, "Loading: 0 Mb [0 Mb]"},
        {999999, 1000000, "Loading: 0 Mb [1 Mb]"},
        {1000000, 1000000, "Loading: 1 Mb [1 Mb]"},
        {5500000, -1, "Loading: 5 Mb"}, // the server named no size
    };
    for (const Case& c : cases)
        EXPECT_EQ(downloadProgressHint(QStringLiteral("Loading: "), c.done, c.total), QString::fromUtf8(c.expected))
            << c.done << " of " << c.total;
}

TEST(UpdateWindow, ShowsTheUpdateTextsAndCarriesTheHintInTheTray) {
    InterfaceTexts texts;
    // The English update texts. Label1, Label2 and the button are compared with text numbers 4, 12
    // and 5.
    texts.load(QStringLiteral("eng"), QStringLiteral("update.lands"));
    UpdateWindow window(texts);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Velmoran Update App"));
    EXPECT_EQ(window.size(), QSize(450, 345));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(), texts.text(4));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(), texts.text(12));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), texts.text(5));
    // Only the first button is shown in this window.
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("Button2"))->isHidden());
    // 6172839 of 12345678 bytes gives "6 Mb [12 Mb]" after the prefix, as the hint test shows for
    // the same figures.
    const QString hint = downloadProgressHint(texts.text(3), 6172839, 12345678);
    window.setTrayHint(hint);
    EXPECT_EQ(window.trayHint(), texts.text(3) + QStringLiteral("6 Mb [12 Mb]"));
    EXPECT_FALSE(window.isVisible()) << "hidden until the package is here";
}

TEST(UpdateManifest, NamesOnlyFilesInsideTheProgramFolder) {
    // Even a signed manifest may not reach outside the folder it is unpacked into.
    const QByteArray hash(64, 'a');
    struct Case {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"Korvex", true},          {"zunosys/fon/fon.ini", true}, {"../Korvex", false},
        {"a/../../b", false},      {"/usr/bin/x", false},         {"a//b", false},
        {"a\\b", false},           {"./a", false},                {"", false},
        {"korvex-package.json", false},
    };
    // Accepted are only plain relative paths. The cases refuse parent steps, absolute paths, empty
    // segments, backslashes, "./", an empty path and the name korvex-package.json.
    for (const Case& c : cases) {
        // Backslashes are doubled so that the JSON string decodes to exactly c.path; "a\\b"
        // reaches the parser as a single backslash.
        const QByteArray json = R"({"product":"Korvex","version":"2.0","expires":"2030-01-01T00:00:00Z","files":[{"path":")" + QByteArray(c.path).replace('\\', "\\\\") +
                                R"(","sha256":")" + hash + R"(","size":1,"executable":true}]})";
        QString error;
        EXPECT_EQ(package::Manifest::fromJson(json, &error).has_value(), c.accepted) << c.path << " " << qPrintable(error);
    }
    QString error;
    // The version "two" is not a version string. The manifest also has no expiry, and either is
    // enough for refusal.
    EXPECT_FALSE(package::Manifest::fromJson(R"({"product":"Korvex","version":"two","files":[]})", &error));
    EXPECT_FALSE(package::Manifest::fromJson("not json", &error));
    // A manifest without an expiry is no package: an old one could be served again forever.
    EXPECT_FALSE(package::Manifest::fromJson(
        R"({"product":"Korvex","version":"2.0","files":[{"path":"Korvex","sha256":")" + hash + R"(","size":1}]})", &error));
}

TEST(UpdateWindow, Screenshot) {
    const QString out = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
    // The test does nothing without the environment variable.
    if (out.isEmpty())
        GTEST_SKIP() << "KORVEX_SCREENSHOT_DIR not set";
    ProgramFolder::setPath(QStringLiteral(KORVEX_SOURCE_DATA_DIR)); // the shipped language files
    for (const char* language : {"eng", "rus"}) {
        InterfaceTexts texts;
        texts.load(QString::fromLatin1(language), QStringLiteral("update.lands"));
        UpdateWindow window(texts);
        window.showInstallWindow();
        // The 50 ms wait lets the window paint before grab() is called.
        QTest::qWait(50); // lets the window draw before the picture is taken
        EXPECT_TRUE(window.grab().save(out + QStringLiteral("/update-window-%1.png").arg(QLatin1String(language))));
    }
    ProgramFolder::setPath({});
}

// Every message of the update flow that comes from the main texts is written in each shipped
// language: a refused package never shows only a technical error.
TEST(UpdateTexts, TheFlowsMessagesExistInEachLanguage) {
    test::TempProgramFolder folder;
    for (const char* language : {"eng", "rus"}) {
        InterfaceTexts texts;
        ASSERT_TRUE(texts.load(QString::fromLatin1(language)));
        for (int n : {updatetext::kPackageRefused, updatetext::kInstallFailed,
                      updatetext::kPlayerStillRunning, updatetext::kNewVersionNotStarted}) {
            EXPECT_FALSE(texts.text(n).isEmpty()) << language << " " << n;
            // A text may not come from the fallback list, so each number must be present in that
            // language's own file.
            EXPECT_FALSE(texts.fallbackNumbers().contains(n)) << language << " " << n;
        }
    }
}
