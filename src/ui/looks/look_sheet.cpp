/*
 * Builds the application's palette and style sheet for a look. Fixed tones per look, or the
 * style's standard palette for System, feed both lookPalette and the sheet. lookStyleSheet fills
 * the @ placeholders of a fixed template with the user's list colours, the accent (the desktop's
 * if valid, else the user's), and colours derived from them, such as hover shades and a text
 * colour chosen by contrast. The luminance and contrast helpers decide whether white or dark text
 * reads better on a background and whether the player bar counts as dark.
 */
#include "ui/looks/look_sheet.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace korvex {
namespace {

// The six surface roles of a look: window background, list and edit surface, raised elements, body
// text, secondary text and separator lines.
struct Tones {
    QColor window, surface, raised, text, muted, line;
};

// Dark and White are fixed values; any other kind reads the current style's standard palette, so
// System follows the platform.
Tones tones(LookKind kind) {
    if (kind == LookKind::Dark)
        return {QColor(0x15, 0x18, 0x1e), QColor(0x1c, 0x20, 0x28), QColor(0x24, 0x2a, 0x34),
                QColor(0xe8, 0xec, 0xf2), QColor(0x9a, 0xa4, 0xb5), QColor(0x2c, 0x32, 0x3d)};
    if (kind == LookKind::White)
        return {QColor(0xf4, 0xf6, 0xf9), Qt::white, QColor(0xe9, 0xed, 0xf3),
                QColor(0x1d, 0x24, 0x30), QColor(0x5b, 0x65, 0x76), QColor(0xdf, 0xe4, 0xeb)};
    // With no application style, a default-constructed QPalette supplies the colours.
    const QPalette p = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    return {p.color(QPalette::Window), p.color(QPalette::Base), p.color(QPalette::AlternateBase),
            p.color(QPalette::WindowText), p.color(QPalette::PlaceholderText), p.color(QPalette::Mid)};
}

// Relative luminance, 0 for black up to 1 for white: each channel is linearised from its
// gamma-encoded 0–255 value, then weighted by how bright red, green and blue appear.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        v /= 255.0;
        // Very dark values lie on the linear segment; channel 120 is 0.4706, giving ((0.4706 +
        // 0.055) / 1.055)^2.4 ≈ 0.188.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    // For (0, 120, 215) this is 0.7152 · 0.188 + 0.0722 · 0.680 ≈ 0.183.
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

// Always "#rrggbb" with the alpha dropped, which is why translucent values go through the rgba
// helper in lookStyleSheet.
QString css(const QColor& c) { return c.toRgb().name(QColor::HexRgb); }

// Secondary text on a background of the user's choice: the text colour halfway to the
// background, so it stays the same hue family and still reads.
QColor mutedOn(const QColor& text, const QColor& background) {
    const QColor t = text.toRgb(), b = background.toRgb();
    // Each channel is two parts text to one part background: text channel 29 on a white background
    // channel of 255 gives (58 + 255) / 3 = 104.
    return QColor((t.red() * 2 + b.red()) / 3, (t.green() * 2 + b.green()) / 3, (t.blue() * 2 + b.blue()) / 3);
}

// The regions and named controls. @names are filled in by lookStyleSheet.
constexpr const char* kSheet = R"(
#Panel1, #Panel01, #Panel118 { background: @accent; border: none; }
#Panel1Caption, #Label143, #Panel01 QLabel { color: @headerText; font-size: 17px; font-weight: 600; }
#Panel1 QToolButton, #SpeedButton99 { color: @headerText; }
#Panel36 { background: @searchField; border-radius: 17px; }
#Edit13 { background: transparent; color: @headerText; border: none; font-size: 13px; }
#Panel4, #Panel35, #Panel39, #Panel150, #Panel151, #Panel394, #Panel103, #Panel87, #Panel1632,
#Panel394Column, #Panel394Buttons { background: @bar; }
#Panel4 { border-top: 1px solid @line; }
#Label54, #Label71 { color: @barText; font-size: 13px; font-weight: 600; }
#Label55, #Label10, #Label11, #Label3, #Label93 { color: @barMuted; }
#Panel4 QToolButton { color: @barText; }
#ImageEnView3 { background: @raised; border-radius: 6px; }
QToolButton { border: none; border-radius: 8px; padding: 2px; }
QToolButton:hover { background: @hover; }
QToolButton:pressed { background: @pressed; }
QToolButton[accent="true"] { background: @accent; color: @onAccent; border-radius: 22px; }
QToolButton[accent="true"]:hover { background: @accentHover; }
#Panel394Buttons QToolButton:checked { background: @accentSoft; }
[muted="true"] { color: @muted; }
[tabStrip="true"] QToolButton { color: #c9d1de; border-radius: 6px; padding: 0 8px; }
[tabStrip="true"] QToolButton:checked { background: @accent; color: @onAccent; }
#SplitView1 { background: #1f242d; border-right: 1px solid #0e1014; }
#Panel108 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @accentDeep, stop:1 #1f242d); }
#Panel108Title { color: #ffffff; font-size: 20px; font-weight: 700; }
#SplitView1 QLabel, #SplitView1 QCheckBox, #SplitView1 QRadioButton, #SplitView1 QToolButton,
#SplitView1 QGroupBox { color: #d5dbe5; }
#SplitView1 [muted="true"] { color: #aab3c2; }
#SplitView1 #SpeedButton75 { color: #c9d1de; text-align: left; padding-left: 10px; }
#SplitView1 QListWidget, #SplitView1 QListView, #SplitView1 QTreeView, #SplitView1 QLineEdit,
#SplitView1 QSpinBox, #SplitView1 QComboBox, #SplitView1 QTextBrowser { background: #2a303b; color: #e8ecf2;
    border: 1px solid #3a4150; border-radius: 4px; selection-background-color: @accent;
    selection-color: @onAccent; }
#SplitView1 QComboBox QAbstractItemView { background: #2a303b; color: #e8ecf2; }
#SplitView1 QPushButton { background: #2a303b; color: #e8ecf2; border: 1px solid #3a4150;
    border-radius: 6px; padding: 5px 10px; }
