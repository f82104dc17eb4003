/*
 * Builds and runs the VK music pages of the main window and connects the VK audio model, the
 * sign-in session and the downloads to the window, the navigator and the player. The constructor
 * creates the secret store, session, request layer, audio model, downloads and the three table
 * models, builds the pages, then wires signals and shows the first view. Signals from the audio
 * model, session and downloads come back as view refreshes (showView, showTracks, showFriends,
 * showAlbums) and status lines. Playing or queueing a row records it in context_, so the player
 * core can later turn a playing address back into a VK track id and owner. Commands act on the
 * selected rows of one of three tables, which rowsOf maps to the model list behind that table.
 */
#include "pages/vk/vk_pages.h"

#include "core/lang/interface_texts.h"
#include "core/platform/secret_store.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "online/network_access.h"
#include "online/vk/vk_api.h"
#include "online/vk/vk_session.h"
#include "pages/vk/vk_download.h"
#include "pages/vk/vk_page_parts.h"
#include "pages/vk/vk_track_model.h"
#include "playback/player_core.h"
#include "playlists/now_playing.h"
#include "playlists/playlist_services.h"
#include "ui/apply_texts.h"
#include "ui/named_widget.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"
#include "ui/plain_text.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvex {

using namespace vk_page;

VkPages::VkPages(QWidget* window, VkFrame frame, VkHooks hooks, Navigator& navigator,
                 ProgramSettings& settings, VkPlayer player, VkConfig config)
    : QObject(window), window_(window), frame_(std::move(frame)), hooks_(std::move(hooks)),
      navigator_(navigator), settings_(settings), player_(player), config_(std::move(config)) {
    setObjectName(QStringLiteral("VkPages"));
    // A store passed in through hooks_ is used as given; otherwise a keyring store parented to
    // this object is created.
    secrets_ =
        hooks_.secrets ? hooks_.secrets : new SecretStore(SecretStore::Backend::Keyring, this);
    // Order matters here: the session needs the secret store, the request layer needs the session,
    // and the audio model needs both.
    session_ = new VkSession(config_, secrets_, this);
    api_ = new VkApi(config_, session_, this);
    audio_ = new VkAudio(api_, session_, this);
    downloads_ = new VkDownloads(hooks_.playlists, this);
    // Each model reads its rows through a lambda on every access rather than holding a copy, so a
    // reset after the audio model changes is enough to show the new rows.
    model_ =
        new VkTrackModel([this]() -> const QList<VkTrackRow>& { return audio_->tracks(); }, this);
    topModel_ = new VkTrackModel(
        [this]() -> const QList<VkTrackRow>& { return audio_->topTracks(); }, this);
    chartModel_ = new VkTrackModel(
        [this]() -> const QList<VkTrackRow>& { return audio_->chartTracks(); }, this);

    if (settings_.hasVkPar)
        audio_->setPageSize(settings_.vkPar.intValue(0, 98));

    // showView and wire use the music-view widgets without null checks, so the page is always
    // built, on a hidden widget when the window has no "music" tab.
    if (QWidget* p = notebookPage(frame_.showVk, QStringLiteral("music")))
        buildMusicPage(p);
    else {
        // A window without the page: the list still lives, out of sight.
        auto* hidden = new QWidget(window_);
        hidden->hide();
        buildMusicPage(hidden);
    }
    if (QWidget* p = notebookPage(frame_.side, QStringLiteral("VK")))
        buildSidePage(p);
    buildFriendsAndAlbums();
    buildTopLists();
    buildMenu();
    applyInterfaceTexts(window_);
    applyTexts();
    wire();
    // Sets the first visibility of the header, list, paging and sign-in button from the current
    // setup and session state.
    showView();
}

VkPages::~VkPages() = default;

