// UpdateWindow: the update modes' window. Hidden while a check runs or the package downloads
// (the tray icon carries the progress in its hint); shown with its install button once the
// package is here and checked. Message boxes have an empty caption and Yes/No buttons.
#pragma once
#include "update/update_flow.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSystemTrayIcon;

namespace korvex {

class UpdateWindow : public QWidget, public UpdateUi {
    Q_OBJECT
public:
    explicit UpdateWindow(const InterfaceTexts& updateTexts, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    bool ask(const QString& question) override;
    void tell(const QString& message) override;
    void showTray(const QString& title, const QString& text) override;
    void setTrayHint(const QString& hint) override;
    void showInstallWindow() override;
    void end(int exitCode) override;

    QString trayHint() const;

Q_SIGNALS:
    void installPressed();
    void laterPressed();

private:
    QLabel* headline_;            // `Label1`: update text 4
    QLabel* detail_;              // `Label2`: update text 12
    QPushButton* installButton_;  // `Button1`
    QPushButton* laterButton_;    // `Button2`, hidden
    QSystemTrayIcon* tray_;       // `TrayIcon1`
};

} // namespace korvex
