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
    b.Panel4 = panel(parent, QStringLiteral("Panel4"));
    b.Panel4->setFixedHeight(56);
    auto* row = new QHBoxLayout(b.Panel4);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(8);

    b.Panel35 = panel(b.Panel4, QStringLiteral("Panel35"));
    b.Panel35->setFixedWidth(161);
    auto* controls = new QHBoxLayout(b.Panel35);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    // The icons take the text colour the look gives each button.
    const auto button = [&b](const char* name, Shape shape, int size) {
        QToolButton* t = iconButton(b.Panel35, QString::fromLatin1(name), QIcon(), size);
        followPalette(t, [t, shape](const QPalette& p) { t->setIcon(shapeIcon(shape, p.color(QPalette::ButtonText))); });
        return t;
    };
    b.SpeedButton7 = button("SpeedButton7", Shape::Previous, 36);
    b.SpeedButton8 = button("SpeedButton8", Shape::Play, 44);
    b.SpeedButton9 = button("SpeedButton9", Shape::Pause, 44);
    b.SpeedButton9->hide();
    b.SpeedButton10 = button("SpeedButton10", Shape::Next, 36);
    b.SpeedButton11 = button("SpeedButton11", Shape::Stop, 36);
    b.SpeedButton8->setProperty("accent", true);
    b.SpeedButton9->setProperty("accent", true);
    for (QToolButton* t : {b.SpeedButton7, b.SpeedButton8, b.SpeedButton9, b.SpeedButton10, b.SpeedButton11})
        controls->addWidget(t);

    b.Panel394 = panel(b.Panel4, QStringLiteral("Panel394"));
    auto* info = new QHBoxLayout(b.Panel394);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(10);
    b.ImageEnView3 = label(b.Panel394, QStringLiteral("ImageEnView3"));
    b.ImageEnView3->setFixedSize(40, 40);
    b.ImageEnView3->setAlignment(Qt::AlignCenter);
    QLabel* cover = b.ImageEnView3;
    followPalette(cover, [cover](const QPalette& p) {
        // Only the placeholder: a real cover replaces the picture.
        if (cover->property("coverShown").toBool())
            return;
        cover->setPixmap(glyphIcon(QChar(0x266B), p.color(QPalette::PlaceholderText), 22).pixmap(22, 22));
    });
    b.Panel151 = panel(b.Panel394, QStringLiteral("Panel151"));
    auto* titleArea = new QVBoxLayout(b.Panel151);
    titleArea->setContentsMargins(0, 6, 0, 6);
    titleArea->setSpacing(2);
    b.Panel39 = panel(b.Panel151, QStringLiteral("Panel39"));
    b.Panel39->setFixedHeight(18);
    titleArea->addStretch(1);
    titleArea->addWidget(b.Panel39);
    info->addWidget(b.ImageEnView3);
    info->addWidget(b.Panel151, 1);

    row->addWidget(b.Panel35);
    row->addWidget(b.Panel394, 1);
    return b;
}

} // namespace korvex
