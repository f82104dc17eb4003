// kvxupdate: makes release key pairs, packs a program folder as an update package, signs it
// and checks a signature. The secret key stays in the file given on the command line; keep
// that file away from the repository.
#include "update/package.h"
#include "update/signature.h"
#include "update/version.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include <sys/stat.h>

using namespace korvex;

namespace {
// Key and package tool with four subcommands, each chosen by the first word and the argument
// count: keygen, package, sign and verify. Keys and signatures travel as single base64 lines. sign
// writes PACKAGE.sig beside the package, and verify reads that same file back. Any other argument
// shape ends in usage() with exit code 2, and failures return 1.
int usage() {
    std::fputs("usage:\n"
               "  kvxupdate keygen SECRET_KEY_FILE          writes the secret key, prints the public key\n"
               "  kvxupdate package FOLDER VERSION OUT.zip [DAYS]\n"
               "                                            packs a program folder as VERSION, installed\n"
               "                                            for DAYS days (180 when not given)\n"
               "  kvxupdate sign SECRET_KEY_FILE PACKAGE     writes PACKAGE.sig beside it\n"
               "  kvxupdate verify PUBLIC_KEY PACKAGE        checks PACKAGE.sig (key as base64)\n",
               stderr);
    return 2;
}

bool writeText(const QString& path, const QByteArray& text, bool secret) {
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit(), so a short or failed write returns false and
    // leaves any earlier file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return false;
    // The owner-only permissions are set before commit(), while the data is still in the temporary
    // file.
    if (secret)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.commit();
}

QByteArray readText(const QString& path) {
    QFile f(path);
    // At most 4096 bytes are read. An unreadable file gives an empty array, and the decoding that
    // follows rejects it.
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments().mid(1);
    if (a.size() == 2 && a[0] == u"keygen") {
        // The secret file is the owner's alone from its creation, not only once written.
        ::umask(077);
        const signature::KeyPair pair = signature::generateKeyPair();
        if (pair.secretKey.isEmpty() || !writeText(a[1], pair.secretKey.toBase64() + '\n', true)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(a[1]));
            return 1;
        }
        std::printf("%s\n", pair.publicKey.toBase64().constData());
        return 0;
    }
    if ((a.size() == 4 || a.size() == 5) && a[0] == u"package") {
        const auto version = ProgramVersion::parse(a[2]);
        bool daysOk = true;
        // DAYS defaults to kDefaultValidDays. A non-number or a count of zero or less falls back
        // to the usage text.
        const int days = a.size() == 5 ? a[4].toInt(&daysOk) : package::kDefaultValidDays;
        if (!version || !daysOk || days <= 0)
            return usage();
        QString error;
        if (!package::build(a[1], *version, a[3], &error, QDateTime::currentDateTimeUtc().addDays(days))) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (a.size() == 3 && a[0] == u"sign") {
        const QByteArray secret = signature::decodeKey(QString::fromLatin1(readText(a[1])), signature::kSecretKeyBytes);
        // Signing is skipped when the key file does not decode to the expected secret key length.
        const QByteArray sig = secret.isEmpty() ? QByteArray() : signature::signFile(a[2], secret);
        if (sig.isEmpty() || !writeText(a[2] + QStringLiteral(".sig"), sig.toBase64() + '\n', false)) {
            std::fprintf(stderr, "cannot sign %s with %s\n", qPrintable(a[2]), qPrintable(a[1]));
            return 1;
        }
        return 0;
    }
    if (a.size() == 3 && a[0] == u"verify") {
        const QByteArray key = signature::decodeKey(a[1], signature::kPublicKeyBytes);
        // The key and the signature are each decoded against their expected byte lengths before
        // the check.
        const QByteArray sig = signature::decodeKey(QString::fromLatin1(readText(a[2] + QStringLiteral(".sig"))),
                                                    signature::kSignatureBytes);
        const signature::Check c = signature::verifyFile(a[2], sig, key);
        std::printf("%s\n", signature::describe(c));
        // Only a Valid result exits with 0. Every other result is printed and exits with 1.
        return c == signature::Check::Valid ? 0 : 1;
    }
    return usage();
}
