#include "library/pages/library_pages.h"

#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "library/pages/group_grid_page.h"
#include "library/pages/library_settings_page.h"
#include "library/pages/named_page.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

namespace korvex {
namespace {

const QString kMain = QStringLiteral("NotebookMAIN");
const QString kLib = QStringLiteral("NotebookLIB");

} // namespace

LibraryPages::LibraryPages(QMainWindow* window, ProgramSettings& settings, LibraryModel* model,
                           LibraryPageHooks hooks)
    : QObject(window), window_(window), settings_(settings), model_(model), hooks_(std::move(hooks)) {
    if (!model_) {
        model_ = new LibraryModel(this);
        model_->setTexts({itext(11), itext(205), itext(206), itext(207)});
        model_->setFileTypes(FileTypeTests(FileTypePatterns::build({})));
        model_->loadFolders();
    }

    if (QWidget* all = namedPage(window, kLib, QStringLiteral("all")))
        songs_ = new SongListPage(all, hooks_.playRows, this);
    if (QWidget* sort = namedPage(window, kLib, QStringLiteral("sort"))) {
        grid_ = new GroupGridPage(sort, this);
        connect(grid_, &GroupGridPage::groupOpened, this, &LibraryPages::openGroup);
    }
    const std::pair<const char*, GroupKind> gridButtons[] = {
        {"d1", GroupKind::Artist}, {"d2", GroupKind::Album}, {"v1", GroupKind::Genre}};
    for (auto [name, kind] : gridButtons)
        if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [this, kind = kind] { openGroupGrid(kind); });
    if (QWidget* parlib = namedPage(window, QStringLiteral("NotebookPAR"), QStringLiteral("parlib"))) {
        settingsPage_ = new LibrarySettingsPage(parlib, settings_, *model_, this);
        settingsPage_->setBeforeScan([this] {
            if (Panel75)
                Panel75->hide();
            if (songs_)
                songs_->showColumns({});
        });
        connect(settingsPage_, &LibrarySettingsPage::foldersChanged, this, [this] {
            if (model_->folders().isEmpty()) {
                if (songs_)
                    songs_->showColumns({});
                showNamedPage(window_, kLib, QStringLiteral("nofile"));
            }
        });
    }

    Panel75 = window->findChild<QWidget*>(QStringLiteral("Panel75"));
    Label88 = window->findChild<QLabel*>(QStringLiteral("Label88"));
    Button37 = window->findChild<QAbstractButton*>(QStringLiteral("Button37"));
    if (Button37)
        connect(Button37, &QAbstractButton::clicked, this, &LibraryPages::noticeButtonClicked);
    Label197 = window->findChild<QLabel*>(QStringLiteral("Label197"));
    if (Label197) {
        Label197->setCursor(Qt::PointingHandCursor);
        Label197->installEventFilter(this);
    }
    connect(model_, &LibraryModel::noticeChanged, this,
            [this](LibraryNotice n) { showNotice(static_cast<int>(n)); });

    d4 = window->findChild<QAbstractButton*>(QStringLiteral("d4"));
    if (d4)
        connect(d4, &QAbstractButton::clicked, this, &LibraryPages::openAllSongs);
    Edit13 = window->findChild<QLineEdit*>(QStringLiteral("Edit13"));
    if (auto* go = window->findChild<QAbstractButton*>(QStringLiteral("SpeedButton24")); go && Edit13)
        connect(go, &QAbstractButton::clicked, this, [this] { search(Edit13->text()); });

    connect(model_, &LibraryModel::libraryBuilt, this, &LibraryPages::openAllSongs);
    connect(model_, &LibraryModel::folderPageBuilt, this, [this] {
        if (!songs_)
            return;
        showNamedPage(window_, kMain, QStringLiteral("lib"));
        showNamedPage(window_, kLib, QStringLiteral("all"));
        songs_->showColumns(buildAllSongsColumns(model_->folderPageEntries()));
        setHeaderCaption(itext(104));
    });
}

void LibraryPages::setHeaderCaption(const QString& text) {
    if (auto* caption = window_->findChild<QLabel*>(QStringLiteral("Panel1Caption")))
        caption->setText(text);
}

void LibraryPages::openAllSongs() {
    if (!songs_)
        return;
    showNamedPage(window_, kMain, QStringLiteral("lib"));
    if (model_->folders().isEmpty()) {
        showNamedPage(window_, kLib, QStringLiteral("nofile"));
        songs_->showColumns({});
    } else {
        showNamedPage(window_, kLib, QStringLiteral("all"));
        songs_->openAllSongs(settings_.parmetr.flag(Setting::StripedRows));
    }
    setHeaderCaption(d4 ? d4->text() : itext(17));
}

