// Secrets of the online services (tokens, session keys): the desktop keyring through
// QtKeychain (the Secret Service here, the Windows credential store there). When no keyring
// answers, a secret lives in this object's memory for the run and nothing reaches a disk.
//
// Threads: the UI thread; QtKeychain's jobs report back on it.
#pragma once
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace korvex {

class SecretStore : public QObject {
    Q_OBJECT
public:
    enum class Backend { Keyring, MemoryOnly };
    // `service` names the keyring entries ("Korvex"); Keyring tries the keyring first and
    // falls back to memory when it fails; MemoryOnly never asks it (tests, --no-keyring).
    explicit SecretStore(Backend backend = Backend::Keyring, QObject* parent = nullptr);
    ~SecretStore() override;

    struct Result {
        bool found = false;     // read: a value was there
        bool inKeyring = false; // the keyring answered (false: memory only)
        QString value;
        QString error;          // why the keyring did not answer
    };
    using Done = std::function<void(const Result&)>;

    // Each runs `done` once on the calling thread's event loop (never inside the call), and
    // not when `context` is gone.
    void read(const QString& service, const QString& key, QObject* context, Done done);
    void write(const QString& service, const QString& key, const QString& value,
               QObject* context, Done done);
    void remove(const QString& service, const QString& key, QObject* context, Done done);

    // Whether the last keyring call failed because there is no keyring (memory only now).
    bool keyringMissing() const { return keyringMissing_; }

private:
    void finishInMemory(const QString& id, QObject* context, Done done, bool found,
                        const QString& error);

    Backend backend_;
    bool keyringMissing_ = false;
    QHash<QString, QString> memory_;
};

} // namespace korvex