void VkPages::wire() {
    connect(audio_, &VkAudio::tracksChanged, this, &VkPages::showTracks);
    connect(audio_, &VkAudio::viewChanged, this, &VkPages::showView);
    connect(audio_, &VkAudio::friendsChanged, this, &VkPages::showFriends);
    connect(audio_, &VkAudio::albumsChanged, this, &VkPages::showAlbums);
    // The back button of the top list follows the audio model after each top-list reload, and only
    // if that button was built.
    connect(audio_, &VkAudio::topTracksChanged, this, [this] {
        topModel_->reset();
        if (topPrevious_)
            topPrevious_->setVisible(audio_->topPreviousShown());
    });
    connect(audio_, &VkAudio::chartTracksChanged, chartModel_, &VkTrackModel::reset);
    // A count change only redraws the header, so the track-count line shows model_->rowCount().
    connect(audio_, &VkAudio::countChanged, this, [this](int) { showView(); });
    // The user name is set before showView, because showView shows it as the owner when the audio
    // model gives no owner name.
    connect(audio_, &VkAudio::profileChanged, this,
            [this](const QString& name, const QString& photo) {
                userName_->setText(name);
                showProfilePicture(profilePicture_, photo);
                showView();
            });
    connect(audio_, &VkAudio::lyricsReady, this, &VkPages::showLyricsText);
    connect(audio_, &VkAudio::statusMessage, this, &VkPages::status);
    connect(next_, &QToolButton::clicked, audio_, &VkAudio::nextPage);
    connect(previous_, &QToolButton::clicked, audio_, &VkAudio::previousPage);

    connect(session_, &VkSession::signedIn, this, &VkPages::signedIn);
    // An empty reason is ignored, so a failure with no message leaves the status line alone.
    connect(session_, &VkSession::signInFailed, this, [this](const QString& reason) {
        if (!reason.isEmpty())
            status(QStringLiteral("VK: ") + reason);
    });
    connect(session_, &VkSession::noKeyring, this, &VkPages::status);
    connect(session_, &VkSession::signedOut, this, [this] {
        if (signIn_)
            signIn_->show();
    });

    connect(downloads_, &VkDownloads::progress, this,
            [this](int index, int total, qint64 received, qint64 size) {
                progress_->show();
                cancelDownload_->show();
                // Progress is counted in KiB to stay within int. For example, 2,048,000 of
                // 4,096,000 bytes gives range 0..4000 and value 2000. An unknown size (0 or less)
                // gives range 0..0, which QProgressBar shows as a busy bar.
                progress_->setRange(0, size > 0 ? static_cast<int>(size / 1024) : 0);
                progress_->setValue(static_cast<int>(received / 1024));
                const QString text = itext(Text::Downloading) + u' ' + QString::number(index + 1) +
                                     u'/' + QString::number(total) + QStringLiteral(": ") +
                                     bytesText(received);
                progress_->setFormat(text);
                status(text);
            });
    connect(downloads_, &VkDownloads::trackFailed, this,
            [this](const QString& name, const QString& error) {
                const QString text = name + QStringLiteral(" (") + error + u')';
                // Failures build up across one run and are reported together when the run
                // finishes.
                downloadFailures_.append(text);
                status(itext(Text::DownloadFailed) + text);
            });
    connect(downloads_, &VkDownloads::finished, this, [this](int saved, int, bool) {
        progress_->hide();
        cancelDownload_->hide();
        progress_->reset();
        // The failures stay named in the closing line.
        QString text = itext(Text::DownloadsDone) + QString::number(saved);
        if (!downloadFailures_.isEmpty())
            text += QStringLiteral("; ") + itext(Text::DownloadFailed) +
                    downloadFailures_.join(QStringLiteral(", "));
        // Clearing here keeps one run's failures out of the next run's closing line.
        downloadFailures_.clear();
        status(text);
    });
    connect(cancelDownload_, &QToolButton::clicked, downloads_, &VkDownloads::cancel);

    if (frame_.entry)
        connect(frame_.entry, &QAbstractButton::clicked, this, &VkPages::openPage);
    // The main search box searches VK while the VK music view is shown.
    const auto boxSearch = [this] {
        if (musicViewShown())
            searchFromBox();
    };
    if (frame_.search)
        connect(frame_.search, &QLineEdit::returnPressed, this, boxSearch);
    if (frame_.searchButton)
        connect(frame_.searchButton, &QAbstractButton::clicked, this, boxSearch);

    if (PlayerCore* core = player_.core) {
        // The core asks for this when it needs VK identity for an address. Only addresses recorded
        // in context_ by playRow or queueSelected resolve; any other address gives nullopt.
        core->vkTrack = [this](const QString& address) -> std::optional<VkTrack> {
            const std::optional<VkTrackRow> r = context_.find(address);
            if (!r)
                return std::nullopt;
            return VkTrack{r->title, r->artist, r->trackId, r->ownerId};
        };
        connect(core, &PlayerCore::itemStarted, this, &VkPages::itemStarted);
    }
}

