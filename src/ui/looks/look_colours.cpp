/*
 * Converts between the text lines of the look file and the settings list and typed values.
 * readLookColours starts from the defaults of the look named in the selector line and overrides
 * each colour whose line parses. colourFromLine and colourLine translate the file's decimal
 * numbers in both directions, and writeListColour writes back a single list colour.
 */
#include "ui/looks/look_colours.h"

#include "core/positional_list.h"
#include "core/settings.h"

namespace korvex {

const QList<int>& listFontSizes() {
    static const QList<int> sizes{9, 10, 12, 14, 16, 18, 20, 22, 23, 25};
    return sizes;
}

LookKind lookKindFromLine(const QString& line) {
    if (line == u"0")
        return LookKind::Dark;
    if (line == u"1")
        return LookKind::White;
    return LookKind::System;
}

// Only System reaches "2", which lookKindFromLine maps back to System.
QString lookKindLine(LookKind kind) {
    switch (kind) {
    case LookKind::Dark: return QStringLiteral("0");
    case LookKind::White: return QStringLiteral("1");
    case LookKind::System: break;
    }
    return QStringLiteral("2");
}

std::optional<QColor> colourFromLine(const QString& line) {
    bool ok = false;
    const qlonglong v = line.trimmed().toLongLong(&ok);
    // The toolkit's colour values also hold system colours (high byte set); those have no
    // meaning here, so only plain RGB values count.
    if (!ok || v < 0 || v > 0xFFFFFF)
        return std::nullopt;
    // E.g. "14120960" is 0xD77800: red 0x00 = 0, green 0x78 = 120, blue 0xD7 = 215.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString colourLine(const QColor& colour) {
    const QColor c = colour.toRgb();
    // The inverse packing: (0, 120, 215) gives 120·256 + 215·65536 = 14120960.
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

LookColours defaultColours(LookKind kind) {
    LookColours c;
    c.kind = kind;
    // Title bar, accent and header text are the same for every look; only the list colours differ
    // between Dark and the other two.
    c.titleBar = QColor(0xf0, 0xf0, 0xf0);
    c.accent = QColor(0, 120, 215);
    c.headerText = Qt::white;
    if (kind == LookKind::Dark) {
        c.listBackground = QColor(0x1c, 0x20, 0x28);
        c.listText = QColor(0xe8, 0xec, 0xf2);
        c.oddStripe = QColor(0x24, 0x2a, 0x34);
        c.evenStripe = QColor(0x1c, 0x20, 0x28);
    } else {
        c.listBackground = Qt::white;
        c.listText = QColor(0x1d, 0x24, 0x30);
        c.oddStripe = QColor(0xf1, 0xf4, 0xf8);
        c.evenStripe = Qt::white;
    }
    return c;
}

bool hasDefaultListColours(const LookColours& colours, LookKind kind) {
    // Only the four list colours are compared; kind, title bar, accent and header text are
    // ignored.
    const LookColours d = defaultColours(kind);
    return colours.listBackground == d.listBackground && colours.listText == d.listText &&
           colours.oddStripe == d.oddStripe && colours.evenStripe == d.evenStripe;
}

LookColours readLookColours(const PositionalList& fon, QStringList* badLines) {
    // The look kind picks which defaults stand in for lines that do not parse.
    LookColours c = defaultColours(lookKindFromLine(fon.value(Look::Selector)));
    const auto colour = [&](int line, QColor& into) {
        if (const auto v = colourFromLine(fon.value(line)))
            into = *v;
        else if (badLines)
            badLines->append(QString::number(line));
    };
    // Flags are read without validation, so they never add to badLines.
    c.customTitleBar = fon.flag(Look::CustomTitleColour);
    colour(Look::Swatch1, c.titleBar);
    colour(Look::Swatch2, c.listBackground);
    colour(Look::Swatch3, c.listText);
    colour(Look::Swatch4, c.oddStripe);
    colour(Look::Swatch5, c.evenStripe);
    colour(Look::TitlePanelColour, c.accent);
    colour(Look::TitleFontColour, c.headerText);
    c.followDesktopAccent = fon.flag(Look::AccentCheck1);
    c.accentPlayerBar = fon.flag(Look::AccentCheck2);
    return c;
}

ListOptions readListOptions(const PositionalList& parmetr) {
    ListOptions o;
    // A size the chooser does not offer, such as 11 or an unparsable line (0), leaves the default
    // 10.
    const int size = parmetr.value(Setting::ListFontSize).trimmed().toInt();
    if (listFontSizes().contains(size))
        o.fontSize = size;
    o.stripes = parmetr.flag(Setting::StripedRows);
    o.columnHeaders = parmetr.flag(Setting::ColumnHeaders);
    return o;
}

void writeListColour(PositionalList& fon, ListColour which, const QColor& colour) {
    // Swatch2 also stands for a value outside the four listed cases.
    int line = Look::Swatch2;
    switch (which) {
    case ListColour::Background: line = Look::Swatch2; break;
    case ListColour::Text: line = Look::Swatch3; break;
    case ListColour::OddStripe: line = Look::Swatch4; break;
    case ListColour::EvenStripe: line = Look::Swatch5; break;
    }
    fon.setValue(line, colourLine(colour));
}

} // namespace korvex