#SplitView1 QPushButton:hover { background: #343b48; }
#SplitView1 QPushButton:disabled, #SplitView1 QCheckBox:disabled, #SplitView1 QLabel:disabled { color: #6b7380; }
#SplitView1 QSlider::groove:vertical { width: 4px; background: #3a4250; border-radius: 2px; }
#SplitView1 QSlider::handle:vertical { height: 12px; margin: 0 -5px; border-radius: 6px; background: #e8ecf2; }
#SplitView1 QSlider::groove:horizontal { height: 4px; background: #3a4250; border-radius: 2px; }
#SplitView1 QSlider::handle:horizontal { width: 12px; margin: -5px 0; border-radius: 6px; background: #e8ecf2; }
#SplitView1 a { color: @link; }
#SplitView1 QCheckBox::indicator, #SplitView1 QRadioButton::indicator { width: 14px; height: 14px;
    border: 1px solid #7d8796; background: #2a303b; }
#SplitView1 QCheckBox::indicator { border-radius: 3px; }
#SplitView1 QRadioButton::indicator { border-radius: 8px; }
#SplitView1 QCheckBox::indicator:checked, #SplitView1 QRadioButton::indicator:checked {
    background: @accent; border: 1px solid #e8ecf2; }
#SplitView1 QCheckBox::indicator:disabled, #SplitView1 QRadioButton::indicator:disabled { border-color: #4a515e; }
#Panel140 { background: @accentSoft; border-radius: 6px; }
QToolButton[sideMenu="true"] { color: #d5dbe5; text-align: left; padding-left: 14px;
    font-size: 13px; border-radius: 0; }
QToolButton[sideMenu="true"]:hover { background: #2a303b; }
#ScrollBox7, #ScrollBox7 > QWidget > QWidget { background: transparent; }
#ContentArea { background: @window; }
#Panel75 { background: @raised; border-bottom: 1px solid @line; }
#Label88 { color: @text; font-size: 13px; }
#Button37 { background: @accent; color: @onAccent; border: none; border-radius: 6px; padding: 6px 16px; }
#Button37:hover { background: @accentHover; }
#Label197 { color: @muted; font-size: 14px; }
#ListMusicshow, #playlistview, #listshowradio, #ListViewnowplay, #ListView1, #ListViewPlaylist, #ListView3, #ListViewVK, #ListView4, #ListView5,
#ImageEnMView1, #ImageEnMView2, #ImageEnMView3, #W7Panel1, #W7Panel4, #Panel124, #Panel126,
#Panel163, #Panel148, #Panel73, #Panel74 {
    background: @listBg; color: @listText; alternate-background-color: @oddStripe;
    selection-background-color: @accent; selection-color: @onAccent; font-size: @fontSizept; }