// The sign-out label acts as a button: a left-button release on it signs out and the event is
// consumed.
bool VkPages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == signOut_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        signOut();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- the page ------------------------------------------------------------------------

bool VkPages::musicViewShown() const {
    return activeNotebookPage(frame_.library) == u"vk" &&
           activeNotebookPage(frame_.showVk) == u"music";
}

// Opens the side panel on the given page with a back-to-menu header and slides it in.
void VkPages::openSide(const QString& page) {
    navigator_.openSidePanel();
    selectNotebookPage(frame_.side, page);
    navigator_.setSideHeader(itext(Text::Back) + u' ' + itext(Text::Menu));
    navigator_.slideIn();
}

// Makes the VK music view the visible page and loads the user's own audio when that is needed.
void VkPages::openPage() {
    if (frame_.playerBar)
        frame_.playerBar->show();
    navigator_.resetBack();
    navigator_.closeSidePanel();
    selectNotebookPage(frame_.side, QStringLiteral("VK"));
    navigator_.setSideHeader(itext(Text::Back) + u' ' + itext(Text::Menu));
    if (frame_.header) {
        frame_.header->show();
        frame_.header->setFixedHeight(51);
    }
    selectNotebookPage(frame_.main, QStringLiteral("lib"));
    // Read before the VK notebook is switched to "music", so it shows whether the user is coming
    // back from the video view.
    const bool videoShown = activeNotebookPage(frame_.showVk) == u"video";
    selectNotebookPage(frame_.library, QStringLiteral("vk"));
    selectNotebookPage(frame_.showVk, QStringLiteral("music"));
    showView();
    // Without setup the page stays on the not-set-up notice; without a session, sign-in starts,
    // and the list loads later from signedIn.
    if (!config_.isSetUp())
        return;
    if (!session_->isSignedIn()) {
        signIn();
        return;
    }
    // Reloads the user's own audio when coming back from video, when the session has deferred a
    // list, or when nothing has been shown yet; otherwise the current list stays.
    if (videoShown || session_->deferredList() || audio_->view() == VkView::None)
        audio_->myAudio();
}

void VkPages::signIn() {
    if (!config_.isSetUp()) {
        showView();
        return;
    }
    // Already signed in: runs the signed-in steps directly so the profile and list still refresh.
    if (session_->isSignedIn()) {
        signedIn();
        return;
    }
    session_->signIn();
}

void VkPages::signOut() {
    session_->signOut();
    userName_->clear();
    profilePicture_->clear();
    showView();
}

// Runs when the session signs in. It hides the sign-in button, asks for the profile, and loads the
// user's audio only if the music view is visible and the session has not deferred the list.
void VkPages::signedIn() {
    if (signIn_)
        signIn_->hide();
    audio_->profile();
    if (musicViewShown() && !session_->deferredList())
        audio_->myAudio();
}

// The folder edit on the side page wins over the stored setting slot 1. An empty result means no
// folder has been chosen.
QString VkPages::downloadFolder() const {
    if (folder_ && !folder_->text().isEmpty())
        return folder_->text();
    const QString stored = settings_.hasVkPar ? settings_.vkPar.value(1).trimmed() : QString();
    // "\" is the shipped "none chosen yet".
    return stored == u"\\" ? QString() : stored;
}

