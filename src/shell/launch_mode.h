// The launch modes chosen by the first command-line argument, compared exactly.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

enum class LaunchMode { Normal, Lang, CheckMusic, Update, Update1, UpdateNow };

// `arguments` are the command-line arguments without the program itself.
LaunchMode parseLaunchMode(const QStringList& arguments);
QString launchModeWord(LaunchMode mode);

} // namespace korvex
