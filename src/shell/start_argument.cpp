#include "shell/start_argument.h"

namespace korvex {
namespace {
bool isCode(const QString& a) {
    static const QStringList codes = {QStringLiteral("0"),  QStringLiteral("1"),
                                      QStringLiteral("2"),  QStringLiteral("3"),
                                      QStringLiteral("00"), QStringLiteral("04"),
                                      QStringLiteral("05"), QStringLiteral("01")};
    return codes.contains(a);
}

// A desktop link names its album or artist in the second argument; without one there is
// nothing to show, so the link button is not pressed.
void openLink(const QString& button, const QStringList& arguments, ShellCommands& shell) {
    if (arguments.size() >= 2) {
        shell.setCaption(button, arguments.at(1));
        shell.click(button);
    }
    shell.bringToFront();
}
} // namespace

bool startArgumentOpensOwnPage(const QStringList& arguments) {
    static const QStringList own = {QStringLiteral("3"), QStringLiteral("00"), QStringLiteral("04"),
                                    QStringLiteral("05"), QStringLiteral("01")};
    return !arguments.isEmpty() && own.contains(arguments.first());
}

void ApplyStartArgument(const QString& setting38, const QStringList& arguments, ShellCommands& shell) {
    if (setting38 != u"00" || arguments.isEmpty())
        return;
    const QString& first = arguments.first();
    if (!isCode(first)) {
        shell.openFileFolder(first);
        shell.setSideMode(QStringLiteral("lib"));
    }
    if (first == u"3") {
        shell.bringToFront();
        shell.click(QStringLiteral("d5"));
    } else if (first == u"00") {
        shell.bringToFront();
        shell.click(QStringLiteral("s8"));
    } else if (first == u"01") {
        shell.bringToFront();
        shell.startTimer(QStringLiteral("vkenter"));
    } else if (first == u"04") {
        openLink(QStringLiteral("Button64"), arguments, shell);
    } else if (first == u"05") {
        openLink(QStringLiteral("Button65"), arguments, shell);
    }
}

} // namespace korvex
