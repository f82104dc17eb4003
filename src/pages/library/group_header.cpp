#include "pages/library/group_header.h"

#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "pages/library/desktop_link.h"
#include "pages/library/group_header_cover.h"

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
        QImage genre =
            safe ? readPicture(QStringLiteral("zunosys/genart/") + name + QStringLiteral(".bmp"))
                 : QImage();
        return genre.isNull() ? readPicture(QStringLiteral("zunosys/ruzedo_1927.bmp")) : genre;
    }
    QImage cover = lastEmbeddedPicture(firstFile);
    return cover.isNull() ? readPicture(QStringLiteral("zunosys/musiddc.bmp")) : cover;
}

GroupHeader::GroupHeader(QWidget* parent) : QObject(parent) {
    W7Panel1 = new QFrame(parent);
    W7Panel1->setObjectName(QStringLiteral("W7Panel1"));
    W7Panel1->setAutoFillBackground(true);

    ImageEnView12 = new QLabel(W7Panel1);
    ImageEnView12->setObjectName(QStringLiteral("ImageEnView12"));
    ImageEnView12->setAlignment(Qt::AlignCenter);

    SpeedButton78 = new QToolButton(W7Panel1);
    SpeedButton78->setObjectName(QStringLiteral("SpeedButton78"));
    SpeedButton78->setText(QString(QChar(0x25B6)));
    SpeedButton78->setToolTip(itext(124));
    SpeedButton78->setAutoRaise(true);
    SpeedButton78->setCursor(Qt::PointingHandCursor);

    Label3 = new QLabel(W7Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    QFont big = Label3->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    Label3->setFont(big);

    Label199 = new QLabel(W7Panel1);
    Label199->setObjectName(QStringLiteral("Label199"));
    Label199->setTextFormat(Qt::PlainText);

    Menulinks = new QMenu(W7Panel1);
    Menulinks->setObjectName(QStringLiteral("Menulinks"));
    desktopLinkAction = Menulinks->addAction(itext(341));
    desktopLinkAction->setObjectName(QStringLiteral("C7"));
    albumsOfArtistAction = Menulinks->addAction(itext(233));
    albumsOfArtistAction->setObjectName(QStringLiteral("SpeedButton66"));

    SpeedButton93 = new QToolButton(W7Panel1);
    SpeedButton93->setObjectName(QStringLiteral("SpeedButton93"));
    SpeedButton93->setAutoRaise(true);
    SpeedButton93->setPopupMode(QToolButton::InstantPopup);
    SpeedButton93->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton93->setMenu(Menulinks);
    SpeedButton93->setCursor(Qt::PointingHandCursor);
    SpeedButton93->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    connect(SpeedButton78, &QToolButton::clicked, this, &GroupHeader::playRequested);
    connect(desktopLinkAction, &QAction::triggered, this, [this] { createDesktopLink(); });
    connect(albumsOfArtistAction, &QAction::triggered, this, [this] {
        if (open_ && kind_ == GroupKind::Artist)
            Q_EMIT albumsOfArtistRequested(name_);
    });

    desktopFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    };
    executable = [] { return QCoreApplication::applicationFilePath(); };
    showMessage = [this](const QString& text) {
        QMessageBox::warning(W7Panel1->window(), itext(341), text);
    };

    W7Panel1->installEventFilter(this);
    W7Panel1->hide();
    place();
}

bool GroupHeader::eventFilter(QObject* watched, QEvent* event) {
    // The narrow header's texts take the width the page gives it.
    if (watched == W7Panel1 && event->type() == QEvent::Resize && !wide_)
        place();
    return QObject::eventFilter(watched, event);
}

void GroupHeader::open(GroupKind kind, const QString& name, const QString& grouping,
                       const QImage& picture) {
    open_ = true;
    kind_ = kind;
    name_ = name;
    picture_ = picture;
    compact_ = false;
    Label3->setToolTip(name);
    Label199->setText(grouping);
    SpeedButton93->setText(grouping + u' ' + name + QStringLiteral(" \u25BE"));
    // Links start albums and artists only; the albums of an artist need an artist.
    desktopLinkAction->setEnabled(kind != GroupKind::Genre);
    albumsOfArtistAction->setVisible(kind == GroupKind::Artist);
    place();
    W7Panel1->show();
}

