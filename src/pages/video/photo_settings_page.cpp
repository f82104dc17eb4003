// UI thread; thumbnails are decoded on the thread pool and applied here when they are of the
// showing that asked for them.
#include "pages/video/photo_settings_page.h"

#include "core/lang/interface_texts.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"
#include "ui/plain_text.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace korvex {
namespace {

// Side of a thumbnail in pixels: it is the decode target and the icon size, and with 8 pixels of
// spacing it gives the grid cell (68 × 68).
constexpr int kThumb = 60;

// Runs on the thread pool. The reader applies the picture's stored orientation and scales while
// decoding, so 4000 × 3000 becomes 60 × 45. When the size cannot be read first, the picture is
// decoded at full size, and an unreadable file gives a null image.
QImage thumbnail(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(kThumb, kThumb, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

PhotoSettingsPage::PhotoSettingsPage(QStackedWidget* settings, QObject* parent) : QObject(parent) {
    QWidget* page = notebookPage(settings, names::settingsPage::slaid);
    if (!page && settings)
        page = addNotebookPage(settings, names::settingsPage::slaid, new QWidget);
    auto* layout = new QVBoxLayout(page);
    titleLabel_ = new QLabel(itext(139), page);
    titleLabel_->setObjectName(QStringLiteral("Label63"));
    titleLabel_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    auto* add = new QToolButton(page);
    add->setObjectName(QStringLiteral("SpeedButton84"));
    add->setText(itext(309));
    addButton_ = add;
    auto* remove = new QPushButton(itext(310), page);
    remove->setObjectName(QStringLiteral("Button52"));
    removeButton_ = remove;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    thumbnails_ = new QListWidget(page);
    thumbnails_->setObjectName(QStringLiteral("ImageEnMView8"));
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setIconSize(QSize(kThumb, kThumb));
    thumbnails_->setGridSize(QSize(kThumb + 8, kThumb + 8));
    thumbnails_->setResizeMode(QListView::Adjust);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(titleLabel_);
    layout->addLayout(buttons);
    layout->addWidget(thumbnails_, 1);

    choosePictures = [page] {
        return QFileDialog::getOpenFileNames(
            page, QString(), QString(),
            QStringLiteral("All (*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.emf;*.wmf) (*.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.emf *.wmf)"));
    };
    connect(add, &QAbstractButton::clicked, this, &PhotoSettingsPage::addPictures);
    connect(remove, &QAbstractButton::clicked, this, &PhotoSettingsPage::removeSelected);
}

void PhotoSettingsPage::open() {
    if (!photos_.load())
        return;
    showThumbnails();
}

void PhotoSettingsPage::addPictures() {
    // With no chooser set, the list is empty and append adds nothing.
    const QStringList chosen = choosePictures ? choosePictures() : QStringList();
    // Written whether or not anything was chosen, and read back, as the list is shown from
    // the file.
    photos_.append(chosen);
    photos_.save();
    photos_.load();
    showThumbnails();
}

void PhotoSettingsPage::removeSelected() {
    QListWidgetItem* item = thumbnails_->currentItem();
    if (!item)
        return;
    // The path is read before the item is freed. Only the first line holding it leaves the file,
    // so a duplicate line stays and shows again on the next open.
    const QString path = item->data(Qt::UserRole).toString();
    delete item;
    photos_.removePath(path);
    // The view is not rebuilt here, because deleting the item already updated it.
    photos_.save();
}

QStringList PhotoSettingsPage::shownPaths() const {
    QStringList out;
    // Items are inserted at the top, so this is file order reversed: lines a, b, c show as c, b,
    // a.
    for (int i = 0; i < thumbnails_->count(); ++i)
        out.append(thumbnails_->item(i)->data(Qt::UserRole).toString());
    return out;
}

void PhotoSettingsPage::showThumbnails() {
    thumbnails_->clear();
    // Bumping the counter marks every decode still running for an earlier showing as stale, and
    // its result is dropped in the handler below.
    const quint64 generation = ++generation_;
    for (const QString& path : photos_.existing()) {
        auto* item = new QListWidgetItem;
        item->setData(Qt::UserRole, path);
        item->setToolTip(plainTip(path));
        thumbnails_->insertItem(0, item);
        // One watcher per picture, owned by the page and scheduled for deletion when its decode
        // finishes.
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path, generation] {
            watcher->deleteLater();
            if (generation != generation_)
                return;
            const QImage image = watcher->result();
            for (int i = 0; i < thumbnails_->count(); ++i) {
                QListWidgetItem* it = thumbnails_->item(i);
                // The same path can sit on several lines, and each of its items still without an
                // icon gets this image. A null image leaves the icon null.
                if (it->data(Qt::UserRole).toString() == path && it->icon().isNull())
                    it->setIcon(QIcon(QPixmap::fromImage(image)));
            }
        });
        // The future is set after the connection, so the finished signal cannot be missed.
        watcher->setFuture(QtConcurrent::run(thumbnail, path));
    }
}

} // namespace korvex
