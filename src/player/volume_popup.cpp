/*
 * Builds the frameless pop-up as one row: a volume icon, the audio and system-volume sliders, and
 * a percentage label. It places the pop-up near the cursor inside the screen's available area and
 * switches which slider shows. Only the audio slider's changes update the label and are passed on
 * as volumeChanged with the raw step.
 */
#include "player/volume_popup.h"

#include "player/player_icons.h"
#include "ui/looks/palette_follow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSlider>

#include <algorithm>

namespace korvex {

VolumePopup::VolumePopup(QWidget* parent) : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("VolumePopup"));
    // Colours: the look's sheet.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    // The callback draws the icon at 20 pixels in the given palette's window-text colour.
    followPalette(icon, [icon](const QPalette& p) {
        icon->setPixmap(playerIcon(PlayerGlyph::Volume, p.color(QPalette::WindowText), 20).pixmap(20, 20));
    });
    volumeSlider = new QSlider(Qt::Horizontal, this);
    volumeSlider->setObjectName(QStringLiteral("TrackBar1"));
    volumeSlider->setRange(0, 10);
    volumeSlider->setPageStep(1);
    volumeSlider->setValue(10);
    volumeSlider->setFixedWidth(180);
    systemVolumeSlider = new QSlider(Qt::Horizontal, this);
    systemVolumeSlider->setObjectName(QStringLiteral("TrackBar3"));
    systemVolumeSlider->setRange(0, 255);
    systemVolumeSlider->setValue(255);
    systemVolumeSlider->setFixedWidth(180);
    systemVolumeSlider->hide();
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("TForm5Value"));
    value_->setFixedWidth(36);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(icon);
    row->addWidget(volumeSlider);
    row->addWidget(systemVolumeSlider);
    row->addWidget(value_);
    const auto show = [this] {
        // The label shows the step in tens of per cent: step 7 shows "70%".
        value_->setText(QString::number(volumeSlider->value() * 10) + u'%');
    };
    show();
    connect(volumeSlider, &QSlider::valueChanged, this, [this, show](int v) {
        show();
        Q_EMIT volumeChanged(v);
    });
    adjustSize();
}

void VolumePopup::popupAt(const QPoint& cursor) {
    // Sized first, so width() and height() in the clamping below are the final ones.
    adjustSize();
    QPoint at(cursor.x() - 145, cursor.y() - 25);
    if (const QScreen* s = QGuiApplication::screenAt(cursor)) {
        const QRect r = s->availableGeometry();
        // The inner max keeps the upper bound at or above r.left() when the pop-up is wider than
        // the screen, so std::clamp always gets a valid range.
        at.setX(std::clamp(at.x(), r.left(), std::max(r.left(), r.right() - width())));
        // Above the cursor where the player bar sits at the bottom of the screen.
        if (at.y() + height() > r.bottom())
            at.setY(cursor.y() - height() - 8);
        at.setY(std::max(at.y(), r.top()));
    }
    move(at);
    show();
    raise();
}

void VolumePopup::showAudioSlider(bool audio) {
    volumeSlider->setVisible(audio);
    systemVolumeSlider->setVisible(!audio);
    value_->setVisible(audio);
}

} // namespace korvex
