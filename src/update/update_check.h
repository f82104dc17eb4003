// The presence test of the package address: is the next version's package there? It only
// reads the reply's status (the body is not fetched) and never blocks: the answer arrives
// through `finished`, at the latest after the settings' timeout.
#pragma once
#include "update/update_settings.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkReply;

namespace korvex {

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Result { Present, Absent, Failed };

    explicit UpdateCheck(const UpdateSettings& settings, QObject* parent = nullptr);
    ~UpdateCheck() override;
    // Present for a status of 200 or 302 (a redirect only to another https address); Absent
    // for any other status; Failed when no status came (refused connection, certificate not
    // trusted, timeout, no https address).
    void start();
    QString errorString() const { return error_; }

Q_SIGNALS:
    void finished(korvex::UpdateCheck::Result result);

private:
    void decide(int status);
    void finish(Result result, const QString& error = {});

    UpdateSettings settings_;
    QPointer<QNetworkReply> reply_;
    QTimer timeout_;
    QString error_;
    bool done_ = false;
};

const char* describe(UpdateCheck::Result r);

} // namespace korvex
