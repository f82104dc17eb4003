/*
 * Maps the first command-line argument to a launch mode through one word table that serves both
 * directions; a missing first argument, an unknown word or a word in another case gives Normal.
 */
#include "shell/launch_mode.h"

namespace korvex {
namespace {
struct Word {
    const char16_t* text;
    LaunchMode mode;
};
constexpr Word kWords[] = {
    {u"lang", LaunchMode::Lang},       {u"checkmusic", LaunchMode::CheckMusic},
    {u"update", LaunchMode::Update},   {u"update1", LaunchMode::Update1},
    {u"updatenow", LaunchMode::UpdateNow},
};
} // namespace

LaunchMode parseLaunchMode(const QStringList& arguments) {
    if (arguments.isEmpty())
        return LaunchMode::Normal;
    for (const Word& w : kWords)
        if (arguments.first() == QStringView(w.text))
            return w.mode;
    return LaunchMode::Normal;
}

QString launchModeWord(LaunchMode mode) {
    for (const Word& w : kWords)
        if (w.mode == mode)
            return QString::fromUtf16(w.text);
    return {};
}

} // namespace korvex
