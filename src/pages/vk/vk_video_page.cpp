/*
 * Builds the video grid into the "video" page of the VK notebook and keeps it in step with
 * VkVideo. videosChanged triggers showVideos, which rebuilds the items with blank pictures and
 * starts one picture fetch per video. Commands from the grid's double click and context menu, the
 * paging buttons, the search box and the two side-page entries go to the model or to the hooks.
 * generation_ ties each fetch reply to the list it was started for. When the page is missing
 * nothing is built, grid_ stays null, and the grid users return early.
 */
#include "pages/vk/vk_video_page.h"

#include "online/http_fetch.h"
#include "pages/vk/vk_page_parts.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QStackedWidget>

namespace korvex {

using namespace vk_page;

namespace {
// Numbers handed to itext for the texts of the entries, menu items, tooltips and the empty-list
// notice.
constexpr int kMyVideos = 209;
constexpr int kAdd = 210;
constexpr int kVkVideo = 211;
constexpr int kDelete = 212;
constexpr int kDeleteQuestion = 213;
constexpr int kNextPage = 705;
constexpr int kPreviousPage = 706;
constexpr int kNoVideos = 707;
// The size of every grid picture: icon size, blank placeholder and scaled downloads all use it.
const QSize kPicture(192, 108);
} // namespace

VkVideoPage::VkVideoPage(VkVideoFrame frame, VkVideo* model, Navigator& navigator,
                         VkVideoHooks hooks, QObject* parent)
    : QObject(parent), frame_(frame), model_(model), navigator_(navigator),
      hooks_(std::move(hooks)) {
    // Without a "video" page the widgets stay null; showVideos and selected() check grid_ before
    // use.
    if (QWidget* page = notebookPage(frame_.showVk, QStringLiteral("video")))
        build(page);
    connect(model_, &VkVideo::videosChanged, this, &VkVideoPage::showVideos);
    connect(model_, &VkVideo::statusMessage, this, [this](const QString& text) {
        if (hooks_.status)
            hooks_.status(text);
    });
    // The search box and button serve other views too, so they search videos only while the video
    // view is the one on screen at the moment of the press.
    const auto boxSearch = [this] {
        if (videoViewShown())
            searchFromBox();
    };
    if (frame_.search)
        connect(frame_.search, &QLineEdit::returnPressed, this, boxSearch);
    if (frame_.searchButton)
        connect(frame_.searchButton, &QAbstractButton::clicked, this, boxSearch);

    if (frame_.vkSidePage) {
        if (auto* col = qobject_cast<QVBoxLayout*>(frame_.vkSidePage->layout())) {
            // After the music entries, before the switches and settings.
            int at = 0;
            // Counts the tool buttons at the head of the column; the first item that is not a tool
            // button stops the count. With three entry buttons followed by a switch, at is 3, so
            // the video entry goes to 3 and "my videos" to 4.
            while (at < col->count() && qobject_cast<QToolButton*>(col->itemAt(at)->widget()))
                ++at;
            QToolButton* videoEntry = entryButton(frame_.vkSidePage, "N29");
            QToolButton* mine = entryButton(frame_.vkSidePage, "N36");
            videoEntry->setText(itext(kVkVideo));
            mine->setText(itext(kMyVideos));
            col->insertWidget(at, videoEntry);
            col->insertWidget(at + 1, mine);
            connect(videoEntry, &QToolButton::clicked, this, &VkVideoPage::openVideoView);
            connect(mine, &QToolButton::clicked, this, &VkVideoPage::myVideos);
        }
    }
}

// Lays out a caption bar with the paging buttons, then the grid and the empty notice, both with
// stretch 1. showVideos keeps only one of the two visible; the grid starts hidden, so the notice
// shows until the first list arrives.
void VkVideoPage::build(QWidget* page) {
    QVBoxLayout* col = columnOf(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 8, 6);
    caption_ = plainLabel(bar, "VkVideoCaption");
    caption_->setText(itext(kVkVideo));
    previous_ = named(new QToolButton(bar), "SpeedButton61");
    next_ = named(new QToolButton(bar), "SpeedButton60");
    previous_->setText(QStringLiteral("\u2039"));
    next_->setText(QStringLiteral("\u203A"));
    previous_->setToolTip(itext(kPreviousPage));
    next_->setToolTip(itext(kNextPage));
    // The paging buttons start hidden; showVideos shows them only as the model's previousShown and
    // nextShown say.
    for (QToolButton* b : {previous_, next_}) {
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(32, 32);
        b->hide();
    }
    row->addWidget(caption_, 1);
    row->addWidget(previous_);
    row->addWidget(next_);
    col->addWidget(bar);

    grid_ = named(new QListWidget(page), "ImageEnMView6");
    grid_->setViewMode(QListView::IconMode);
    grid_->setIconSize(kPicture);
    // Each cell leaves room beside and under the picture for the wrapped title: 216 by 156 for a
    // 192 by 108 picture.
    grid_->setGridSize(QSize(kPicture.width() + 24, kPicture.height() + 48));
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    grid_->setWordWrap(true);
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    col->addWidget(grid_, 1);
    empty_ = plainLabel(page, "VkVideoEmpty");
    empty_->setText(itext(kNoVideos));
    empty_->setProperty("muted", true);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    col->addWidget(empty_, 1);
    grid_->hide();

    menu_ = named(new QMenu(grid_), "MenuVKVIDEOlist");
    QAction* add = menu_->addAction(itext(kAdd));
    add->setObjectName(QStringLiteral("d20"));
    QAction* remove = menu_->addAction(itext(kDelete));
    remove->setObjectName(QStringLiteral("N47"));
    connect(add, &QAction::triggered, this, &VkVideoPage::addSelected);
    connect(remove, &QAction::triggered, this, &VkVideoPage::deleteSelected);
    // The menu opens only while an item is selected; both actions then work on selected().
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (selected() >= 0)
            menu_->popup(grid_->viewport()->mapToGlobal(at));
    });
    connect(grid_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { play(grid_->row(item)); });
    connect(next_, &QToolButton::clicked, model_, &VkVideo::nextPage);
    connect(previous_, &QToolButton::clicked, model_, &VkVideo::previousPage);
    navigator_.closeSideOnClick(grid_->viewport());
}

