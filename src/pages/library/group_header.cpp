/*
 * Builds and lays out the header of one open group and picks its picture. open stores the group,
 * fills the labels and menu, and shows the panel. setWide and setCompact switch between the left
 * column and the top strip, and the top strip can shrink further. Every change ends in place,
 * which sets each child's geometry by hand, elides the name to the label's width and redraws the
 * picture cropped to the picture label. The link command goes through three replaceable function
 * members, so the desktop folder, the executable and the failure message can be swapped.
 */
#include "pages/library/group_header.h"

#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "pages/library/desktop_link.h"
#include "pages/library/group_header_cover.h"
#include "ui/plain_text.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QStandardPaths>
#include <QToolButton>

namespace korvex {
namespace {

constexpr int kWideWidth = 250;
constexpr int kNarrowHeight = 103;
constexpr int kCompactHeight = 41;
constexpr int kButton = 40;

// Returns a null image when the path under the program folder is not a regular file.
QImage readPicture(const QString& relative) {
    const QString path = ProgramFolder::file(relative);
    return QFileInfo(path).isFile() ? QImage(path) : QImage();
}

// Drawn when no picture file is there at all, so the header never shows a hole.
QPixmap notePicture(int side) {
    QPixmap pm(side, side);
    pm.fill(QColor(0x2b, 0x4a, 0x8a));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(std::max(8, side / 2));
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QString(QChar(0x266B)));
    return pm;
}

} // namespace

QImage groupHeaderPicture(GroupKind kind, const QString& name, const QString& firstFile) {
    if (kind == GroupKind::Genre) {
        // A genre comes from tags: it names a picture only when it cannot leave the folder.
        const bool safe = !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.');
        // A genre "Rock" reads zunosys/genart/Rock.bmp. A name such as "../x" is refused, and a
        // missing or unreadable genre file falls back to the shared genre picture.
        QImage genre =
            safe ? readPicture(QStringLiteral("zunosys/genart/") + name + QStringLiteral(".bmp"))
                 : QImage();
        return genre.isNull() ? readPicture(QStringLiteral("zunosys/ruzedo_1927.bmp")) : genre;
    }
    // An artist or album uses the first file's embedded picture, or the shared picture when the
    // file has none that decodes.
    QImage cover = lastEmbeddedPicture(firstFile);
    return cover.isNull() ? readPicture(QStringLiteral("zunosys/musiddc.bmp")) : cover;
}

GroupHeader::GroupHeader(QWidget* parent) : QObject(parent) {
    headerPanel = new QFrame(parent);
    headerPanel->setObjectName(QStringLiteral("W7Panel1"));
    headerPanel->setAutoFillBackground(true);

    pictureLabel = new QLabel(headerPanel);
    pictureLabel->setObjectName(QStringLiteral("ImageEnView12"));
    pictureLabel->setAlignment(Qt::AlignCenter);

    playButton = new QToolButton(headerPanel);
    playButton->setObjectName(QStringLiteral("SpeedButton78"));
    playButton->setText(QString(QChar(0x25B6)));
    playButton->setToolTip(itext(124));
    playButton->setAutoRaise(true);
    playButton->setCursor(Qt::PointingHandCursor);

    nameLabel = new QLabel(headerPanel);
    nameLabel->setObjectName(QStringLiteral("Label3"));
    nameLabel->setTextFormat(Qt::PlainText);
    QFont big = nameLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    nameLabel->setFont(big);

    groupingLabel = new QLabel(headerPanel);
    groupingLabel->setObjectName(QStringLiteral("Label199"));
    groupingLabel->setTextFormat(Qt::PlainText);

    linksMenu = new QMenu(headerPanel);
    linksMenu->setObjectName(QStringLiteral("Menulinks"));
    desktopLinkAction = linksMenu->addAction(itext(341));
    desktopLinkAction->setObjectName(QStringLiteral("C7"));
    albumsOfArtistAction = linksMenu->addAction(itext(233));
    albumsOfArtistAction->setObjectName(QStringLiteral("SpeedButton66"));

    menuButton = new QToolButton(headerPanel);
    menuButton->setObjectName(QStringLiteral("SpeedButton93"));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    menuButton->setMenu(linksMenu);
    menuButton->setCursor(Qt::PointingHandCursor);
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    connect(playButton, &QToolButton::clicked, this, &GroupHeader::playRequested);
    connect(desktopLinkAction, &QAction::triggered, this, [this] { createDesktopLink(); });
    connect(albumsOfArtistAction, &QAction::triggered, this, [this] {
        // The action is hidden for other kinds, but the check also covers a trigger after the
        // header was closed or reopened on another kind.
        if (open_ && kind_ == GroupKind::Artist)
            Q_EMIT albumsOfArtistRequested(name_);
    });

    // These defaults use the real desktop and the running executable; the message is a warning box
    // over the header's window.
    desktopFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    };
    executable = [] { return QCoreApplication::applicationFilePath(); };
    showMessage = [this](const QString& text) {
        plainMessage(headerPanel->window(), QMessageBox::Warning, itext(341), text);
    };

    headerPanel->installEventFilter(this);
    headerPanel->hide();
    // Placing once now gives every child a geometry before the first open.
    place();
}

bool GroupHeader::eventFilter(QObject* watched, QEvent* event) {
    // The narrow header's texts take the width the page gives it.
    if (watched == headerPanel && event->type() == QEvent::Resize && !wide_)
        place();
    return QObject::eventFilter(watched, event);
}

