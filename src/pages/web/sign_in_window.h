// The VK sign-in window: an embedded browser showing VK's authorisation page, not modal. The
// redirect address that carries the token is handed to the session before the browser loads
// it, so it never reaches the browser's history or a file. Pop-ups open VK's start page in
// the system's browser; the context menu is off; Esc closes the window.
#pragma once
#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace korvex {

class VkSession;

class SignInWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kObjectName = "Tfrm_OAuthWebForm";

    explicit SignInWindow(VkSession& session, QWidget* parent = nullptr);
    ~SignInWindow() override;

    // Opens `address` (an empty address closes the window without a sign-in failure).
    void open(const QUrl& address);
    QWebEngineView* view() const { return view_; }

    // Connects the session to a window made on first need (parent: `owner`).
    static void attach(VkSession& session, QWidget* owner);

Q_SIGNALS:
    // An address the browser reached (after the session had its say), for tests and the log.
    void addressReached(const QUrl& address);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool offerToSession(const QUrl& address);

    VkSession& session_;
    QWebEngineView* view_;
    bool closingForSession_ = false;
};

} // namespace korvex
