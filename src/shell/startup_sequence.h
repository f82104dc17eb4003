// The fixed order in which the main window's creation, show and close handlers bring the
// subsystems up and down. Each subsystem's controller attaches its part to a step; the
// handlers run the steps in this order, so a subsystem plugs in without touching the order.
#pragma once
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace korvex {

enum class StartStep {
    // The window is created
    JumpList,
    ClearStartFlags,
    CreateOwnedObjects,
    ClearLanguageChoice,
    LoadSettingsLists,
    WriteWindowHandle,
    // The window is first shown
    VkSignInWindow,
    HideAccentBarOption,
    Look,
    InterfaceTexts,
    ResetStartState,
    LoadProgramSettings,
    ButtonPictures,
    RadioLists,
    VisualisationList,
    AcceptDrops,
    DspPluginList,
    FolderWatcherAndTags,
    Player,
    EqualizerFileTypesSpectrum,
    VkBroadcastSwitch,
    Library,
    StartArgument,
    StatusTimer,
    RealignLists,
    WindowSize,
    WindowShown,
    LibraryGridOptions,
    CrossfadeReady,
    UpdateCheck,
    ColumnLayouts,
    // The window becomes active
    Activate,
    // The window is closed
    JumpListReset,
    StopPlayback,
    StopStatusTimer,
    ScreenSaverOn,
    SaveAll,
    BrowserShutdown,
    VkBroadcastOff,
    HubBlank,
    EndProcess,
};

const char* stepName(StartStep step);

class StartupSequence {
public:
    void attach(StartStep step, std::function<void()> action);
    // Runs the attached actions of every step from `first` to `last`, in order.
    void run(StartStep first, StartStep last);
    // The steps of that range no subsystem has attached to yet.
    std::vector<StartStep> waiting(StartStep first, StartStep last) const;

private:
    std::map<StartStep, std::vector<std::function<void()>>> steps_;
};

} // namespace korvex