void GroupHeader::open(GroupKind kind, const QString& name, const QString& grouping,
                       const QImage& picture) {
    open_ = true;
    kind_ = kind;
    name_ = name;
    picture_ = picture;
    // Every newly opened group starts at full height, even if the previous one was compact.
    compact_ = false;
    // The label shows an elided name, so the tooltip carries the full one.
    nameLabel->setToolTip(plainTip(name));
    groupingLabel->setText(grouping);
    menuButton->setText(grouping + u' ' + name + QStringLiteral(" \u25BE"));
    // Links start albums and artists only; the albums of an artist need an artist.
    desktopLinkAction->setEnabled(kind != GroupKind::Genre);
    albumsOfArtistAction->setVisible(kind == GroupKind::Artist);
    place();
    headerPanel->show();
}

void GroupHeader::close() {
    open_ = false;
    headerPanel->hide();
}

void GroupHeader::setWide(bool wide) {
    if (wide == wide_)
        return;
    wide_ = wide;
    // Compact applies only to the narrow header, so turning wide clears it.
    if (wide)
        compact_ = false;
    place();
}

void GroupHeader::setCompact(bool compact) {
    // Requests made while wide are ignored, and an unchanged state skips the relayout.
    compact = compact && !wide_;
    if (compact == compact_)
        return;
    compact_ = compact;
    place();
}

void GroupHeader::place() {
    const int textHeight = groupingLabel->sizeHint().height();
    if (wide_) {
        // Each mode first lifts the other mode's fixed size. Wide fixes the width at 250 and frees
        // the height; narrow does the reverse.
        headerPanel->setMinimumHeight(0);
        headerPanel->setMaximumHeight(QWIDGETSIZE_MAX);
        headerPanel->setFixedWidth(kWideWidth);
        // The wide header stacks, from the top, a 250-pixel square picture, the button row with
        // the name 52 pixels in, the grouping caption, and the menu button.
        pictureLabel->setGeometry(0, 0, kWideWidth, kWideWidth);
        playButton->setGeometry(6, kWideWidth, kButton, kButton);
        nameLabel->setGeometry(52, kWideWidth, kWideWidth - 52 - 6, kButton);
        groupingLabel->setGeometry(6, kWideWidth + kButton + 6, kWideWidth - 12, textHeight);
        menuButton->setGeometry(2, kWideWidth + kButton + 10 + textHeight, kWideWidth - 8, 28);
    } else {
        // The picture is an h-by-h square at the left. The button sits 6 pixels past it (103 + 6 =
        // 109, or 41 + 6 = 47), and the name starts 7 pixels past the 40-pixel button (156 or 94).
        const int h = compact_ ? kCompactHeight : kNarrowHeight;
        const int buttonX = compact_ ? 47 : 109;
        const int nameX = compact_ ? 94 : 156;
        headerPanel->setMinimumWidth(0);
        headerPanel->setMaximumWidth(QWIDGETSIZE_MAX);
        headerPanel->setFixedHeight(h);
        // Laying out against at least nameX + 100 keeps the name label at least 92 pixels wide,
        // even before the panel has a real width.
        const int width = std::max(headerPanel->width(), nameX + 100);
        // The compact header is 41 high: its button and name shrink to fit below y 6.
        const int rowHeight = compact_ ? kCompactHeight - 12 : kButton;
        pictureLabel->setGeometry(0, 0, h, h);
        playButton->setGeometry(buttonX, 6, rowHeight, rowHeight);
        nameLabel->setGeometry(nameX, 6, width - nameX - 8, rowHeight);
        // The compact header keeps the picture, the play button and the name only.
        groupingLabel->setGeometry(buttonX + 4, 50, width - buttonX - 12, textHeight);
        menuButton->setGeometry(buttonX, 54 + textHeight, std::min(width - buttonX - 8, 420), 28);
        groupingLabel->setVisible(!compact_);
        menuButton->setVisible(!compact_);
    }
    // The narrow compact branch may have hidden these two widgets, so the wide layout shows them
    // again.
    if (wide_) {
        groupingLabel->setVisible(true);
        menuButton->setVisible(true);
    }
    // Long names end in "…"; the full name is the tip.
    nameLabel->setText(
        nameLabel->fontMetrics().elidedText(name_, Qt::ElideRight, nameLabel->width()));
    // The picture is redrawn last because its crop depends on the picture label's new size.
    showPicture();
}

void GroupHeader::showPicture() {
    const QSize side = pictureLabel->size();
    if (picture_.isNull()) {
        pictureLabel->setPixmap(notePicture(side.width()));
        return;
    }
    // The picture is scaled to cover the label and its centre is cut out. For example, 400 by 300
    // into 103 by 103 scales to 137 by 103, and the crop starts at x 17.
    const QImage filled =
        picture_.scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint corner((filled.width() - side.width()) / 2, (filled.height() - side.height()) / 2);
    pictureLabel->setPixmap(QPixmap::fromImage(filled.copy(QRect(corner, side))));
}

QString GroupHeader::createDesktopLink() {
    if (!open_ || kind_ == GroupKind::Genre)
        return {};
    // An unset hook passes an empty string to the link writer.
    const QString folder = desktopFolder ? desktopFolder() : QString();
    const QString written = korvex::createDesktopLink(
        folder, executable ? executable() : QString(),
        kind_ == GroupKind::Album ? LinkKind::Album : LinkKind::Artist, name_);
    // A failure message names the desktop folder, or a fixed text when that folder is unknown.
    if (written.isEmpty() && showMessage)
        showMessage(itext(341) + QStringLiteral(": ") + (folder.isEmpty() ? itext(279) : folder));
    return written;
}

} // namespace korvex