// True only when all three notebooks show the video path: main "lib", library "vk" and showVk
// "video".
bool VkVideoPage::videoViewShown() const {
    return activeNotebookPage(frame_.main) == u"lib" &&
           activeNotebookPage(frame_.library) == u"vk" &&
           activeNotebookPage(frame_.showVk) == u"video";
}

// The VK page hook runs first; then the notebooks are switched from the outermost to the
// innermost.
void VkVideoPage::openVideoView() {
    if (hooks_.openVkPage)
        hooks_.openVkPage();
    navigator_.closeSidePanel();
    selectNotebookPage(frame_.main, QStringLiteral("lib"));
    selectNotebookPage(frame_.library, QStringLiteral("vk"));
    selectNotebookPage(frame_.showVk, QStringLiteral("video"));
    navigator_.setHeaderTitle(itext(kVkVideo));
}

// From the hub this only switches pages. Elsewhere it makes sure the view is shown and asks the
// model for the own list, which arrives later through videosChanged.
void VkVideoPage::myVideos() {
    navigator_.closeSidePanel();
    if (activeNotebookPage(frame_.main) == u"hub") {
        // From the hub this is the way back to the video view; nothing is loaded.
        selectNotebookPage(frame_.main, QStringLiteral("lib"));
        return;
    }
    if (!videoViewShown())
        openVideoView();
    model_->myVideos();
}

void VkVideoPage::searchFromBox() {
    if (frame_.search)
        model_->search(frame_.search->text());
}

// Selection is single, so the first selected item is the only one; -1 means no grid or no
// selection.
int VkVideoPage::selected() const {
    if (!grid_)
        return -1;
    const QList<QListWidgetItem*> items = grid_->selectedItems();
    return items.isEmpty() ? -1 : grid_->row(items.first());
}

// An index out of range, a video without a valid play address, or an unset play hook does nothing.
void VkVideoPage::play(int index) {
    const QList<VkVideoItem>& videos = model_->videos();
    if (index < 0 || index >= videos.size() || !videos.at(index).play.isValid() || !hooks_.play)
        return;
    const VkVideoItem& v = videos.at(index);
    hooks_.play(v.play, v.title, v.description);
}

void VkVideoPage::addSelected() {
    model_->add(selected());
}

void VkVideoPage::deleteSelected() {
    const int index = selected();
    if (index < 0)
        return;
    // The same text serves as caption and question. With no confirm hook, a question box decides,
    // and its default is No.
    const QString question = itext(kDeleteQuestion);
    const bool yes = hooks_.confirm
                         ? hooks_.confirm(question, question)
                         : QMessageBox::question(grid_->window(), question, question,
                                                 QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::No) == QMessageBox::Yes;
    if (yes)
        model_->remove(index);
}

void VkVideoPage::showVideos() {
    if (!grid_)
        return;
    // Raising the generation before clearing makes replies to fetches for the previous list drop
    // out, because their indexes name rows of that list.
    ++generation_;
    grid_->clear();
    const QList<VkVideoItem>& videos = model_->videos();
    // A transparent placeholder gives every item a kPicture-sized icon, so the layout stays put as
    // pictures arrive.
    QPixmap blank(kPicture);
    blank.fill(Qt::transparent);
    for (int i = 0; i < videos.size(); ++i) {
        auto* item = new QListWidgetItem(QIcon(blank), videos.at(i).title, grid_);
        item->setToolTip(videos.at(i).title);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // i is both the video index and the item's row, since items are appended in order.
        loadPicture(i, videos.at(i).picture);
    }
    const bool any = !videos.isEmpty();
    grid_->setVisible(any);
    empty_->setVisible(!any);
    caption_->setText(model_->list() == VkVideoList::Search
                          ? itext(Text::SearchResults) + QStringLiteral(": ") + model_->searchWords()
                          : itext(kMyVideos));
    previous_->setVisible(model_->previousShown());
    next_->setVisible(model_->nextShown());
}

// An invalid address leaves the blank placeholder. The fetch is capped at kMaxPictureBytes; a
// failed reply, undecodable data or a row that no longer exists also keeps the blank.
void VkVideoPage::loadPicture(int index, const QUrl& address) {
    if (!address.isValid())
        return;
    FetchOptions options;
    options.maxBytes = kMaxPictureBytes;
    const quint64 generation = generation_;
    fetchUrl(address, options, this, [this, index, generation](const HttpResult& r) {
        if (generation != generation_ || !r.ok)
            return;
        QPixmap picture;
        if (!picture.loadFromData(r.body))
            return;
        if (QListWidgetItem* item = grid_->item(index))
            item->setIcon(QIcon(picture.scaled(kPicture, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation)));
    });
}

} // namespace korvex
