// Swapping two folders' names in one step, so that a crash at any moment leaves each name on
// a whole folder (the program folder and its update are swapped this way).
#pragma once
#include <QString>

namespace korvex {

enum class FolderExchange { Atomic, TwoRenames, Failed };

// Gives `a` the content of `b` and `b` that of `a`. Both must exist on one file system.
// Where the file system cannot swap in one step, two renames through `spare` (which must not
// exist) are made instead: a crash between them leaves `a` missing and its folder at `spare`.
FolderExchange exchangeFolders(const QString& a, const QString& b, const QString& spare,
                               QString* error = nullptr);

} // namespace korvex
