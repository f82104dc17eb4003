// Radio list names become file names ("Radio/" + name + ".zrl"): this decides which names can.
#pragma once
#include <QString>

namespace korvex {

// Why `name` cannot name a list file, as a sentence for the user; empty when it can. Refused:
// an empty name, path separators and the characters file systems reserve (\ / : * ? " < > |),
// control characters, "." and ".." and other names starting with a dot (hidden files, which the
// list of lists would not show), a trailing dot or space, the reserved device names of Windows
// (CON, NUL, COM1, …) and names too long for a file name.
QString listNameProblem(const QString& name);

} // namespace korvex