#W7Panel1 QLabel, #W7Panel4 QLabel, #Panel124 QLabel, #Panel126 QLabel { color: @listText; }
#ListMusicshow QHeaderView::section, #playlistview QHeaderView::section,
#listshowradio QHeaderView::section { background: @listBg; color: @listMuted; border: none;
    border-bottom: 1px solid @line; padding: 4px 6px; }
#ListViewnowplay { border: none; border-radius: 8px; }
#ListViewnowplay::item { padding: 6px 4px; border: none; }
#ListViewnowplay::item:selected, #ListViewnowplay::item:selected:!active { background: @accentSoft; color: @listText; }
#SplitView1 #ListViewnowplaySide { background: #1f242d; alternate-background-color: #242a34; color: #d5dbe5; border: none; }
#ListViewnowplaySide::item { padding: 7px 10px; border: none; }
#ListViewnowplaySide::item:selected, #ListViewnowplaySide::item:selected:!active { background: @accentDeep; color: white; }
#PictureBar2 { background: @window; color: @text; selection-background-color: @accent; }
#progressbar1 { background: @bar; color: @barText; selection-background-color: @accent; }
#VolumePopup { background: #242a34; border: 1px solid #0e1014; border-radius: 8px; }
#VolumePopup QLabel, #VolumePopup { color: #e8ecf2; }
#VolumePopup QSlider::groove:horizontal { height: 4px; background: #3a4250; border-radius: 2px; }
#VolumePopup QSlider::sub-page:horizontal { background: @accent; border-radius: 2px; }
#VolumePopup QSlider::handle:horizontal { width: 14px; margin: -5px 0; border-radius: 7px; background: #e8ecf2; }
#ImageEnMView2 { background: @listBg; color: @listText; }
)";

} // namespace

QPalette lookPalette(LookKind kind) {
    // The System look returns the style's palette unchanged, without the muted disabled text set
    // below.
    if (kind == LookKind::System)
        return QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    // Dark and White derive every role from their Tones, so these colours match the @window,
    // @raised, @text, @muted and @line values of the sheet.
    const Tones t = tones(kind);
    QPalette p;
    p.setColor(QPalette::Window, t.window);
    p.setColor(QPalette::Base, t.surface);
    p.setColor(QPalette::AlternateBase, t.raised);
    p.setColor(QPalette::Button, t.raised);
    p.setColor(QPalette::WindowText, t.text);
    p.setColor(QPalette::Text, t.text);
    p.setColor(QPalette::ButtonText, t.text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::PlaceholderText, t.muted);
    p.setColor(QPalette::Mid, t.line);
    p.setColor(QPalette::ToolTipBase, t.raised);
    p.setColor(QPalette::ToolTipText, t.text);
    // Link colours are fixed per look: a light blue on Dark and a deeper blue on White.
    p.setColor(QPalette::Link, kind == LookKind::Dark ? QColor(0x8a, 0xb4, 0xff) : QColor(0x1f, 0x5f, 0xd6));
    // Disabled text in all three text roles takes the muted tone, so disabled controls fade
    // without a colour of their own.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, t.muted);
    return p;
}

QColor readableOn(const QColor& background) {
    // Picks white or the dark body text, whichever contrasts more, with a tie going to white. For
    // the default accent (0, 120, 215), luminance 0.183 gives 1.05 / 0.233 ≈ 4.5 against white and
    // 0.233 / 0.067 ≈ 3.5 against the dark text, so white is chosen.
    return contrastRatio(background, Qt::white) >= contrastRatio(background, QColor(0x1d, 0x24, 0x30))
               ? QColor(Qt::white)
               : QColor(0x1d, 0x24, 0x30);
}

