#include "shell/launch.h"

#include "core/platform/single_instance.h"
#include "core/settings.h"
#include "shell/base_look.h"
#include "shell/event_trace.h"
#include "shell/log.h"
#include "pages/library/new_music_check.h"
#include "shell/lang/language_mode.h"
#include "pages/update/update_mode.h"
#include "shell/main_window.h"
#include "shell/start_argument.h"
#include "shell/subsystems.h"

#include <QApplication>

namespace korvex {

int runPlayer(const QStringList& arguments) {
    auto instance = createSingleInstance();
    switch (instance->acquire()) {
    case SingleInstance::Lock::HeldByOther: {
        // The running player has its own working folder: a relative path is made absolute here.
        const QString handed = arguments.isEmpty() ? QString() : handOffArgument(arguments.first());
        const auto delivery =
            instance->handOff(arguments.isEmpty() ? nullptr : &handed, kHandoffAnswerTimeoutMs);
        const char* outcome = delivery == SingleInstance::Delivery::Handled ? "handled"
                              : delivery == SingleInstance::Delivery::Refused ? "refused"
                                                                              : "no answer";
        trace::event(QStringLiteral("handoff sent: ") + QLatin1String(outcome));
        if (delivery != SingleInstance::Delivery::Handled)
            qCWarning(lcShell) << "the running player did not take the hand-off:" << outcome;
        return delivery == SingleInstance::Delivery::Handled ? 0 : 1;
    }
    case SingleInstance::Lock::Unavailable:
        // Without a lock there is no way to find a running player: start anyway.
        qCWarning(lcShell) << "starting without the single-instance check";
        break;
    case SingleInstance::Lock::Acquired:
        break;
    }

    ProgramSettings look;
    look.loadLook();
    applyBaseLook(look.fon.value(Look::Selector));

    MainWindow window(arguments);
    Subsystems subsystems(window);
    window.show();
    // Messages are taken only once the window is up; a second start retries until then.
    instance->listen([&window](const HandoffRecord& r) { window.receiveHandoff(r); },
                     [](const QString& reason) { trace::event(QStringLiteral("refused ") + reason); });
    trace::event(QStringLiteral("ready"));
    return QApplication::exec();
}

int runSecondaryMode(LaunchMode mode, const QStringList& arguments) {
    // The one place where a mode finds its window.
    switch (mode) {
    case LaunchMode::Lang:
        // The secondary windows wear the white look of the style file.
        applyBaseLook(QStringLiteral("1"));
        return runLanguageMode();                                   // LanguageWindow
    case LaunchMode::CheckMusic:
        applyBaseLook(QStringLiteral("1"));
        return runCheckMusicMode();                                 // NewMusicCheckWindow
    case LaunchMode::Update:
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Update"));
        applyBaseLook(QStringLiteral("1"));
        return runUpdateMode(UpdateMode::CheckAtStart);             // UpdateWindow
    case LaunchMode::Update1:
        applyBaseLook(QStringLiteral("1"));
        return runUpdateMode(UpdateMode::CheckAsked);
    case LaunchMode::UpdateNow:
        applyBaseLook(QStringLiteral("1"));
        return runUpdateMode(UpdateMode::Download);
    case LaunchMode::Normal: return runPlayer(arguments);
    }
    return runPlayer(arguments);
}

} // namespace korvex
