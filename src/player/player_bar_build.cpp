/*
 * Builds the player bar's added widgets and the playback settings page, and returns their pointers
 * in a PlayerControls for the play control to wire and draw. buildPlayerBarControls copies the
 * frame's existing buttons and surfaces, then rebuilds the info panel. The title row gets a status
 * label and the spectrum strip, a progress row adds time labels around a seek bar, and a row of
 * four tool buttons goes on the right. makeSeekBar and toolButton redraw their pictures from the
 * palette whenever the look changes. buildPlaybackSettings fills a page with the crossfade radios,
 * sliders, labels and a hidden checkbox.
 */
#include "player/player_bar_build.h"

#include "core/lang/interface_texts.h"
#include "player/elided_label.h"
#include "player/player_icons.h"
#include "ui/looks/palette_follow.h"
#include "visual/picture_bar.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

namespace korvex {
namespace {

QToolButton* toolButton(QWidget* parent, const char* name, PlayerGlyph glyph, int size, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // The icon is redrawn in the palette's ButtonText colour at every look change, rendered at 20
    // and shown at 18. NoFocus keeps clicks from taking keyboard focus.
    followPalette(b, [b, glyph](const QPalette& p) { b->setIcon(playerIcon(glyph, p.color(QPalette::ButtonText), 20)); });
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(size, size);
    b->setAutoRaise(true);
    b->setCheckable(checkable);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A picture that stretches sideways only: the track is a thin band in the middle of a
// taller control, so the whole height takes clicks while a slim bar shows.
QImage trackPicture(const QColor& track, int height, const QColor& background) {
    QImage img(1, height, QImage::Format_RGB32);
    const int band = 4;
    // The band is centred: height 12 gives top 4, so rows 4 to 7 are track. An odd height leaves
    // the extra background row below the band.
    const int top = (height - band) / 2;
    for (int y = 0; y < height; ++y)
        img.setPixel(0, y, (y >= top && y < top + band ? track : background).rgb());
    return img;
}

} // namespace

PictureBar* makeSeekBar(QWidget* parent, const QString& name, int height) {
    auto* bar = new PictureBar(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(height);
    bar->setMinimumWidth(60);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The look gives the bar its background (Window), its text (the track) and its accent
    // (Highlight, the part played).
    followPalette(bar, [bar, height](const QPalette& p) {
        const QColor background = p.color(QPalette::Window);
        // Both pictures are rebuilt on every palette change: the unplayed part in the blended
        // track colour, the played part in Highlight.
        const QColor track = blend(p.color(QPalette::WindowText), background, 0.75);
        bar->setInactive(trackPicture(track, height, background));
        bar->setActive(trackPicture(p.color(QPalette::Highlight), height, background));
        bar->setInactiveColor(track);
        bar->setActiveColor(p.color(QPalette::Highlight));
    });
    // Starts empty, with range 0 to 0 and position 0, until the play control sets a length.
    bar->setMin(0);
    bar->setMax(0);
    bar->setPosition(0);
    bar->setCursor(Qt::PointingHandCursor);
    return bar;
}

PlayerControls buildPlayerBarControls(const PlayerFrame& frame) {
    PlayerControls c;
    // These widgets already exist in the frame; they are only copied in.
    c.previousButton = frame.previous;
    c.playButton = frame.play;
    c.pauseButton = frame.pause;
    c.nextButton = frame.next;
    c.stopButton = frame.stop;
    c.playerBar = frame.bar;
    c.spectrumStrip = frame.spectrum;
    c.cover = frame.cover;
    QWidget* panel394 = frame.info;
    QWidget* panel151 = frame.titleRow;
    // Without the info panel, the title row or a box layout, the result holds only the copied
    // pointers. The status label, seek bar, time labels and side buttons then stay null, which the
    // play control checks for.
    if (!panel394 || !panel151 || !panel394->layout())
        return c;
    auto* info = qobject_cast<QBoxLayout*>(panel394->layout());
    if (!info)
        return c;

    // Title row: the status line and the spectrum strip.
    const int at = std::max(0, info->indexOf(panel151));
    info->removeWidget(panel151);
    // A widget holds only one layout, so the old one is deleted before the new row is installed on
    // panel151.
    delete panel151->layout();
    auto* titleRow = new QHBoxLayout(panel151);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    auto* status = new ElidedLabel(panel151);
    status->setObjectName(QStringLiteral("Label71"));
    // Stretch 1 gives the status label all spare width, while the strip keeps its fixed size.
    titleRow->addWidget(status, 1);
    if (c.spectrumStrip) {
        // One pixel per bar: the hundred bars of the player bar's spectrum.
        c.spectrumStrip->setFixedSize(100, 18);
        titleRow->addWidget(c.spectrumStrip, 0, Qt::AlignVCenter);
    }
    c.statusLabel = status;

    // Progress row: position, seek bar, length.
    auto* column = new QWidget(panel394);
    column->setObjectName(QStringLiteral("Panel394Column"));
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 7, 0, 6);
    col->setSpacing(2);
    // panel151 moves into the new column, above the progress row.
    col->addWidget(panel151);
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(8);
    const auto timeLabel = [column](const char* name) {
        auto* l = new QLabel(QStringLiteral("00:00"), column);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("font-size: 11px;"));
        l->setProperty("muted", true);
        l->setMinimumWidth(36);
        return l;
    };
    c.positionLabel = timeLabel("Label10");
    c.lengthLabel = timeLabel("Label11");
    // Right-aligned, so the position's digits end next to the seek bar. The 36-pixel minimum keeps
    // short times from narrowing the label.
    c.positionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // At height 12, trackPicture draws the 4-pixel band in rows 4 to 7; the rest of the height
    // still takes clicks.
    c.seekBar = makeSeekBar(column, QStringLiteral("progressbar1"), 12);
    progressRow->addWidget(c.positionLabel);
    progressRow->addWidget(c.seekBar, 1);
    progressRow->addWidget(c.lengthLabel);
    col->addLayout(progressRow);
    info->insertWidget(at, column, 1);

