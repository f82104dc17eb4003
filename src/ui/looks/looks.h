// The look of the running window: the colours of "fon.ini", the list options of the settings
// list and the accent in effect (the user's, or the desktop's while the look follows it),
// applied to the application as a palette and one style sheet. Every change writes its line
// into the in-memory lists at once (the settings save writes the files), except the look
// itself, which is saved at once and shows from the next start. A change that leaves the
// sheet as it was costs nothing. UI thread.
#pragma once
#include "ui/looks/look_colours.h"

#include <QObject>
#include <QString>

namespace korvex {

class PositionalList;

class Looks : public QObject {
    Q_OBJECT
public:
    // `fon` is "zunosys/fon/fon.ini" in memory, `parmetr` the settings list; both outlive this.
    Looks(PositionalList& fon, PositionalList& parmetr, QObject* parent = nullptr);
    ~Looks() override;

    // The window's looks while it exists (pages that paint rows read the list colours here).
    static Looks* current();

    // Load look: reads both lists; the look kind read here is the one applied until the next
    // start. Returns false when a colour line holds no number (badLines() names them).
    bool load();
    const QStringList& badLines() const { return badLines_; }

    const LookColours& colours() const { return colours_; }
    const ListOptions& listOptions() const { return list_; }
    LookKind appliedKind() const { return applied_; }
    // The accent in effect.
    QColor accent() const;
    QColor desktopAccent() const { return desktopAccent_; }

    // Writes line 0 and saves "fon.ini" at once (to `fonPath`); the window keeps its look
    // until the next start. List colours that are still the old look's defaults follow.
    bool chooseLook(LookKind kind, const QString& fonPath);
    // Apply accent: stored in line 14 unless the desktop's accent is followed.
    void setAccent(const QColor& colour);
    void setHeaderText(const QColor& colour);
    void setTitleBar(const QColor& colour);
    void setCustomTitleBar(bool on);
    // Stripe colours change only while stripes are on; returns whether the colour was taken.
    bool setListColour(ListColour which, const QColor& colour);
    void setFollowDesktopAccent(bool on);
    void setAccentPlayerBar(bool on);
    // The desktop's accent; an invalid colour: the desktop has none (the look's own then).
    void setDesktopAccent(const QColor& colour);
    void setListFontSize(int size);
    void setStripes(bool on);
    void setColumnHeaders(bool on);

    // The style sheet of the current values.
    QString styleSheet() const;
    // Sets the palette and style sheet on the application when they differ from the last ones.
    void apply();

Q_SIGNALS:
    // Any value changed (after the application has the new sheet).
    void changed();

private:
    void update();

    PositionalList& fon_;
    PositionalList& parmetr_;
    LookColours colours_;
    ListOptions list_;
    LookKind applied_ = LookKind::White;
    QColor desktopAccent_;
    QStringList badLines_;
    QString appliedSheet_;
    bool paletteApplied_ = false;
};

} // namespace korvex