// The header, paging buttons and captions follow the model's view state.
void VkPages::showView() {
    const bool setUp = config_.isSetUp();
    // When VK is not set up, only the notice shows, and the header row and the list are hidden.
    notSetUp_->setVisible(!setUp);
    // The header row (owner, count, paging, search) means nothing without VK.
    profilePicture_->parentWidget()->setVisible(setUp);
    list_->setVisible(setUp);
    QString caption;
    switch (audio_->view()) {
    case VkView::MyAudio:
        caption = itext(Text::MyAudio);
        break;
    case VkView::Popular:
        caption = itext(Text::Popular);
        break;
    case VkView::Recommendations:
        caption = itext(Text::Recommendations);
        break;
    case VkView::Friends:
        caption = itext(Text::Friends);
        break;
    case VkView::Album:
        caption = itext(Text::Albums);
        break;
    case VkView::Search:
        caption = itext(Text::SearchResults);
        break;
    case VkView::None:
        caption = itext(Text::Vk);
        break;
    }
    // The window header gets the VK caption only while the library shows the "vk" page, so another
    // page's title is not overwritten.
    if (activeNotebookPage(frame_.library) == u"vk")
        navigator_.setHeaderTitle(caption);
    ownerName_->setText(audio_->ownerName().trimmed().isEmpty() ? userName_->text()
                                                                : audio_->ownerName());
    next_->setVisible(audio_->nextShown());
    previous_->setVisible(audio_->previousShown());
    // The "shownUrl" property remembers which friend photo the label holds. The same URL is not
    // fetched again, and an empty photo clears it so the next photo is fetched.
    const QString photo = audio_->friendPhoto();
    if (photo.isEmpty()) {
        friendPicture_->hide();
        friendPicture_->setProperty("shownUrl", QString());
    } else if (friendPicture_->property("shownUrl").toString() != photo) {
        friendPicture_->setProperty("shownUrl", photo);
        friendPicture_->show();
        showProfilePicture(friendPicture_, photo);
    }
    const bool search = audio_->view() == VkView::Search;
    // The count line is hidden for search results and when no view is loaded.
    countLine_->setVisible(!search && audio_->view() != VkView::None);
    countLine_->setText(itext(Text::TracksCount) + u' ' + QString::number(model_->rowCount()));
    if (signIn_)
        signIn_->setVisible(setUp && !session_->isSignedIn());
}

void VkPages::showTracks() {
    model_->reset();
    showView();
}

void VkPages::showFriends() {
    if (!friends_)
        return;
    friends_->clear();
    for (const VkFriend& f : audio_->friendList())
        friends_->addItem(f.name());
}

void VkPages::showAlbums() {
    // The albums list and the album chooser are filled from the same album list. A missing widget
    // is skipped.
    for (QListWidget* w : {albums_, albumChooser_}) {
        if (!w)
            continue;
        w->clear();
        for (const VkAlbum& a : audio_->albumList())
            w->addItem(a.title);
    }
    if (albums_ && audio_->selectedAlbum() >= 0)
        albums_->setCurrentRow(audio_->selectedAlbum());
}

// Fetches a picture into a label asynchronously; a URL that is not a web address clears the label
// at once.
void VkPages::showProfilePicture(QLabel* target, const QString& url) {
    const QUrl address(url);
    if (!isWebUrl(address)) {
        target->clear();
        return;
    }
    QNetworkReply* reply = networkAccess().get(webRequest(address, 20000));
    QPointer<QLabel> guard(target);
    // The download is aborted as soon as it passes kMaxPictureBytes, so an oversized picture ends
    // with an error and is never shown.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxPictureBytes)
            reply->abort();
    });
    // The QPointer guard skips a label that was deleted while the request ran. The reply is always
    // freed through deleteLater.
    connect(reply, &QNetworkReply::finished, this, [reply, guard, url] {
        reply->deleteLater();
        if (!guard || reply->error() != QNetworkReply::NoError)
            return;
        // A newer picture asked for meanwhile wins.
        if (guard->objectName() == u"ImageEnView5" && guard->property("shownUrl").toString() != url)
            return;
        QPixmap pm;
        if (pm.loadFromData(reply->readAll()))
            guard->setPixmap(pm);
    });
}

