// Opening a file, folder or web address with the program the user's desktop chooses.
#pragma once
#include <QString>

namespace korvex {

// A local path or an address with a scheme; false when the desktop could not open it.
bool openWithSystem(const QString& pathOrAddress);

} // namespace korvex
