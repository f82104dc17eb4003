/*
 * Saves and restores the order and widths of a header view's columns as an INI file, one section
 * per display position named by sectionName. Saving records, for each position, the logical index
 * shown there and its width; loading moves each recorded column to its position and resizes it.
 */
#include "ui/column_layout.h"

#include "core/ini_file.h"

#include <QHeaderView>

namespace korvex {
namespace {
QString sectionName(int n) {
    return QStringLiteral("ListView.Column.Index=%1").arg(n);
}
} // namespace

bool saveColumnLayout(const QHeaderView* header, const QString& path) {
    IniFile ini;
    for (int n = 0; n < header->count(); ++n) {
        const int logical = header->logicalIndex(n);
        ini.setValue(sectionName(n), QStringLiteral("ID"), QString::number(logical));
        ini.setValue(sectionName(n), QStringLiteral("Width"),
                     QString::number(header->sectionSize(logical)));
    }
    return ini.save(path);
}

void loadColumnLayout(QHeaderView* header, const QString& path) {
    IniFile ini;
    if (!ini.load(path))
        return;
    const bool wasBlocked = header->blockSignals(false);
    // Updates stay off while sections move, so the header repaints once at the end instead of
    // after each move.
    header->setUpdatesEnabled(false);
    for (int n = 0; n < header->count(); ++n) {
        const int id = ini.intValue(sectionName(n), QStringLiteral("ID"), n);
        if (id < 0 || id >= header->count())
            continue;
        const int from = header->visualIndex(id);
        // Positions are settled in ascending order; a column already at position n is not moved.
        if (from != n)
            header->moveSection(from, n);
        const int width = ini.intValue(sectionName(n), QStringLiteral("Width"), header->sectionSize(id));
        // A negative width read from the file is ignored and the column keeps its size.
        if (width >= 0)
            header->resizeSection(id, width);
    }
    header->setUpdatesEnabled(true);
    header->blockSignals(wasBlocked);
}

} // namespace korvex
