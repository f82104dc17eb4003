// The file patterns the audio library opens, built when the library starts: the decoder
// plug-ins' extension lists (each ";" + its list, e.g. ";*.flac;*.fla") and the whole audio
// list (built-in formats, modules, then the plug-ins' lists). Empty before the first player
// is created. The file-type tests of the library take these as parameters.
#pragma once
#include <QString>

namespace korvex {

QString PluginPatterns();
QString AudioPatterns();

} // namespace korvex
