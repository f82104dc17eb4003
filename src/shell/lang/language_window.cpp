/*
 * Implements the language window as a stack of two pages: the first lists the languages read from
 * alllang.ini, the second shows the chosen language's welcome page above a confirm button.
 * Choosing a row stores its folder as the first line of lang.par in memory, loads that language's
 * button text and welcome page, and switches to the second page. Confirming writes lang.par back
 * in the encoding it was read in, starts the program named on update.ini's third line, and emits
 * languageConfirmed. The caption comes from update.ini's fourth line, and a close is refused until
 * a confirmation has written lang.par.
 */
#include "shell/lang/language_window.h"

#include "core/fields.h"
#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "core/text_file.h"
#include "ui/plain_text.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace korvex {

namespace {

Q_LOGGING_CATEGORY(lcLang, "korvex.shell.lang")

constexpr int kWidth = 817;
constexpr int kHeight = 548;
constexpr int kBottomBar = 43;
constexpr int kRowHeight = 25;

// Reading and writing both go through this, so the choice is saved to the same file it was loaded
// from.
QString langParPath() {
    return ProgramFolder::file(QStringLiteral("lang.par"));
}

// Pages are looked up later by object name, so each name must be unique among the stack's direct
// children.
QWidget* namedPage(QStackedWidget* notebook, const QString& name) {
    auto* page = new QWidget(notebook);
    page->setObjectName(name);
    notebook->addWidget(page);
    return page;
}

// An unknown name leaves the current page as it is; only direct children are searched, so a widget
// inside a page that shares the name is never taken for a page.
void showPage(QStackedWidget* notebook, const QString& name) {
    if (auto* page = notebook->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
        notebook->setCurrentWidget(page);
}

} // namespace

LanguageWindow::LanguageWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Formlang"));
    // Default notice: a warning box titled with the window's title; setFailureNotice replaces it.
    notice_ = [this](const QString& message) {
        plainMessage(this, QMessageBox::Warning, windowTitle(), message);
    };
    // buildWidgets must come first because loadLanguages writes into heading_ and languageList_.
    buildWidgets();
    loadLanguages();
}

void LanguageWindow::buildWidgets() {
    setFixedSize(kWidth, kHeight);
    // Centred once at construction; the size is fixed, so the window's rect stays the same
    // afterwards.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("Notebook1"));
    layout->addWidget(pages_);

    // Page "0": the heading and the list of languages.
    QWidget* choose = namedPage(pages_, QStringLiteral("0"));
    auto* chooseLayout = new QVBoxLayout(choose);
    chooseLayout->setContentsMargins(32, 28, 32, 24);
    chooseLayout->setSpacing(18);
    heading_ = new QLabel(choose);
    heading_->setObjectName(QStringLiteral("Label1"));
    heading_->setWordWrap(true);
    QFont heading = heading_->font();
    heading.setPixelSize(24);
    heading_->setFont(heading);
    chooseLayout->addWidget(heading_);
    languageList_ = new QListWidget(choose);
    languageList_->setObjectName(QStringLiteral("ListBox22"));
    QFont rows = languageList_->font();
    rows.setPixelSize(13);
    rows.setBold(true);
    languageList_->setFont(rows);
    languageList_->setFrameShape(QFrame::NoFrame);
    chooseLayout->addWidget(languageList_, 1);
    // Click and activation both go to showChosenLanguage, which reads the current row itself
    // rather than the item passed in.
    connect(languageList_, &QListWidget::itemClicked, this, [this] { showChosenLanguage(); });
    connect(languageList_, &QListWidget::itemActivated, this, [this] { showChosenLanguage(); });

    // Page "1": the welcome page of the chosen language over a bar with the confirm button.
    QWidget* welcome = namedPage(pages_, QStringLiteral("1"));
    auto* welcomeLayout = new QVBoxLayout(welcome);
    welcomeLayout->setContentsMargins(0, 0, 0, 0);
    welcomeLayout->setSpacing(0);
    welcomePage_ = new QTextBrowser(welcome);
    welcomePage_->setObjectName(QStringLiteral("WebBrowser1"));
    welcomePage_->setFrameShape(QFrame::NoFrame);
    // A welcome page is shipped text; its links are not followed inside this window.
    welcomePage_->setOpenLinks(false);
    welcomeLayout->addWidget(welcomePage_, 1);
    auto* bar = new QWidget(welcome);
    bar->setFixedHeight(kBottomBar);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 12, 8);
    barLayout->addStretch(1);
    confirmButton_ = new QPushButton(bar);
    confirmButton_->setObjectName(QStringLiteral("Button1"));
    // As the default button it is pressed by Enter on the welcome page.
    confirmButton_->setDefault(true);
    barLayout->addWidget(confirmButton_);
    welcomeLayout->addWidget(bar);
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirmChoice(); });

    showPage(pages_, QStringLiteral("0"));
}

