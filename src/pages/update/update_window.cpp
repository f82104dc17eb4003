/*
 * Implements UpdateUi as a fixed-size, always-on-top dialog with a tray icon. The flow drives it
 * through ask, tell, the tray calls, showInstallWindow and end. The window itself only turns its
 * button clicks into the installPressed and laterPressed signals, and its labels take update texts
 * by number.
 */
#include "pages/update/update_window.h"
#include "ui/plain_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace korvex {

UpdateWindow::UpdateWindow(const InterfaceTexts& texts, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("UpdateWindow"));
    setWindowTitle(QStringLiteral("Velmoran Update App"));
    setFixedSize(450, 345);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);
    headline_ = new QLabel(texts.text(4), this);
    headline_->setObjectName(QStringLiteral("Label1"));
    headline_->setWordWrap(true);
    detail_ = new QLabel(texts.text(12), this);
    detail_->setObjectName(QStringLiteral("Label2"));
    detail_->setWordWrap(true);
    installButton_ = new QPushButton(texts.text(5), this);
    installButton_->setObjectName(QStringLiteral("Button1"));
    installButton_->setDefault(true);
    laterButton_ = new QPushButton(texts.text(8), this);
    laterButton_->setObjectName(QStringLiteral("Button2"));
    laterButton_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(laterButton_);
    buttons->addWidget(installButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(headline_);
    layout->addWidget(detail_);
    layout->addStretch();
    layout->addLayout(buttons);

    // The tray icon starts hidden; showTray shows it and end hides it again.
    tray_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ArrowDown), this);
    tray_->setObjectName(QStringLiteral("TrayIcon1"));
    connect(installButton_, &QPushButton::clicked, this, &UpdateWindow::installPressed);
    connect(laterButton_, &QPushButton::clicked, this, &UpdateWindow::laterPressed);
}

UpdateWindow::~UpdateWindow() = default;

bool UpdateWindow::ask(const QString& question) {
    // While the window is hidden, the box gets no parent, so it does not depend on an invisible
    // window.
    return plainMessage(isVisible() ? this : nullptr, QMessageBox::Question, QString(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void UpdateWindow::tell(const QString& message) {
    // The answer is ignored; the box only informs.
    plainMessage(isVisible() ? this : nullptr, QMessageBox::Question, QString(), message);
}

void UpdateWindow::showTray(const QString& title, const QString& text) {
    tray_->show();
    // The icon is shown either way, so where balloons are unsupported only the icon and its hint
    // remain.
    if (QSystemTrayIcon::supportsMessages())
        tray_->showMessage(title, text, QSystemTrayIcon::Information);
}

void UpdateWindow::setTrayHint(const QString& hint) {
    tray_->setToolTip(hint);
}

QString UpdateWindow::trayHint() const {
    return tray_->toolTip();
}

void UpdateWindow::showInstallWindow() {
    // Centres the window on the primary screen's free area. For example, a 1920×1040 area has its
    // centre at (960, 520), and the 450×345 rect has its centre at (224, 172), so the window moves
    // to (736, 348).
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void UpdateWindow::end(int exitCode) {
    // The icon is hidden before leaving, and exitCode becomes the value that exec returns in
    // runUpdateMode.
    tray_->hide();
    QCoreApplication::exit(exitCode);
}

} // namespace korvex
