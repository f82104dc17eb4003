// The user's colours of "zunosys/fon/fon.ini" and the list options of the settings list as
// typed values. Colours in the file are decimal numbers with red in the low byte, then green,
// then blue.
#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvex {

class PositionalList;

enum class LookKind { Dark, White, System };

// Which list colour a choice sets (the chooser's target).
enum class ListColour { Background, Text, EvenStripe, OddStripe };

struct LookColours {
    LookKind kind = LookKind::White;
    bool customTitleBar = false;  // line 4
    QColor titleBar;              // line 6
    QColor listBackground;        // line 8
    QColor listText;              // line 9
    QColor oddStripe;             // line 11, rows 1, 3, 5 …
    QColor evenStripe;            // line 12, rows 0, 2, 4 …
    QColor accent;                // line 14, the user's accent
    QColor headerText;            // line 15
    bool followDesktopAccent = false;  // line 16
    bool accentPlayerBar = false;      // line 17
    bool operator==(const LookColours&) const = default;
};

// The list options of "parfile.ini": font size (30), striped rows (31), column headers (32).
struct ListOptions {
    int fontSize = 10;
    bool stripes = false;
    bool columnHeaders = true;
    bool operator==(const ListOptions&) const = default;
};

// The font sizes the list font chooser offers.
const QList<int>& listFontSizes();

// "0" dark, "1" white, anything else the plain system look.
LookKind lookKindFromLine(const QString& line);
QString lookKindLine(LookKind kind);

std::optional<QColor> colourFromLine(const QString& line);
QString colourLine(const QColor& colour);

// The colours a look starts from: used for a line that holds no colour and when the user
// switches looks while the list colours are still the other look's.
LookColours defaultColours(LookKind kind);
// Whether the list colours are those `kind` starts with.
bool hasDefaultListColours(const LookColours& colours, LookKind kind);

// Reads the lines of "fon.ini". A line that holds no colour number keeps the look's default
// and is named in `badLines` (its text stays in the file until the user picks that colour).
LookColours readLookColours(const PositionalList& fon, QStringList* badLines = nullptr);
ListOptions readListOptions(const PositionalList& parmetr);

// Writes one colour or flag line (only the line asked for: the others keep their text).
void writeListColour(PositionalList& fon, ListColour which, const QColor& colour);

} // namespace korvex
