/*
 * Builds a side-panel page that holds the lines handed to start until the user picks a playlist
 * for them, and lets the user create an empty playlist by name. Picking a row calls
 * addLinesToPlaylist on the shared store. On success the waiting lines are dropped, then
 * playlistsChanged and closePanel run. On failure the list is reloaded and a message is shown.
 * Creating a playlist reloads the list and selects the new name but leaves the waiting lines
 * untouched. The three std::function hooks may stay empty, and each is checked before it is
 * called.
 */
#include "pages/library/add_to_playlist.h"

#include "core/lang/interface_texts.h"
#include "playlists/playlist_features.h"
#include "ui/plain_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvex {

AddToPlaylistPage::AddToPlaylistPage(QWidget* page, PlaylistStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);
    caption_ = new QLabel(itext(28), page);
    caption_->setObjectName(QStringLiteral("addinplCaption"));
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);

    playlistList = new QListWidget(page);
    playlistList->setObjectName(QStringLiteral("ListBox35"));
    playlistList->setFrameShape(QFrame::NoFrame);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    nameField_ = new QLineEdit(page);
    nameField_->setObjectName(QStringLiteral("addinplName"));
    nameField_->setPlaceholderText(itext(298));
    ok_ = new QPushButton(QStringLiteral("OK"), page);
    ok_->setObjectName(QStringLiteral("addinplOK"));
    row->addWidget(nameField_, 1);
    row->addWidget(ok_);

    col->addWidget(caption_);
    // Both the list and the name field get stretch 1, so spare height goes to the list and spare
    // width in the row goes to the field.
    col->addWidget(playlistList, 1);
    col->addLayout(row);

    // One click chooses, as the list box always did; Enter on a row does the same.
    connect(playlistList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(item->text()); });
    connect(playlistList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(item->text()); });
    connect(ok_, &QPushButton::clicked, this, [this] { createFromField(); });
    // Enter in the field clicks OK, so both routes end in createFromField.
    connect(nameField_, &QLineEdit::returnPressed, ok_, &QPushButton::click);

    // The window is looked up at each call rather than captured, so the box is parented to
    // whatever top-level window holds the page then.
    showMessage = [page](const QString& text) {
        plainMessage(page->window(), QMessageBox::Information, itext(28), text);
    };
}

void AddToPlaylistPage::start(const QList<PlaylistRow>& lines) {
    // Replaces any lines left from an earlier start, and the field is cleared so a half-typed name
    // does not carry over.
    albumorigen_ = lines;
    nameField_->clear();
    refresh();
}

void AddToPlaylistPage::refresh() {
    playlistList->clear();
    playlistList->addItems(store_.names());
}

bool AddToPlaylistPage::choose(const QString& playlist) {
    // Nothing waiting means no store call and no hooks.
    if (albumorigen_.isEmpty())
        return false;
    const StoreResult r = addLinesToPlaylist(store_, playlist, albumorigen_);
    if (r != StoreResult::Ok) {
        // The playlist may have gone meanwhile: the list shows what is there now.
        refresh();
        if (showMessage)
            showMessage(itext(28) + QStringLiteral(": \"") + playlist + u'"');
        return false;
    }
    // Cleared before the hooks run, so if itemClicked and itemActivated both fire for the same
    // row, the second choose returns false instead of adding the lines twice.
    albumorigen_.clear();
    if (playlistsChanged)
        playlistsChanged();
    if (closePanel)
        closePanel();
    return true;
}

StoreResult AddToPlaylistPage::createFromField() {
    // Trimmed first, so surrounding spaces never reach the store; an EmptyName result is ignored
    // without a message.
    const QString name = nameField_->text().trimmed();
    const StoreResult r = store_.create(name);
    switch (r) {
    case StoreResult::Ok:
        // The field is cleared only on success, so a refused name stays there for editing.
        nameField_->clear();
        refresh();
        // existingName gives the name as the store lists it; when no row matches exactly, the
        // current item stays as it was.
        if (const auto found = playlistList->findItems(store_.existingName(name), Qt::MatchExactly);
            !found.isEmpty())
            playlistList->setCurrentItem(found.first());
        if (playlistsChanged)
            playlistsChanged();
        break;
    case StoreResult::EmptyName:
        break;
    case StoreResult::NameExists:
        if (showMessage)
            showMessage(itext(359));
        break;
    default:
        // A name that cannot be a file name, or a disk that refused the write.
        if (showMessage)
            showMessage(itext(298) + QStringLiteral(": \"") + name + u'"');
        break;
    }
    return r;
}

} // namespace korvex
