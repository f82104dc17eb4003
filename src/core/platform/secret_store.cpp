/*
 * Stores secrets per service and key in the system keyring through QtKeychain jobs, with an
 * in-memory map as the fallback. The MemoryOnly backend, or the first keyring error in read or
 * write, sets keyringMissing_, and from then on every call of this object uses the map. Results
 * reach done after the call has returned: queued for the map paths, on the job's finished signal
 * for keyring paths. A context given as non-null and since destroyed suppresses the callback.
 */
#include "core/platform/secret_store.h"

#include "core/log.h"

#include <QMetaObject>
#include <QPointer>

#include <qt6keychain/keychain.h>

namespace korvex {

namespace {

// The newline keeps service "a" with key "bc" apart from "ab" with "c", as long as the service
// holds no newline.
QString entryId(const QString& service, const QString& key) {
    return service + u'\n' + key;
}

} // namespace

SecretStore::SecretStore(Backend backend, QObject* parent) : QObject(parent), backend_(backend) {
    keyringMissing_ = backend_ == Backend::MemoryOnly;
}

SecretStore::~SecretStore() = default;

// The queued call makes map answers arrive later too, as keyring answers do, so a caller never
// sees done run inside read, write or remove.
void SecretStore::finishInMemory(const QString& id, QObject* context, Done done, bool found,
                                 const QString& error) {
    Result r;
    r.found = found;
    r.value = found ? memory_.value(id) : QString();
    r.error = error;
    QPointer<QObject> guard(context);
    // hasContext tells a null context, which always gets its callback, from one that existed and
    // has since been destroyed.
    const bool hasContext = context != nullptr;
    QMetaObject::invokeMethod(this, [guard, hasContext, done = std::move(done), r] {
        if (hasContext && !guard)
            return;
        if (done)
            done(r);
    }, Qt::QueuedConnection);
}

void SecretStore::read(const QString& service, const QString& key, QObject* context, Done done) {
    const QString id = entryId(service, key);
    if (backend_ == Backend::MemoryOnly || keyringMissing_) {
        finishInMemory(id, context, std::move(done), memory_.contains(id), {});
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(service, this);
    job->setKey(key);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a clear-text copy in a settings file
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    // id is captured so that a keyring failure can still answer from the map.
    connect(job, &QKeychain::Job::finished, this, [this, id, guard, hasContext, done = std::move(done)](QKeychain::Job* j) {
        Result r;
        if (j->error() == QKeychain::NoError) {
            r.found = true;
            r.inKeyring = true;
            r.value = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
        } else if (j->error() == QKeychain::EntryNotFound) {
            r.inKeyring = true;
        } else {
            // Any other error turns the keyring off for this object, and the answer comes from the
            // map.
            keyringMissing_ = true;
            r.error = j->errorString();
            qCInfo(lcCore) << "no keyring answers; secrets stay in memory for this run:" << r.error;
            r.found = memory_.contains(id);
            r.value = memory_.value(id);
        }
        if (hasContext && !guard)
            return;
        if (done)
            done(r);
    });
    job->start();
}

void SecretStore::write(const QString& service, const QString& key, const QString& value,
                        QObject* context, Done done) {
    const QString id = entryId(service, key);
    if (backend_ == Backend::MemoryOnly || keyringMissing_) {
        memory_.insert(id, value);
        finishInMemory(id, context, std::move(done), true, {});
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(service, this);
    job->setKey(key);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setTextData(value);
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    connect(job, &QKeychain::Job::finished, this,
            [this, id, value, guard, hasContext, done = std::move(done)](QKeychain::Job* j) {
        Result r;
        r.found = true;
        r.value = value;
        if (j->error() == QKeychain::NoError) {
            r.inKeyring = true;
            // After a successful write the keyring holds the only copy.
            memory_.remove(id);
        } else {
            keyringMissing_ = true;
            r.error = j->errorString();
            qCInfo(lcCore) << "no keyring answers; the secret stays in memory for this run:" << r.error;
            // Kept in the map so reads later in this run still find the value.
            memory_.insert(id, value);
        }
        if (hasContext && !guard)
            return;
        if (done)
            done(r);
    });
    job->start();
}

void SecretStore::remove(const QString& service, const QString& key, QObject* context, Done done) {
    const QString id = entryId(service, key);
    // The map copy is dropped first, on both the map and the keyring path.
    memory_.remove(id);
    if (backend_ == Backend::MemoryOnly || keyringMissing_) {
        finishInMemory(id, context, std::move(done), false, {});
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(service, this);
    job->setKey(key);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    connect(job, &QKeychain::Job::finished, this, [guard, hasContext, done = std::move(done)](QKeychain::Job* j) {
        Result r;
        // A missing entry counts as removed. A delete error is reported but does not set
        // keyringMissing_.
        r.inKeyring = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
        if (!r.inKeyring)
            r.error = j->errorString();
        if (hasContext && !guard)
            return;
        if (done)
            done(r);
    });
    job->start();
}

} // namespace korvex