QString LibraryPages::groupingCaption(GroupKind kind) const {
    const char* button = kind == GroupKind::Artist ? "d1" : kind == GroupKind::Album ? "d2" : "v1";
    if (auto* b = window_->findChild<QAbstractButton*>(QString::fromLatin1(button)); b && !b->text().isEmpty())
        return b->text();
    return itext(kind == GroupKind::Artist ? 13 : kind == GroupKind::Album ? 14 : 15);
}

void LibraryPages::openGroupGrid(GroupKind kind) {
    if (!grid_)
        return;
    showNamedPage(window_, kMain, QStringLiteral("lib"));
    if (model_->folders().isEmpty()) {
        showNamedPage(window_, kLib, QStringLiteral("nofile"));
        return;
    }
    showNamedPage(window_, kLib, QStringLiteral("sort"));
    grid_->build(loadAllSongsColumns(), kind);
    setHeaderCaption(groupingCaption(kind));
}

void LibraryPages::openGroup(GroupKind kind, const QString& name) {
    if (!songs_)
        return;
    showNamedPage(window_, kMain, QStringLiteral("lib"));
    showNamedPage(window_, kLib, QStringLiteral("all"));
    // A group's list is drawn plain; the stored stripes choice stays the user's.
    songs_->setStriped(false);
    songs_->showColumns(filterGroup(loadAllSongsColumns(), kind, name));
    setHeaderCaption(groupingCaption(kind) + u' ' + name);
}

bool LibraryPages::search(const QString& query) {
    if (shownPageName(window_, kMain) != u"lib")
        return false;
    const QString page = shownPageName(window_, kLib);
    if (page == u"all" && songs_) {
        songs_->search(query);
        return true;
    }
    if (page == u"sort" && grid_) {
        grid_->search(query);
        return true;
    }
    return false;
}

void LibraryPages::showNotice(int notice) {
    if (!Panel75)
        return;
    switch (static_cast<LibraryNotice>(notice)) {
    case LibraryNotice::Hidden:
        Panel75->hide();
        return;
    case LibraryNotice::NewFiles:
    case LibraryNotice::NoFolders:
        if (Label88)
            Label88->setText(model_->noticeText());
        if (Button37)
            Button37->setText(model_->noticeButtonText());
        Panel75->show();
        return;
    }
}

void LibraryPages::noticeButtonClicked() {
    // The frame shows the no-folders notice on its own at start, so the text tells the role
    // when the model has not raised a notice itself.
    const bool newFiles = model_->notice() == LibraryNotice::NewFiles ||
                          (model_->notice() == LibraryNotice::Hidden && Label88 && Label88->text() == itext(205));
    if (newFiles) {
        if (Panel75)
            Panel75->hide();
        model_->AdoptNewFiles();
        return;
    }
    model_->dismissNoFolders();
    if (Panel75)
        Panel75->hide();
    openLibrarySettings();
}

bool LibraryPages::eventFilter(QObject* watched, QEvent* event) {
    // The prompt's link opens the folder settings like the notice button, but the notice
    // stays up until the user has chosen folders.
    if (watched == Label197 && event->type() == QEvent::MouseButtonRelease) {
        showNamedPage(window_, kLib, QStringLiteral("all"));
        openLibrarySettings();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void LibraryPages::openLibrarySettings() {
    showNamedPage(window_, QStringLiteral("NotebookmainMEnu"), QStringLiteral("op"));
    showNamedPage(window_, QStringLiteral("NotebookPAR"), QStringLiteral("parlib"));
    if (hooks_.openSidePanel)
        hooks_.openSidePanel();
}

void LibraryPages::loadColumnLayouts() {
    if (songs_)
        songs_->loadColumnLayout(ProgramFolder::file(QStringLiteral("ListMusicshow.cfg")));
}

bool LibraryPages::saveColumnLayouts() const {
    return !songs_ || songs_->saveColumnLayout(ProgramFolder::file(QStringLiteral("ListMusicshow.cfg")));
}

LibraryPages* installLibraryPages(QMainWindow* window, ProgramSettings& settings, LibraryModel* model,
                                  LibraryPageHooks hooks) {
    return new LibraryPages(window, settings, model, std::move(hooks));
}

} // namespace korvex
