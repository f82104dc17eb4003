// LanguageWindow: the window of the "lang" launch mode. It lists the languages of "alllang.ini",
// shows the chosen language's welcome page, and on confirmation writes "lang.par" and starts
// the player again. It cannot be closed before a language is confirmed.
#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/text_codec.h"

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

namespace korvex {

class LanguageWindow : public QWidget {
    Q_OBJECT
public:
    explicit LanguageWindow(QWidget* parent = nullptr);

    bool isConfirmed() const { return confirmed_; }
    // Folder names in list order (`ListBoxwaylang`).
    const QStringList& languageFolders() const { return wayLang_; }
    // The lines "lang.par" will receive (`ListBoxLANGPAR`).
    const QStringList& langParLines() const { return langPar_; }

    // How a failure to save the choice or to start the player is told to the user; a message
    // box unless replaced (tests, headless runs).
    void setFailureNotice(std::function<void(const QString&)> notice) {
        notice_ = std::move(notice);
    }

    // The list's click: the chosen row's welcome page and confirm button.
    void showChosenLanguage();
    // The confirm button: saves the choice, starts the player, ends.
    void confirmChoice();

Q_SIGNALS:
    // The choice is saved and the player was started: the mode ends.
    void languageConfirmed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadLanguages();
    void buildWidgets();
    bool startPlayer(QString* error) const;

    QStackedWidget* pages_ = nullptr;      // `Notebook1`: "0" the list, "1" the welcome page
    QLabel* heading_ = nullptr;            // `Label1`
    QListWidget* languageList_ = nullptr;  // `ListBox22`
    QTextBrowser* welcomePage_ = nullptr;  // `WebBrowser1`
    QPushButton* confirmButton_ = nullptr; // `Button1`

    QStringList allLang_;                               // ListBoxALLlang: lines of "alllang.ini"
    QStringList wayLang_;                               // ListBoxwaylang: folder names
    QStringList langPar_;                               // ListBoxLANGPAR: lines of "lang.par"
    TextEncoding langParEncoding_ = TextEncoding::Utf8; // kept when it is written back
    QStringList updateIni_;                             // ListBox1: lines of "update.ini"
    QStringList langLands_;                             // ListBox2: lines of "lang.lands"
    bool confirmed_ = false;
    std::function<void(const QString&)> notice_;
};

} // namespace korvex
