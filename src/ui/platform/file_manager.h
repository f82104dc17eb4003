// Showing a file in the desktop's file manager, with the file selected where the manager can.
#pragma once
#include <QString>

namespace korvex {

// Asks the file manager over the session bus to show `path` selected, without waiting for
// it; when no bus is there, or the manager does not answer, the file's folder is opened with
// the system instead. False when the file does not exist.
bool showInFileManager(const QString& path);

} // namespace korvex
