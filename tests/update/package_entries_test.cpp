// What an update installs is exactly what its signature covers: the package is checked and
// unpacked from one private copy, an expired package is refused, and a signed archive whose
// entries do not match its manifest (a link, a path out of the folder, a second copy of a
// file, a file larger than named) leaves nothing behind.
#include "update_fixture.h"

#include "update/installer.h"
#include "update/package.h"
#include "update/signature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

using namespace korvex;
using namespace korvex::test;

namespace {

// One zip member, and when link is true, bytes is the symlink target rather than the content.
struct Entry {
    QString name;
    QByteArray bytes;
    bool link = false;
};

// A zip of `entries` in their order, written as given (no checks: this is the hostile side).
bool writeZip(const QString& path, const QList<Entry>& entries) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const Entry& e : entries) {
        // After any failed step the remaining entries are skipped, but the archive is still closed
        // and freed below.
        if (!ok)
            break;
        archive_entry* h = archive_entry_new();
        archive_entry_set_pathname_utf8(h, e.name.toUtf8().constData());
        if (e.link) {
            archive_entry_set_filetype(h, AE_IFLNK);
            archive_entry_set_symlink(h, e.bytes.constData());
            // A link carries no data, so the data write is short-circuited away for it.
            archive_entry_set_size(h, 0);
        } else {
            archive_entry_set_filetype(h, AE_IFREG);
            archive_entry_set_size(h, e.bytes.size());
        }
        archive_entry_set_perm(h, 0755);
        ok = archive_write_header(a, h) == ARCHIVE_OK &&
             (e.link || archive_write_data(a, e.bytes.constData(), size_t(e.bytes.size())) == e.bytes.size());
        archive_entry_free(h);
    }
    // close() sits left of &&, so it runs even after an earlier failure, and a failing close also
    // makes the result false.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

package::FileEntry named(const QString& path, const QByteArray& bytes, bool executable) {
    // The manifest's record of bytes holds its SHA-256 digest and size, against which the
    // installer can compare the archive member.
    return {path, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), bytes.size(), executable};
}

QByteArray manifestOf(const QList<package::FileEntry>& files) {
    package::Manifest m;
    // Version 2.0 against a running 1.0, expiring a day ahead, so neither age nor version can be
    // why a case is refused.
    m.product = package::productName();
    m.version = *ProgramVersion::parse(QStringLiteral("2.0"));
    m.expires = QDateTime::currentDateTimeUtc().addDays(1);
    m.files = files;
    return m.toJson();
}

QByteArray decodedSignature(const QByteArray& line) {
    // Turns the base64 line that signBytes() and makePackage() return into the raw signature bytes
    // prepare() takes.
    return signature::decodeKey(QString::fromLatin1(line), signature::kSignatureBytes);
}

} // namespace

using UpdatePackageEntries = UpdateFixture;

TEST_F(UpdatePackageEntries, SignedArchivesWhoseEntriesBetrayTheManifestAreRefused) {
    const QByteArray program = "#!/bin/sh\necho 2.0\n";
    const QByteArray manifest = manifestOf({named(QStringLiteral("Korvex"), program, true)});
    struct Case {
        const char* what;
        QList<Entry> entries;
    };
    // The manifest names one file, "Korvex", with the bytes of program. Each case breaks that, for
    // example by adding 1 MiB of spaces to the file, or 9 << 20 bytes (9437184) to the manifest.
    const Case cases[] = {
        {"a link in place of the program",
         {{package::manifestName(), manifest}, {QStringLiteral("Korvex"), "/bin/sh", true}}},
        {"an entry out of the folder",
         {{package::manifestName(), manifest}, {QStringLiteral("Korvex"), program}, {QStringLiteral("../x"), "x"}}},
        {"the program twice",
         {{package::manifestName(), manifest}, {QStringLiteral("Korvex"), program}, {QStringLiteral("Korvex"), "rm -rf ~"}}},
        {"a file larger than named",
         {{package::manifestName(), manifest}, {QStringLiteral("Korvex"), program + QByteArray(1 << 20, ' ')}}},
        {"a manifest of 9 MB",
         {{package::manifestName(), manifest + QByteArray(9 << 20, ' ')}, {QStringLiteral("Korvex"), program}}},
    };
    // One snapshot before all cases, so a partial unpack left by any case shows as a difference.
    const Tree before = readTree(this->program());
    for (const Case& c : cases) {
        const QString zip = root_.filePath(QStringLiteral("hostile.zip"));
        // Removed first so each case's archive holds only its own entries.
        QFile::remove(zip);
        ASSERT_TRUE(writeZip(zip, c.entries)) << c.what;
        QFile f(zip);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Signed with the test's own secret key over the exact bytes written, so the signature
        // holds and only the entry checks can refuse.
        const QByteArray sig = decodedSignature(signBytes(f.readAll()));
        Installer installer(this->program(), QStringLiteral("Korvex"), publicKey_, *ProgramVersion::parse(QStringLiteral("1.0")));
        QString error;
        EXPECT_FALSE(installer.prepare(zip, sig, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(installer.stagingFolder())) << c.what;
        // No file named x may appear in the test root from the "../x" entry.
        EXPECT_FALSE(QFileInfo::exists(root_.filePath(QStringLiteral("x")))) << c.what;
        EXPECT_EQ(readTree(this->program()), before) << c.what;
        // The private copy goes with the check.
        EXPECT_EQ(QDir(root_.path()).entryList({QStringLiteral(".korvex-update-*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList()) << c.what;
    }
}

// The downloaded file exchanged for other bytes right after its signature was checked: what is
// unpacked is still what was signed.
TEST_F(UpdatePackageEntries, UnpacksTheBytesWhoseSignatureHeld) {
    QByteArray sigLine, otherSig;
    const QByteArray signedZip = makePackage(QStringLiteral("2.0"), &sigLine);
    // Version 3.0 signed with a fresh, unrelated key.
    const QByteArray other = makePackage(QStringLiteral("3.0"), &otherSig, signature::generateKeyPair().secretKey);
    const QString download = root_.filePath(QStringLiteral("new.zip"));
    writeTree(root_.path(), {{QStringLiteral("new.zip"), signedZip}});

    Installer installer(program(), QStringLiteral("Korvex"), publicKey_, *ProgramVersion::parse(QStringLiteral("1.0")));
    // Replaces the downloaded file the moment its signature is verified, so success shows the
    // installer unpacks from its own copy.
    installer.setObserver([&](Installer::Stage stage, const QString&) {
        if (stage == Installer::Stage::Verified)
            writeTree(root_.path(), {{QStringLiteral("new.zip"), other}});
    });
    QString error;
    ASSERT_TRUE(installer.prepare(download, decodedSignature(sigLine), &error)) << qPrintable(error);
    EXPECT_EQ(installer.packageVersion().toString(), ProgramVersion::parse(QStringLiteral("2.0"))->toString());
    QFile version(installer.stagingFolder() + QStringLiteral("/version.txt"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_EQ(version.readAll(), QByteArray("2.0"));
    // Removes the staging folder that prepare() left behind.
    installer.discard();
}
