// `applyStartArgument`: the first instance's own handling of its command-line argument at the
// end of the start, when setting 38 asks for it.
#pragma once
#include "shell/shell_commands.h"

#include <QStringList>

namespace korvex {

// `arguments` are the command-line arguments without the program itself.
void applyStartArgument(const QString& setting38, const QStringList& arguments,
                        ShellCommands& shell);

// The text a second start hands to the running player for its first argument: a relative path
// that names a file or folder from the sender's working folder becomes absolute, since the
// running player resolves nothing in its own; codes, addresses and other text go unchanged.
QString handOffArgument(const QString& argument);

// The codes after which the start does not open the song page itself.
bool startArgumentOpensOwnPage(const QStringList& arguments);

} // namespace korvex