void VkPages::showLyricsText(const QString& caption, const QString& text) {
    lyricsTitle_->setText(caption);
    lyrics_->setPlainText(text);
    lyricsPanel_->show();
}

// The status hook wins; without it the player core's notice is used; with neither, the text is
// dropped.
void VkPages::status(const QString& text) const {
    if (hooks_.status)
        hooks_.status(text);
    else if (player_.core)
        player_.core->showNotice(text);
}

bool VkPages::confirm(const QString& caption, const QString& question) const {
    if (hooks_.confirm)
        return hooks_.confirm(caption, question);
    // Only a Yes answer confirms; No or closing the box counts as a refusal.
    return plainMessage(window_, QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

// ---- list commands -------------------------------------------------------------------

const QList<VkTrackRow>* VkPages::rowsOf(QTableView* view) const {
    // Each of the three tables maps to the audio-model list it shows. Any other view, or null,
    // gives nullptr, and the commands then do nothing.
    if (view && view == list_)
        return &audio_->tracks();
    if (view && view == topList_)
        return &audio_->topTracks();
    if (view && view == chartList_)
        return &audio_->chartTracks();
    return nullptr;
}

QList<int> VkPages::selectedRows(QTableView* view) const {
    QList<int> rows;
    if (!view || !view->selectionModel())
        return rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows())
        rows.append(i.row());
    // Selection order depends on how the user clicked, so rows are sorted; callers that use
    // first() get the top-most selected row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void VkPages::searchFromBox() {
    if (frame_.search)
        search(frame_.search->text());
}

void VkPages::search(const QString& words) {
    audio_->search(words);
}

void VkPages::playRow(QTableView* view, int row) {
    const QList<VkTrackRow>* rows = rowsOf(view);
    // A row outside the list, an unknown view, or no now-playing list makes the double click do
    // nothing.
    if (!rows || row < 0 || row >= rows->size() || !player_.nowPlaying)
        return;
    // All rows of the list are recorded, not only the clicked one, so later tracks of the same
    // list still resolve as VK tracks.
    context_.replace(*rows);
    QList<PlaylistRow> list;
    list.reserve(rows->size());
    // Each row keeps title, artist, duration text and URL; the three empty fields are left blank.
    for (const VkTrackRow& r : *rows)
        list.append({r.title, r.artist, {}, {}, {}, r.durationText(), r.url});
    // The list and row are captured by value, so the start runs with this snapshot whenever the
    // core calls it.
    const auto start = [this, list, row] { player_.nowPlaying->replaceAndPlay(list, row); };
    if (player_.core) {
        OpenContext c;
        c.station = false;
        c.vkTrack = true;
        // With a core, playback starts through it with a context marking a VK track rather than a
        // station; without one the list is started directly.
        player_.core->openThroughList(c, start);
    } else {
        start();
    }
}

void VkPages::queueSelected(QTableView* view) {
    const QList<VkTrackRow>* rows = rowsOf(view);
    if (!rows || !player_.nowPlaying)
        return;
    QList<PlaylistRow> list;
    for (int i : selectedRows(view)) {
        const VkTrackRow& r = rows->at(i);
        list.append({r.title, r.artist, {}, {}, {}, r.durationText(), r.url});
        // Queued rows are appended to the context rather than replacing it, so rows recorded
        // earlier still resolve.
        context_.append(r);
    }
    if (list.isEmpty())
        return;
    player_.nowPlaying->queueNext(list);
    if (player_.core) {
        OpenContext c;
        c.station = false;
        c.vkTrack = true;
        // Only the context is set here; nothing starts playing.
        player_.core->setContext(c);
    }
}

void VkPages::addSelected(QTableView* view) {
    const QList<VkTrackRow>* rows = rowsOf(view);
    if (!rows)
        return;
    QList<VkTrackRow> chosen;
    for (int i : selectedRows(view))
        chosen.append(rows->at(i));
    audio_->add(chosen);
}

void VkPages::deleteSelected() {
    const QList<int> rows = selectedRows(list_);
    if (rows.isEmpty())
        return;
    // The same text serves as caption and question.
    const QString question = itext(Text::DeleteQuestion);
    if (!confirm(question, question))
        return;
    audio_->remove(rows);
}

void VkPages::chooseAlbumForSelected() {
    // Clearing the chooser means moveSelectedToAlbum does nothing until the user picks an album.
    if (albumChooser_)
        albumChooser_->setCurrentRow(-1);
    openSide(QStringLiteral("addalvk"));
}

void VkPages::moveSelectedToAlbum() {
    const int album = albumChooser_ ? albumChooser_->currentRow() : -1;
    if (album < 0)
        return;
    audio_->moveToAlbum(selectedRows(list_), album);
    // The side panel closes only after an album was chosen and the move was asked for.
    navigator_.closeSidePanel();
}

void VkPages::newAlbum() {
    const QString title =
        hooks_.askText ? hooks_.askText(itext(Text::NewAlbumTitle))
                       : QInputDialog::getText(window_, itext(Text::NewAlbumTitle), QString());
    // The title is trimmed of surrounding spaces before it reaches the audio model.
    audio_->newAlbum(title.trimmed());
}

void VkPages::deleteAlbum() {
    const int index = albums_ ? albums_->currentRow() : -1;
    if (index < 0)
        return;
    // The button's own text is the caption, and the question is that text with "?" added.
    const QString caption = deleteAlbum_->text();
    if (!confirm(caption, caption + u'?'))
        return;
    audio_->deleteAlbum(index);
}

void VkPages::showLyrics() {
    const QList<int> rows = selectedRows(list_);
    if (rows.isEmpty())
        return;
    // The old text is cleared first; the answer arrives through lyricsReady, and showLyricsText
    // then opens the panel.
    lyrics_->clear();
    audio_->lyrics(rows.first());
}

void VkPages::searchArtist() {
    const QList<int> rows = selectedRows(list_);
    if (rows.isEmpty())
        return;
    // The artist of the top-most selected row is also put into the main search box, so the box
    // shows what was searched.
    const QString artist = audio_->tracks().at(rows.first()).artist;
    if (frame_.search)
        frame_.search->setText(artist);
    audio_->search(artist);
}

void VkPages::filterFriends() {
    if (!friends_ || !friendFilter_)
        return;
    // Only the matching friend is selected; the list itself is not filtered, and no match leaves
    // the selection as it was.
    const int found = vkFriendMatching(audio_->friendList(), friendFilter_->text());
    if (found >= 0)
        friends_->setCurrentRow(found);
}

// ---- download ------------------------------------------------------------------------

void VkPages::download() {
    // Nothing is done without a selection or while a download run is going on.
    if (selectedRows(list_).isEmpty() || downloads_->isRunning())
        return;
    if (downloadFolder().isEmpty()) {
        const QString prompt = itext(Text::DownloadFolder);
        const QString chosen = hooks_.chooseFolder
                                   ? hooks_.chooseFolder(prompt, QString())
                                   : QFileDialog::getExistingDirectory(window_, prompt);
        // A chosen folder goes to the side-page edit and to setting slot 1, so downloadFolder
        // finds it later.
        if (!chosen.isEmpty()) {
            if (folder_)
                folder_->setText(chosen);
            if (settings_.hasVkPar)
                settings_.vkPar.setValue(1, chosen);
        }
        // The user is told to choose a folder first even after choosing one; the download then
        // continues only if a folder is now set.
        if (hooks_.inform)
            hooks_.inform(itext(Text::ChooseFolderFirst));
        else
            plainMessage(window_, QMessageBox::Information, itext(Text::Vk), itext(Text::ChooseFolderFirst));
        if (downloadFolder().isEmpty())
            return;
    }
    // Any stored value other than "vk0" skips the notice. Ticking its box stores "vk1", so later
    // downloads start at once.
    if (settings_.parmetr.value(Setting::VkNotice) != u"vk0") {
        runDownload();
        return;
    }
    // The notice: window-modal, the window waits for it without a nested loop.
    auto* notice = named(new QDialog(window_), "Form7");
    // The dialog frees itself when closed, and open() returns at once, so the download starts from
    // the accepted signal and not here.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::WindowModal);
    auto* col = new QVBoxLayout(notice);
    auto* text = plainLabel(notice, "Label342");
    text->setWordWrap(true);
    text->setText(itext(Text::NoticeText));
    auto* again = named(new QCheckBox(itext(Text::NoticeCheck), notice), "CheckBoxVkNotice");
    auto* buttons = new QDialogButtonBox(notice);
    QPushButton* go = buttons->addButton(itext(Text::NoticeDownload), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("VkNoticeDownload"));
    QPushButton* cancel =
        buttons->addButton(itext(Text::NoticeCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("VkNoticeCancel"));
    col->addWidget(text);
    col->addWidget(again);
    col->addWidget(buttons);
    connect(again, &QCheckBox::toggled, this, [this](bool on) {
        settings_.parmetr.setValue(Setting::VkNotice,
                                   on ? QStringLiteral("vk1") : QStringLiteral("vk0"));
    });
    connect(buttons, &QDialogButtonBox::accepted, notice, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, notice, &QDialog::reject);
    connect(notice, &QDialog::accepted, this, &VkPages::runDownload);
    notice->open();
}

// Reads the selection when the download actually starts, which after the notice may differ from
// the selection at the click.
void VkPages::runDownload() {
    QList<VkTrackRow> rows;
    for (int i : selectedRows(list_))
        rows.append(audio_->tracks().at(i));
    // The downloads playlist goes into the playlist store's folder when services are given,
    // otherwise into the program's "PlayLists" folder, as "<translated name>.zpl".
    const QString folder = hooks_.playlists ? hooks_.playlists->store.folder()
                                            : ProgramFolder::file(QStringLiteral("PlayLists"));
    const QString playlist =
        folder + u'/' + itext(Text::DownloadsPlaylist) + QStringLiteral(".zpl");
    downloads_->start(rows, downloadFolder(), playlist);
}

// ---- broadcast -----------------------------------------------------------------------

void VkPages::setBroadcast(bool on) {
    // The setting is stored even when signed out; the broadcast itself is sent only with a
    // session.
    settings_.parmetr.setFlag(Setting::VkBroadcast, on);
    if (session_->isSignedIn())
        audio_->broadcast(on);
}

void VkPages::itemStarted(const QString& item) {
    const std::optional<VkTrackRow> r = context_.find(item);
    // The item counts as VK only when context_ knows it and the core's snapshot marks the current
    // item as VK. The menu entry for adding the playing track follows that.
    const bool vk = r && player_.core && player_.core->snapshot().vkItem;
    addPlaying_->setEnabled(vk);
    if (!vk)
        return;
    audio_->setPlayingTrack(r->trackId, r->ownerId);
    // While the broadcast switch is on, each VK track that starts is broadcast again.
    if (broadcast_ && broadcast_->isChecked() && session_->isSignedIn())
        audio_->broadcast(true);
}

// ---- install -------------------------------------------------------------------------

VkPages* installVkPages(QWidget* window, const VkFrame& frame, VkHooks hooks, Navigator& navigator,
                        ProgramSettings& settings, VkPlayer player, const VkConfig& config) {
    // The pages are parented to the window through QObject, so the window owns and deletes them.
    return new VkPages(window, frame, std::move(hooks), navigator, settings, player, config);
}

} // namespace korvex