double contrastRatio(const QColor& a, const QColor& b) {
    double la = luminance(a), lb = luminance(b);
    // The swap puts the lighter colour on top, so the ratio is the same in either argument order
    // and never below 1; black against white gives 1.05 / 0.05 = 21.
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// Every placeholder of kSheet is taken from the look's colours, the list options and the tones.
// When stripes are off, @oddStripe takes the list background, so alternate rows look the same as
// the others.
QString lookStyleSheet(const LookColours& c, const ListOptions& list, const QColor& accentIn) {
    const Tones t = tones(c.kind);
    // An invalid accentIn, such as the desktop accent while none is known, falls back to the
    // user's accent from the look file.
    const QColor accent = accentIn.isValid() ? accentIn : c.accent;
    const QColor onAccent = readableOn(accent);
    // The player bar takes the accent when the user asks for it, otherwise the list colours.
    const QColor bar = c.accentPlayerBar ? accent : c.listBackground;
    // With the accent bar off in the default White look, the bar is white with the dark list text.
    const QColor barText = c.accentPlayerBar ? c.headerText : c.listText;
    // At 0.4 the bar counts as dark and gets white hover and pressed overlays; the Dark look's
    // list background sits far below it, white is 1.
    const bool darkBar = luminance(bar) < 0.4;
    QColor accentSoft = accent;
    // The soft accent is the accent at 22% opacity: (0, 120, 215) becomes "rgba(0,120,215,0.22)".
    accentSoft.setAlphaF(0.22);
    // Translucent colours need rgba() because css drops the alpha; two decimals suffice, so
    // @searchField's alpha of 56 prints as 0.22.
    const auto rgba = [](const QColor& col) {
        return QStringLiteral("rgba(%1,%2,%3,%4)")
            .arg(col.red()).arg(col.green()).arg(col.blue()).arg(col.alphaF(), 0, 'f', 2);
    };
    // Longer names first, so "@accent" does not eat "@accentHover".
    const std::vector<std::pair<QString, QString>> values{
        {QStringLiteral("@accentHover"), css(accent.lighter(115))},
        {QStringLiteral("@accentSoft"), rgba(accentSoft)},
        {QStringLiteral("@accentDeep"), css(accent.darker(170))},
        {QStringLiteral("@accent"), css(accent)},
        {QStringLiteral("@onAccent"), css(onAccent)},
        {QStringLiteral("@headerText"), css(c.headerText)},
        {QStringLiteral("@searchField"), rgba(QColor(0, 0, 0, 56))},
        {QStringLiteral("@barMuted"), css(mutedOn(barText, bar))},
        {QStringLiteral("@barText"), css(barText)},
        {QStringLiteral("@bar"), css(bar)},
        {QStringLiteral("@hover"), darkBar || c.kind == LookKind::Dark ? QStringLiteral("rgba(255,255,255,0.10)")
                                                                        : QStringLiteral("rgba(0,0,0,0.07)")},
        {QStringLiteral("@pressed"), darkBar || c.kind == LookKind::Dark ? QStringLiteral("rgba(255,255,255,0.16)")
                                                                          : QStringLiteral("rgba(0,0,0,0.12)")},
        {QStringLiteral("@listBg"), css(c.listBackground)},
        {QStringLiteral("@listMuted"), css(mutedOn(c.listText, c.listBackground))},
        {QStringLiteral("@listText"), css(c.listText)},
        {QStringLiteral("@oddStripe"), css(list.stripes ? c.oddStripe : c.listBackground)},
        {QStringLiteral("@fontSize"), QString::number(list.fontSize)},
        {QStringLiteral("@window"), css(t.window)},
        {QStringLiteral("@raised"), css(t.raised)},
        {QStringLiteral("@text"), css(t.text)},
        {QStringLiteral("@muted"), css(t.muted)},
        {QStringLiteral("@line"), css(t.line)},
        {QStringLiteral("@link"), QStringLiteral("#8ab4ff")},
    };
    // The template holds only ASCII, so Latin-1 decoding keeps it unchanged.
    QString s = QString::fromLatin1(kSheet);
    // The names are replaced in list order, case-sensitively, wherever they occur. So "@bar" must
    // follow "@barMuted" and "@barText" just as "@accent" follows its longer relatives, and
    // "@fontSize" directly followed by "pt" in the template becomes, for example, "10pt".
    for (const auto& [name, value] : values)
        s.replace(name, value);
    return s;
}

} // namespace korvex