void GroupHeader::close() {
    open_ = false;
    W7Panel1->hide();
}

void GroupHeader::setWide(bool wide) {
    if (wide == wide_)
        return;
    wide_ = wide;
    if (wide)
        compact_ = false;
    place();
}

void GroupHeader::setCompact(bool compact) {
    compact = compact && !wide_;
    if (compact == compact_)
        return;
    compact_ = compact;
    place();
}

void GroupHeader::place() {
    const int textHeight = Label199->sizeHint().height();
    if (wide_) {
        W7Panel1->setMinimumHeight(0);
        W7Panel1->setMaximumHeight(QWIDGETSIZE_MAX);
        W7Panel1->setFixedWidth(kWideWidth);
        ImageEnView12->setGeometry(0, 0, kWideWidth, kWideWidth);
        SpeedButton78->setGeometry(6, kWideWidth, kButton, kButton);
        Label3->setGeometry(52, kWideWidth, kWideWidth - 52 - 6, kButton);
        Label199->setGeometry(6, kWideWidth + kButton + 6, kWideWidth - 12, textHeight);
        SpeedButton93->setGeometry(2, kWideWidth + kButton + 10 + textHeight, kWideWidth - 8, 28);
    } else {
        const int h = compact_ ? kCompactHeight : kNarrowHeight;
        const int buttonX = compact_ ? 47 : 109;
        const int nameX = compact_ ? 94 : 156;
        W7Panel1->setMinimumWidth(0);
        W7Panel1->setMaximumWidth(QWIDGETSIZE_MAX);
        W7Panel1->setFixedHeight(h);
        const int width = std::max(W7Panel1->width(), nameX + 100);
        // The compact header is 41 high: its button and name shrink to fit below y 6.
        const int rowHeight = compact_ ? kCompactHeight - 12 : kButton;
        ImageEnView12->setGeometry(0, 0, h, h);
        SpeedButton78->setGeometry(buttonX, 6, rowHeight, rowHeight);
        Label3->setGeometry(nameX, 6, width - nameX - 8, rowHeight);
        // The compact header keeps the picture, the play button and the name only.
        Label199->setGeometry(buttonX + 4, 50, width - buttonX - 12, textHeight);
        SpeedButton93->setGeometry(buttonX, 54 + textHeight, std::min(width - buttonX - 8, 420),
                                   28);
        Label199->setVisible(!compact_);
        SpeedButton93->setVisible(!compact_);
    }
    if (wide_) {
        Label199->setVisible(true);
        SpeedButton93->setVisible(true);
    }
    // Long names end in "…"; the full name is the tip.
    Label3->setText(Label3->fontMetrics().elidedText(name_, Qt::ElideRight, Label3->width()));
    showPicture();
}

void GroupHeader::showPicture() {
    const QSize side = ImageEnView12->size();
    if (picture_.isNull()) {
        ImageEnView12->setPixmap(notePicture(side.width()));
        return;
    }
    const QImage filled =
        picture_.scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint corner((filled.width() - side.width()) / 2, (filled.height() - side.height()) / 2);
    ImageEnView12->setPixmap(QPixmap::fromImage(filled.copy(QRect(corner, side))));
}

QString GroupHeader::createDesktopLink() {
    if (!open_ || kind_ == GroupKind::Genre)
        return {};
    const QString folder = desktopFolder ? desktopFolder() : QString();
    const QString written = korvex::createDesktopLink(
        folder, executable ? executable() : QString(),
        kind_ == GroupKind::Album ? LinkKind::Album : LinkKind::Artist, name_);
    if (written.isEmpty() && showMessage)
        showMessage(itext(341) + QStringLiteral(": ") + (folder.isEmpty() ? itext(279) : folder));
    return written;
}

} // namespace korvex