    // Right-hand buttons: crossfade, shuffle, repeat, volume.
    auto* side = new QWidget(panel394);
    side->setObjectName(QStringLiteral("Panel394Buttons"));
    auto* sideRow = new QHBoxLayout(side);
    sideRow->setContentsMargins(4, 0, 0, 0);
    sideRow->setSpacing(2);
    // The three mode buttons keep a checked state; the volume button only opens the pop-up.
    c.crossfadeButton = toolButton(side, "SpeedButtonfade", PlayerGlyph::Crossfade, 32, true);
    c.shuffleButton = toolButton(side, "SpeedButton13", PlayerGlyph::Shuffle, 32, true);
    c.repeatButton = toolButton(side, "SpeedButton23", PlayerGlyph::Repeat, 32, true);
    c.volumeButton = toolButton(side, "SpeedButton36", PlayerGlyph::Volume, 32, false);
    for (QToolButton* b : {c.crossfadeButton, c.shuffleButton, c.repeatButton, c.volumeButton})
        sideRow->addWidget(b);
    info->addWidget(side);
    return c;
}

void buildPlaybackSettings(QWidget* page, PlayerControls& c) {
    // The side panel keeps the dark chrome in every look (the look's sheet).
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(10);
    c.crossfadeBox = new QCheckBox(page);
    c.crossfadeBox->setObjectName(QStringLiteral("CheckBox1"));
    c.crossfadeBox->hide(); // the crossfade button of the player bar shows this state
    auto* heading = new QLabel(itext(91), page);
    heading->setObjectName(QStringLiteral("PlaybackHeading"));
    heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    col->addWidget(heading);
    c.fadeOutFirstRadio = new QRadioButton(page);
    c.fadeOutFirstRadio->setObjectName(QStringLiteral("RadioButton1"));
    c.overlapRadio = new QRadioButton(page);
    c.overlapRadio->setObjectName(QStringLiteral("RadioButton2"));
    // Fade-out-first starts checked; drawModes later sets both radios from the core.
    c.fadeOutFirstRadio->setChecked(true);
    col->addWidget(c.fadeOutFirstRadio);
    col->addWidget(c.overlapRadio);
    // The page step is five single steps: 5 for the lead slider and 500 for the length slider.
    const auto slider = [page](const char* name, int lo, int hi, int step) {
        auto* s = new QSlider(Qt::Horizontal, page);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(lo, hi);
        s->setSingleStep(step);
        s->setPageStep(step * 5);
        return s;
    };
    c.crossfadeLeadLabel = new QLabel(page);
    c.crossfadeLeadLabel->setObjectName(QStringLiteral("Label27"));
    c.crossfadeLeadLabel->setWordWrap(true);
    // Lead is 0 to 50 seconds in steps of 1; length is 0 to 3000 ms in steps of 100.
    c.crossfadeLeadSlider = slider("TrackBar13", 0, 50, 1);
    c.crossfadeLengthLabel = new QLabel(page);
    c.crossfadeLengthLabel->setObjectName(QStringLiteral("Label28"));
    c.crossfadeLengthLabel->setWordWrap(true);
    c.crossfadeLengthSlider = slider("TrackBar14", 0, 3000, 100);
    col->addWidget(c.crossfadeLeadLabel);
    col->addWidget(c.crossfadeLeadSlider);
    col->addWidget(c.crossfadeLengthLabel);
    col->addWidget(c.crossfadeLengthSlider);
    // Shown while crossfade is off, as a reminder of where to switch it on.
    auto* panel37 = new QFrame(page);
    panel37->setObjectName(QStringLiteral("Panel37"));
    auto* p37 = new QVBoxLayout(panel37);
    p37->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(itext(90), panel37);
    hint->setObjectName(QStringLiteral("Panel37Hint"));
    hint->setWordWrap(true);
    hint->setProperty("muted", true);
    p37->addWidget(hint);
    // The play control shows this panel only while crossfade is off.
    c.crossfadeOffPanel = panel37;
    col->addWidget(panel37);
    col->addStretch(1);
    col->addWidget(c.crossfadeBox);
}

} // namespace korvex
