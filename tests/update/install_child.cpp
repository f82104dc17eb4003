// Runs one install in a process of its own so that a test can cut it off: at the n-th time
// the named stage is reached the process kills itself with SIGKILL, as a power cut or a
// `kill -9` would.
// Arguments: PROGRAM_FOLDER PACKAGE SIGNATURE PUBLIC_KEY RUNNING_VERSION STAGE N
#include "update/installer.h"
#include "update/signature.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace korvex;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 8)
        return 2;
    const char* names[] = {"verified", "unpacked", "checked", "carried", "exchanged", "cleaned"};
    const QString stop = a[6];
    const int at = a[7].toInt();
    int seen = 0;
    Installer installer(a[1], QStringLiteral("Korvex"),
                        signature::decodeKey(a[4], signature::kPublicKeyBytes),
                        ProgramVersion::parse(a[5]).value_or(ProgramVersion{}));
    installer.setObserver([&](Installer::Stage stage, const QString&) {
        if (QLatin1String(names[static_cast<int>(stage)]) == stop && ++seen == at)
            std::raise(SIGKILL);
    });
    QString error;
    const bool ok = installer.prepare(a[2], signature::decodeKey(a[3], signature::kSignatureBytes), &error) &&
                    installer.install(&error);
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return ok ? 0 : 1;
}
