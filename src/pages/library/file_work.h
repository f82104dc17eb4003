// Copying and deleting library files for the pages' menus. Safe to call off the UI thread.
#pragma once
#include <QString>

namespace korvex {

// Copies `source` into `folder` under its own name. A name already taken there gets
// "name (1).ext", "name (2).ext" … rather than replacing someone's file (also when the folder
// is the file's own). The copy is written under a hidden temporary name first and renamed
// when whole, so a failed copy leaves nothing behind. Returns the new path, or empty.
QString copyFileInto(const QString& source, const QString& folder);

// Deletes a file, clearing a read-only mark first. True when this call removed it; false
// for a missing file (the caller names it: it was not where the library said), a folder, or
// a file that stays.
bool deleteFileForce(const QString& path);

} // namespace korvex
