/*
 * Provides the shared fixture of the update tests. readTree() and writeTree() map paths relative
 * to a folder onto file contents. SetUp() gives each test a private runtime folder, a fresh key
 * pair, and a program folder holding version 1.0, the fake program and typical user files, and
 * points ProgramFolder at it until TearDown(). makePackage() builds and signs a package whose
 * shipped defaults overlap the user's files. configure(), setup() and run() prepare and drive an
 * UpdateFlow, and runProgram() reports which version the installed program prints.
 */
#include "update_fixture.h"

#include "core/program_folder.h"
#include "update/package.h"
#include "update/signature.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace korvex::test {

// Keys are relative paths such as "zunosys/parfile.ini". Folders are not entries, so empty ones do
// not show, and unreadable files are skipped.
Tree readTree(const QString& folder) {
    Tree t;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile in(f);
        if (in.open(QIODevice::ReadOnly))
            t.insert(root.relativeFilePath(f), in.readAll());
    }
    return t;
}

// Creates missing parent folders and overwrites existing files. A failed open ends only this
// function, through ASSERT_TRUE.
void writeTree(const QString& folder, const Tree& files) {
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = folder + u'/' + it.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << qPrintable(path);
        out.write(it.value());
    }
}

namespace {
void copyProgram(const QString& folder) {
    const QString target = folder + QStringLiteral("/Korvex");
    // QFile::copy refuses to overwrite an existing file, hence the removal.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVX_FAKE_PROGRAM), target));
}
} // namespace

void UpdateFixture::SetUp() {
    ASSERT_FALSE(TestCertificates::get().caPem.isEmpty()) << "openssl could not make the test certificates";
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No player of this user is ever asked to close by a test.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    // A new key pair per test, so a signature from another test never verifies.
    const signature::KeyPair keys = signature::generateKeyPair();
    publicKey_ = keys.publicKey;
    secretKey_ = keys.secretKey;
    writeTree(program(), {
        {QStringLiteral("version.txt"), "1.0"},
        {QStringLiteral("lang/eng/main.lands"), "old texts"},
        {QStringLiteral("lang.par"), "rus"},
        {QStringLiteral("zunosys/parfile.ini"), "the user's settings"},
        {QStringLiteral("zunosys/media.list"), "/music/a.mp3\r\n/music/b.mp3"},
        {QStringLiteral("PlayLists/Mine.zpl"), "/music/a.mp3"},
        {QStringLiteral("Radio/Favourites.list"), "Jazz|https://radio.example/jazz"},
        {QStringLiteral("eq/Custom.eq"), "3 2 1"},
        {QStringLiteral("plugin/users-own.so"), "a plug-in the user added"},
    });
    copyProgram(program());
    ProgramFolder::setPath(program());
    updateTexts_.load(QStringLiteral("eng"), QStringLiteral("update.lands"));
    mainTexts_.load(QStringLiteral("eng"));
}

void UpdateFixture::TearDown() {
    // Cleared so the next test does not inherit this test's folder.
    ProgramFolder::setPath({});
}

// Leaves out lang/, version.txt and Korvex, which a package replaces. Everything else must survive
// an install, including lang.par, which does not start with "lang/".
Tree UpdateFixture::userFiles() const {
    Tree all = readTree(program());
    Tree user;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (!it.key().startsWith(u"lang/") && it.key() != u"version.txt" && it.key() != u"Korvex")
            user.insert(it.key(), it.value());
    return user;
}

// signFile() takes a path, so the bytes go through a file. The result is base64 ending in a
// newline, like the line makePackage() produces.
QByteArray UpdateFixture::signBytes(const QByteArray& bytes) {
    const QString path = root_.filePath(QStringLiteral("to-sign.bin"));
    writeTree(root_.path(), {{QStringLiteral("to-sign.bin"), bytes}});
    return signature::signFile(path, secretKey_).toBase64() + '\n';
}

// An empty secret means the fixture's own key. Passing another key yields a package whose
// signature will not verify with publicKey_.
QByteArray UpdateFixture::makePackage(const QString& version, QByteArray* signatureLine, const QByteArray& secret,
                                      const QDateTime& expires) {
    const QString src = root_.filePath(QStringLiteral("new-") + version);
    // Cleared so files from an earlier call with the same version do not end up in the package.
    QDir(src).removeRecursively();
    writeTree(src, {
        {QStringLiteral("version.txt"), version.toUtf8()},
        {QStringLiteral("lang/eng/main.lands"), "new texts"},
        // Shipped defaults over files the user has: the user's stay.
        {QStringLiteral("zunosys/parfile.ini"), "shipped defaults"},
        {QStringLiteral("eq/Custom.eq"), "0 0 0"},
        {QStringLiteral("zunosys/new-default.ini"), "a file new in this version"},
        {QStringLiteral("plugin/bundled.so"), "a plug-in of the new version"},
    });
    copyProgram(src);
    const QString zip = root_.filePath(QStringLiteral("package-") + version + QStringLiteral(".zip"));
    QString error;
    EXPECT_TRUE(package::build(src, *ProgramVersion::parse(version), zip, &error, expires)) << qPrintable(error);
    *signatureLine = signature::signFile(zip, secret.isEmpty() ? secretKey_ : secret).toBase64() + '\n';
    QFile f(zip);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// update.ini holds CRLF-separated lines: package URL, check switch, executable name, then
// "language". MaxPackageMB is written only when maxPackageMb is above 0.
void UpdateFixture::configure(const QString& packageUrl, const QString& checkSwitch, int timeoutMs, int maxPackageMb) {
    writeTree(program(), {
        {QStringLiteral("update.ini"), (packageUrl + QStringLiteral("\r\n") + checkSwitch +
                                        QStringLiteral("\r\nKorvex\r\nlanguage\r\n")).toUtf8()},
        {QStringLiteral("zunosys/services.ini"),
         (QStringLiteral("[Update]\r\nPublicKey=") + signature::encode(publicKey_) +
          QStringLiteral("\r\nCaCertificates=") + TestCertificates::get().caPem +
          QStringLiteral("\r\nTimeoutMs=%1\r\n").arg(timeoutMs) +
          (maxPackageMb > 0 ? QStringLiteral("MaxPackageMB=%1\r\n").arg(maxPackageMb) : QString())).toUtf8()},
    });
}

UpdateFlow::Setup UpdateFixture::setup(UpdateMode mode) const {
    UpdateFlow::Setup s;
    s.mode = mode;
    s.settings = UpdateSettings::load();
    s.updateTexts = updateTexts_;
    s.mainTexts = mainTexts_;
    s.programFolder = program();
    s.executableName = QStringLiteral("Korvex");
    // Matches the "1.0" SetUp writes to version.txt.
    s.running = *ProgramVersion::parse(QStringLiteral("1.0"));
    return s;
}

void UpdateFixture::run(UpdateFlow& flow, RecordingUi& ui) {
    flow.start();
    // Waits up to 60 s for the flow to end or show its window, and prints the UI log on timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.ended || ui.windowShown; }, 60000)) << qPrintable(ui.log.join(u'\n'));
}

// Returns what the installed Korvex prints, for example "1.0", since version.txt is written
// without a newline. A timeout after 10 s or a non-zero exit gives "(does not run)", as when the
// fake program finds no version.txt and exits with 3.
QString UpdateFixture::runProgram() const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KVX_FAKE_PROGRAM_LOG")); // only the updater's start is noted
    p.setProcessEnvironment(env);
    p.start(file(QStringLiteral("Korvex")), {});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("(does not run)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace korvex::test
