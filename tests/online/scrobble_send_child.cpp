// A process that sends a Last.fm scrobble queue and exits once it is empty: the scrobbling
// tests kill it mid-send. Arguments: queue file, API address, API key, secret. The session
// key is "sk-1" of user "alice".
#include "core/platform/secret_store.h"
#include "online/scrobble/lastfm_scrobbler.h"
#include "online/scrobble/scrobbler.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    using namespace korvex;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    LastFmConfig config;
    config.apiBase = QUrl(args[2]);
    config.apiKey = args[3];
    config.apiSecret = args[4];
    config.transferTimeoutMs = 60000;
    SecretStore secrets(SecretStore::Backend::MemoryOnly);
    Scrobbler scrobbler;
    auto* service = new LastFmScrobbler(config, &secrets, &scrobbler);
    scrobbler.addService(service, args[1]);
    scrobbler.setRetryPause(50, 200);
    QObject::connect(&scrobbler, &Scrobbler::queueChanged, &app, [&] {
        if (scrobbler.pending(service) == 0)
            app.quit();
    });
    secrets.write(LastFmScrobbler::secretService(), LastFmScrobbler::secretKey(),
                  QStringLiteral("alice\nsk-1"), &app, [service](const SecretStore::Result&) { service->restore(); });
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
