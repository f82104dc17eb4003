/*
 * Builds the 56-pixel-high player bar. A fixed-width group of playback buttons sits at the left,
 * and an info area with a cover placeholder and a title column takes the rest. Icons and the
 * placeholder are drawn from palette colours through `followPalette` callbacks, so they are
 * repainted from the palette each callback receives. The region only holds the widgets; showing
 * play or pause and setting a cover happen elsewhere.
 */
#include "shell/frame_regions.h"
#include "shell/widget_kit.h"
#include "ui/looks/palette_follow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {

PlayerBarRegion buildPlayerBar(QWidget* parent) {
    using namespace kit;
    PlayerBarRegion b;
    b.panel = panel(parent, QStringLiteral("Panel4"));
    b.panel->setFixedHeight(56);
    auto* row = new QHBoxLayout(b.panel);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(8);

    b.controls = panel(b.panel, QStringLiteral("Panel35"));
    // With spacing 0 and pause hidden, the four visible buttons take 36+44+36+36 = 152 pixels,
    // which fits in 161.
    b.controls->setFixedWidth(161);
    auto* controls = new QHBoxLayout(b.controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    // The icons take the text colour the look gives each button.
    const auto button = [&b](const char* name, Shape shape, int size) {
        QToolButton* t = iconButton(b.controls, QString::fromLatin1(name), QIcon(), size);
        followPalette(t, [t, shape](const QPalette& p) {
            t->setIcon(shapeIcon(shape, p.color(QPalette::ButtonText)));
        });
        return t;
    };
    b.previousButton = button("SpeedButton7", Shape::Previous, 36);
    b.playButton = button("SpeedButton8", Shape::Play, 44);
    // Play and pause take turns in one slot; pause starts hidden, so play shows first.
    b.pauseButton = button("SpeedButton9", Shape::Pause, 44);
    b.pauseButton->hide();
    b.nextButton = button("SpeedButton10", Shape::Next, 36);
    b.stopButton = button("SpeedButton11", Shape::Stop, 36);
    // A dynamic property that a style sheet can select on; only the two large buttons get it.
    b.playButton->setProperty("accent", true);
    b.pauseButton->setProperty("accent", true);
    for (QToolButton* t :
         {b.previousButton, b.playButton, b.pauseButton, b.nextButton, b.stopButton})
        controls->addWidget(t);

    b.info = panel(b.panel, QStringLiteral("Panel394"));
    auto* info = new QHBoxLayout(b.info);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(10);
    b.cover = label(b.info, QStringLiteral("ImageEnView3"));
    b.cover->setFixedSize(40, 40);
    b.cover->setAlignment(Qt::AlignCenter);
    QLabel* cover = b.cover;
    followPalette(cover, [cover](const QPalette& p) {
        // Only the placeholder: a real cover replaces the picture.
        if (cover->property("coverShown").toBool())
            return;
        cover->setPixmap(
            glyphIcon(QChar(0x266B), p.color(QPalette::PlaceholderText), 22).pixmap(22, 22));
    });
    b.titleRow = panel(b.info, QStringLiteral("Panel151"));
    auto* titleArea = new QVBoxLayout(b.titleRow);
    titleArea->setContentsMargins(0, 6, 0, 6);
    titleArea->setSpacing(2);
    b.spectrum = panel(b.titleRow, QStringLiteral("Panel39"));
    b.spectrum->setFixedHeight(18);
    // The stretch pushes the 18-pixel spectrum strip to the bottom of the title column.
    titleArea->addStretch(1);
    titleArea->addWidget(b.spectrum);
    info->addWidget(b.cover);
    info->addWidget(b.titleRow, 1);

    row->addWidget(b.controls);
    // Stretch 1 gives the info area all width beyond the fixed control group.
    row->addWidget(b.info, 1);
    return b;
}

} // namespace korvex
