/*
 * Shows VK's sign-in pages in a top-level window that stays on top, and passes main-frame
 * addresses to VkSession::takeRedirect both before a load, in SignInPage, and after one, on
 * urlChanged. attach gives the session a browser callback that makes the window on first need and
 * reuses it until it is destroyed. open shows and raises the window, and an empty address closes
 * it. A close by the user reports browserClosed to the session; a close through open("") does not.
 */
#include "pages/web/sign_in_window.h"

#include "online/vk/vk_session.h"
#include "pages/web/web_profile.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

namespace korvex {

namespace {

// Hands every address the browser is about to load to `offer` first; an address it takes (the
// redirect with the token) is not loaded at all.
class SignInPage : public QWebEnginePage {
public:
    SignInPage(std::function<bool(const QUrl&)> offer, QObject* parent)
        : QWebEnginePage(webProfile(), parent), offer_(std::move(offer)) {
        // Certificate errors on these pages are decided by judgeCertificate.
        connect(this, &QWebEnginePage::certificateError, this, &judgeCertificate);
    }

protected:
    // Schemes other than http and https are refused outright. Sub-frame addresses are never
    // offered to the session; a main-frame address the session takes is cancelled before it loads.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isNavigableScheme(url.scheme()))
            return false;
        if (isMainFrame && offer_(url))
            return false;
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        // A pop-up of the sign-in pages: VK's own site, in the system's browser.
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://vk.com/")));
        // Returning null means no pop-up window is made inside the player.
        return nullptr;
    }

private:
    std::function<bool(const QUrl&)> offer_;
};

} // namespace

SignInWindow::SignInWindow(VkSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), session_(session),
      view_(new QWebEngineView(this)) {
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(QStringLiteral("VK"));
    setWindowModality(Qt::NonModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    // The page is parented to the view and goes with it.
    view_->setPage(new SignInPage([this](const QUrl& u) { return offerToSession(u); }, view_));
    // The address seen after a load as well: a redirect the page made by script.
    connect(view_, &QWebEngineView::urlChanged, this, [this](const QUrl& u) {
        // The result is not needed here: when the session takes the address, offerToSession has
        // already blanked the page.
        offerToSession(u);
        Q_EMIT addressReached(u);
    });
    resize(726, 432);
}

SignInWindow::~SignInWindow() = default;

bool SignInWindow::offerToSession(const QUrl& address) {
    // True only when the session takes the address; acceptNavigationRequest then cancels that
    // load.
    if (!session_.takeRedirect(address))
        return false;
    // The token is taken; the page is not kept.
    view_->setUrl(QUrl(QStringLiteral("about:blank")));
    return true;
}

void SignInWindow::open(const QUrl& address) {
    if (address.isEmpty()) {
        // close() runs closeEvent before it returns, so the flag covers exactly this close and
        // keeps browserClosed from being reported.
        closingForSession_ = true;
        close();
        closingForSession_ = false;
        return;
    }
    if (!isNavigableScheme(address.scheme()))
        return;
    view_->setUrl(address);
    // Centring on the primary screen happens only when the window is not yet visible; an open
    // window keeps its place and is just raised.
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect r = screen->availableGeometry();
            move(r.center() - rect().center());
        }
        show();
    }
    raise();
    activateWindow();
}

void SignInWindow::closeEvent(QCloseEvent* event) {
    // Every close blanks the page, so a reopened window never shows the previous one.
    view_->setUrl(QUrl(QStringLiteral("about:blank")));
    if (!closingForSession_)
        session_.browserClosed();
    QWidget::closeEvent(event);
}

void SignInWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SignInWindow::attach(VkSession& session, QWidget* owner) {
    // The callback's copies share this one slot. The QPointer turns null when the window is
    // destroyed, so the next non-empty address makes a new window, while an empty one with no
    // window has nothing to close.
    auto window = std::make_shared<QPointer<SignInWindow>>();
    QPointer<QWidget> guard(owner);
    session.setBrowser([&session, window, guard](const QUrl& address) {
        if (!*window) {
            if (address.isEmpty())
                return;
            *window = new SignInWindow(session, guard);
        }
        (*window)->open(address);
    });
    // Clears the shared profile's cookies and HTTP cache.
    session.setClearBrowserData([] { clearWebCookies(); });
}

} // namespace korvex
