/*
 * Keeps the look's colours and list options in memory, writes each change into the "fon" or
 * settings list, and pushes a palette and one style sheet to the application. load reads both
 * lists and fixes applied_, the kind the palette and sheet use for the rest of the run. Each
 * setter changes the value in memory, writes its line, then calls update, which applies and emits
 * changed. apply sets the style and palette once per instance, and sets the sheet only when its
 * text differs from the last one set.
 */
#include "ui/looks/looks.h"

#include "core/positional_list.h"
#include "core/settings.h"
#include "ui/log.h"
#include "ui/looks/look_sheet.h"

#include <QApplication>
#include <QStyle>

namespace korvex {
namespace {
// The most recently constructed Looks; current() returns null before any is made and after that
// one is destroyed.
Looks* gCurrent = nullptr;
} // namespace

Looks::Looks(PositionalList& fon, PositionalList& parmetr, QObject* parent)
    : QObject(parent), fon_(fon), parmetr_(parmetr) {
    gCurrent = this;
}

Looks::~Looks() {
    // Cleared only while it still points here, so destroying an older instance leaves a newer one
    // reachable.
    if (gCurrent == this)
        gCurrent = nullptr;
}

Looks* Looks::current() { return gCurrent; }

bool Looks::load() {
    // Cleared first so a repeated load reports only this read's bad lines.
    badLines_.clear();
    colours_ = readLookColours(fon_, &badLines_);
    list_ = readListOptions(parmetr_);
    // The only place applied_ is set: chooseLook changes colours_.kind but not this, so the shown
    // kind stays the loaded one.
    applied_ = colours_.kind;
    if (!badLines_.isEmpty())
        qCWarning(lcUi) << "fon.ini: no colour number in line(s)" << badLines_.join(QStringLiteral(", "));
    // Applied even when lines were bad; the colours that were read still show.
    update();
    return badLines_.isEmpty();
}

QColor Looks::accent() const {
    // Order of choice: the user's accent when not following the desktop, then the desktop's when
    // valid, then the style's standard highlight, and the user's accent only when there is no
    // style.
    if (!colours_.followDesktopAccent)
        return colours_.accent;
    if (desktopAccent_.isValid())
        return desktopAccent_;
    // Following a desktop that names no accent: the style's own highlight.
    const QStyle* style = QApplication::style();
    return style ? style->standardPalette().color(QPalette::Highlight) : colours_.accent;
}

bool Looks::chooseLook(LookKind kind, const QString& fonPath) {
    const LookKind before = colours_.kind;
    colours_.kind = kind;
    fon_.setValue(Look::Selector, lookKindLine(kind));
    // The four list colours follow the new kind only while they are still the old kind's defaults,
    // so colours the user picked are kept; the new defaults go into both the list and memory.
    if (kind != before && hasDefaultListColours(colours_, before)) {
        const LookColours d = defaultColours(kind);
        for (auto [which, colour] : {std::pair{ListColour::Background, d.listBackground},
                                     std::pair{ListColour::Text, d.listText},
                                     std::pair{ListColour::OddStripe, d.oddStripe},
                                     std::pair{ListColour::EvenStripe, d.evenStripe}})
            writeListColour(fon_, which, colour);
        colours_.listBackground = d.listBackground;
        colours_.listText = d.listText;
        colours_.oddStripe = d.oddStripe;
        colours_.evenStripe = d.evenStripe;
    }
    // update runs whether or not the save worked; the return value reports only the save.
    const bool saved = fon_.save(fonPath);
    update();
    return saved;
}

void Looks::setAccent(const QColor& colour) {
    if (!colour.isValid())
        return;
    // While the desktop's accent is followed, the colour is dropped rather than stored, yet update
    // still runs.
    if (!colours_.followDesktopAccent) {
        colours_.accent = colour;
        fon_.setValue(Look::TitlePanelColour, colourLine(colour));
    }
    update();
}

void Looks::setHeaderText(const QColor& colour) {
    if (!colour.isValid())
        return;
    colours_.headerText = colour;
    fon_.setValue(Look::TitleFontColour, colourLine(colour));
    update();
}

void Looks::setTitleBar(const QColor& colour) {
    if (!colour.isValid())
        return;
    colours_.titleBar = colour;
    fon_.setValue(Look::Swatch1, colourLine(colour));
    update();
}

void Looks::setCustomTitleBar(bool on) {
    colours_.customTitleBar = on;
    // Line 4 only ever records that a custom colour was switched on.
    if (on)
        fon_.setFlag(Look::CustomTitleColour, true);
    update();
}

bool Looks::setListColour(ListColour which, const QColor& colour) {
    if (!colour.isValid())
        return false;
    const bool stripe = which == ListColour::OddStripe || which == ListColour::EvenStripe;
    // A stripe colour is refused while stripes are off: nothing is stored or written, and false
    // comes back.
    if (stripe && !list_.stripes)
        return false;
    switch (which) {
    case ListColour::Background: colours_.listBackground = colour; break;
    case ListColour::Text: colours_.listText = colour; break;
    case ListColour::OddStripe: colours_.oddStripe = colour; break;
    case ListColour::EvenStripe: colours_.evenStripe = colour; break;
    }
    writeListColour(fon_, which, colour);
    update();
    return true;
}

void Looks::setFollowDesktopAccent(bool on) {
    colours_.followDesktopAccent = on;
    // Unlike setAccent, the flag is written in both states.
    fon_.setFlag(Look::AccentCheck1, on);
    update();
}

void Looks::setAccentPlayerBar(bool on) {
    colours_.accentPlayerBar = on;
    fon_.setFlag(Look::AccentCheck2, on);
    update();
}

void Looks::setDesktopAccent(const QColor& colour) {
    // Kept only in memory and never written to a list; an invalid colour makes accent() fall back.
    desktopAccent_ = colour;
    update();
}

void Looks::setListFontSize(int size) {
    // A size outside listFontSizes() is ignored without writing anything.
    if (!listFontSizes().contains(size))
        return;
    list_.fontSize = size;
    parmetr_.setValue(Setting::ListFontSize, QString::number(size));
    update();
}

void Looks::setStripes(bool on) {
    list_.stripes = on;
    parmetr_.setFlag(Setting::StripedRows, on);
    update();
}

void Looks::setColumnHeaders(bool on) {
    list_.columnHeaders = on;
    parmetr_.setFlag(Setting::ColumnHeaders, on);
    update();
}

QString Looks::styleSheet() const {
    LookColours shown = colours_;
    // The sheet uses the kind from load, not the one chooseLook set.
    shown.kind = applied_;
    return lookStyleSheet(shown, list_, accent());
}

void Looks::apply() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Nothing happens when the running application is not a QApplication.
    if (!app)
        return;
    if (!paletteApplied_) {
        // The platform style stays for the System kind; every other kind draws with Fusion.
        if (applied_ != LookKind::System)
            app->setStyle(QStringLiteral("Fusion"));
        app->setPalette(lookPalette(applied_));
        paletteApplied_ = true;
    }
    const QString sheet = styleSheet();
    // An unchanged sheet returns here without restyling.
    if (sheet == appliedSheet_)
        return;
    appliedSheet_ = sheet;
    // Restyling every widget is the one costly step of a look change; it runs only when the
    // sheet's text changed.
    app->setStyleSheet(sheet);
}

void Looks::update() {
    // Applied before the signal, so receivers already see the new sheet; the signal is emitted
    // even when the sheet did not change.
    apply();
    Q_EMIT changed();
}

} // namespace korvex
