// A VK stand-in for the tests: a FakeWebServer over HTTPS with the test authority trusted,
// a VkConfig pointing at it, and a session whose "browser" signs in at once with the token
// the test chose (counting how often it was asked).
#pragma once
#include "core/platform/secret_store.h"
#include "fake_web_server.h"
#include "online/vk/vk_api.h"
#include "online/vk/vk_config.h"
#include "online/vk/vk_session.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace korvex::test {

// Trusts the test authority for the whole test program (what "[Network] CaCertificates" does).
void trustTestAuthority();

struct VkStandIn {
    FakeWebServer server{FakeWebServer::Tls::On};
    VkConfig config;
    SecretStore secrets{SecretStore::Backend::MemoryOnly};
    std::unique_ptr<VkSession> session;
    std::unique_ptr<VkApi> api;
    QString nextToken = QStringLiteral("token-1");
    int browserOpens = 0;

    VkStandIn();
    // The redirect address the browser would reach for `token`.
    QUrl redirectFor(const QString& token, const QString& userId = QStringLiteral("42")) const;
    // Answers method `method` with `json` (a "response" member is added around it unless
    // `raw`).
    void answer(const QString& method, const QByteArray& json, bool raw = false);
    void answer(const QString& method, FakeWebServer::Handler handler);
};

// Waits until `done` holds (at most `ms`).
bool waitFor(const std::function<bool()>& done, int ms = 5000);

} // namespace korvex::test