void LanguageWindow::loadLanguages() {
    confirmed_ = false;
    allLang_ = readLines(ProgramFolder::file(QStringLiteral("alllang.ini")));
    TextList langPar;
    readTextFile(langParPath(), langPar);
    langPar_ = langPar.lines;
    langParEncoding_ = langPar.encoding;
    updateIni_ = readLines(ProgramFolder::file(QStringLiteral("update.ini")));

    // value(3) gives an empty string when update.ini has fewer than four lines, so a short or
    // missing file falls back to the fixed caption.
    QString caption = updateIni_.value(3).trimmed();
    if (caption.isEmpty())
        caption = QStringLiteral("Korvex");
    setWindowTitle(caption);
    heading_->setText(caption);

    // Each accepted line adds one list item and one folder, so list row i and wayLang_[i] always
    // name the same language; a skipped line adds neither.
    for (const QString& line : allLang_) {
        const QStringList fields = SplitFields(line);
        const QString name = fields.value(0).trimmed();
        const QString folder = fields.value(1).trimmed();
        if (line.trimmed().isEmpty())
            continue;
        // A broken line is left out rather than offered as a language that cannot load.
        if (fields.size() < 2 || name.isEmpty() || !isLanguageFolderName(folder)) {
            qCWarning(lcLang).noquote()
                << QStringLiteral("alllang.ini: line \"%1\" names no language; skipped").arg(line);
            continue;
        }
        auto* item = new QListWidgetItem(name, languageList_);
        item->setSizeHint(QSize(0, kRowHeight));
        wayLang_.append(folder);
    }
}

void LanguageWindow::showChosenLanguage() {
    // currentRow is -1 when no item is current; that case and any row without a folder are
    // ignored.
    const int row = languageList_->currentRow();
    if (row < 0 || row >= wayLang_.size())
        return;
    const QString folder = wayLang_[row];
    showPage(pages_, QStringLiteral("1"));

    // A lang.par that was missing or empty gets a first line to overwrite; any further lines stay
    // as they were read.
    if (langPar_.isEmpty())
        langPar_.append(QString());
    langPar_[0] = folder;

    // The confirm button's caption is the first line of that language's lang.lands; langLands_
    // keeps every line of it.
    InterfaceTexts confirmTexts;
    confirmTexts.load(folder, QStringLiteral("lang.lands"));
    langLands_ = confirmTexts.lines();
    confirmButton_->setText(confirmTexts.text(0));

    const QString page =
        ProgramFolder::file(QStringLiteral("hi/") + folder + QStringLiteral("/index.htm"));
    // Without a welcome page the browser is cleared and the list choice still stands, so
    // confirming still works.
    if (QFileInfo::exists(page)) {
        welcomePage_->setSource(QUrl::fromLocalFile(page));
    } else {
        qCWarning(lcLang).noquote() << QStringLiteral("No welcome page %1").arg(page);
        welcomePage_->clear();
    }
}

bool LanguageWindow::startPlayer(QString* error) const {
    // Example: "player" passes; "sub/player" fails because its file name is "player"; "a\b" fails
    // on the backslash; an empty third line fails at once.
    const QString name = updateIni_.value(2).trimmed();
    // The program is started by its name from the program folder, never through a shell, so
    // the line may only name a file there.
    if (name.isEmpty() || QFileInfo(name).fileName() != name || name == QLatin1String("..") ||
        name.contains(u'\\')) {
        *error =
            QStringLiteral("update.ini names no program to start (third line: \"%1\")").arg(name);
        return false;
    }
    const QString program = ProgramFolder::file(name);
    // Started detached with no arguments, in the program folder as its working directory.
    if (!QProcess::startDetached(program, {}, ProgramFolder::path())) {
        *error = QStringLiteral("%1 could not be started").arg(program);
        return false;
    }
    return true;
}

void LanguageWindow::confirmChoice() {
    // Nothing has been chosen yet, so there is nothing to save.
    if (langPar_.isEmpty() || langPar_.first().isEmpty())
        return;
    QString error;
    // The encoding read at load time is passed back, so saving does not change the file's
    // encoding.
    if (!writeTextFile(langParPath(), langPar_, langParEncoding_, &error)) {
        qCWarning(lcLang).noquote() << QStringLiteral("lang.par not written: %1").arg(error);
        notice_(QStringLiteral("The language could not be saved (%1).").arg(error));
        return;
    }
    // Set before the start is attempted, so the close() below is accepted even when the player
    // fails to start.
    confirmed_ = true;
    if (!startPlayer(&error)) {
        // The choice is saved; the player simply has to be started by hand this time.
        qCWarning(lcLang).noquote() << error;
        notice_(QStringLiteral("The language is saved, but the player could not be started: %1.")
                    .arg(error));
    }
    // Emitted on a failed start too; in language mode this queues the quit of the event loop.
    Q_EMIT languageConfirmed();
    close();
}

void LanguageWindow::closeEvent(QCloseEvent* event) {
    if (confirmed_)
        event->accept();
    else
        event->ignore();
}

} // namespace korvex
