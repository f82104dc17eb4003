// Column layouts of the list views (".cfg" files): one INI section per display position,
// "[ListView.Column.Index=n]" with the column's identity "ID" and its "Width".
#pragma once
#include <QString>

class QHeaderView;

namespace korvex {

// Writes every column in display order. The identity of a column is its logical index.
bool saveColumnLayout(const QHeaderView* header, const QString& path);
// Walks the positions 0..count-1: reads "ID" (default the position) and moves that column
// there with the width from "Width" (default its current width); an identity that names no
// column skips the position. A missing file changes nothing.
void loadColumnLayout(QHeaderView* header, const QString& path);

} // namespace korvex
