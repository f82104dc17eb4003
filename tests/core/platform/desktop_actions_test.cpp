/*
 * Checks that desktopEntry writes one Desktop Action per task, in order as task0, task1 and so on,
 * each running the quoted executable with the task code in double quotes. A line break in a name
 * becomes a space, and a task without an icon gets no Icon line.
 */
#include "core/platform/desktop_actions.h"

#include <gtest/gtest.h>

using namespace korvex;

TEST(DesktopActions, EveryTaskStartsTheExecutableWithItsCodeSafelyQuoted) {
    const QString exe = QStringLiteral("/opt/My \"Player\" $HOME/50%/Korvex");
    const QString text = QString::fromUtf8(desktopEntry(
        exe, QStringLiteral("Korvex Player"),
        {{QStringLiteral("2"), QStringLiteral("Next\ntrack"), QStringLiteral("/p/next.ico")},
         {QStringLiteral("00"), QStringLiteral("Radio"), {}}}));
    // Inside double quotes, " and $ get a backslash. Each backslash is then doubled for the
    // desktop-file string escape, and % becomes %%.
    const QString quoted = QStringLiteral(R"("/opt/My \\"Player\\" \\$HOME/50%%/Korvex")");
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + quoted + QStringLiteral(" %F\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Actions=task0;task1;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[Desktop Action task0]\nName=Next track\nExec=") + quoted
                              + QStringLiteral(" \"2\"\nIcon=/p/next.ico\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[Desktop Action task1]\nName=Radio\nExec=") + quoted
                              + QStringLiteral(" \"00\"\n")));
}
