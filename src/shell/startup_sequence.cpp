/*
 * Keeps a list of actions for each step and runs them step by step, in the order the enum declares
 * its steps. attach appends an action to a step's list. run walks an inclusive range of steps by
 * their integer values and calls each step's actions in the order they were attached. waiting
 * reports the steps of a range that have nothing attached. Because run counts through the integer
 * values, moving an enumerator moves when its actions run.
 */
#include "shell/startup_sequence.h"

namespace korvex {

const char* stepName(StartStep step) {
    switch (step) {
    case StartStep::JumpList: return "JumpList";
    case StartStep::ClearStartFlags: return "ClearStartFlags";
    case StartStep::CreateOwnedObjects: return "CreateOwnedObjects";
    case StartStep::ClearLanguageChoice: return "ClearLanguageChoice";
    case StartStep::LoadSettingsLists: return "LoadSettingsLists";
    case StartStep::WriteWindowHandle: return "WriteWindowHandle";
    case StartStep::VkSignInWindow: return "VkSignInWindow";
    case StartStep::HideAccentBarOption: return "HideAccentBarOption";
    case StartStep::Look: return "Look";
    case StartStep::InterfaceTexts: return "InterfaceTexts";
    case StartStep::ResetStartState: return "ResetStartState";
    case StartStep::LoadProgramSettings: return "LoadProgramSettings";
    case StartStep::ButtonPictures: return "ButtonPictures";
    case StartStep::RadioLists: return "RadioLists";
    case StartStep::VisualisationList: return "VisualisationList";
    case StartStep::AcceptDrops: return "AcceptDrops";
    case StartStep::DspPluginList: return "DspPluginList";
    case StartStep::FolderWatcherAndTags: return "FolderWatcherAndTags";
    case StartStep::Player: return "Player";
    case StartStep::EqualizerFileTypesSpectrum: return "EqualizerFileTypesSpectrum";
    case StartStep::VkBroadcastSwitch: return "VkBroadcastSwitch";
    case StartStep::Library: return "Library";
    case StartStep::StartArgument: return "StartArgument";
    case StartStep::StatusTimer: return "StatusTimer";
    case StartStep::RealignLists: return "RealignLists";
    case StartStep::WindowSize: return "WindowSize";
    case StartStep::WindowShown: return "WindowShown";
    case StartStep::LibraryGridOptions: return "LibraryGridOptions";
    case StartStep::CrossfadeReady: return "CrossfadeReady";
    case StartStep::UpdateCheck: return "UpdateCheck";
    case StartStep::ColumnLayouts: return "ColumnLayouts";
    case StartStep::Activate: return "Activate";
    case StartStep::JumpListReset: return "JumpListReset";
    case StartStep::StopPlayback: return "StopPlayback";
    case StartStep::StopStatusTimer: return "StopStatusTimer";
    case StartStep::ScreenSaverOn: return "ScreenSaverOn";
    case StartStep::SaveAll: return "SaveAll";
    case StartStep::BrowserShutdown: return "BrowserShutdown";
    case StartStep::VkBroadcastOff: return "VkBroadcastOff";
    case StartStep::HubBlank: return "HubBlank";
    case StartStep::EndProcess: return "EndProcess";
    }
    // Reached only for a value that matches no enumerator, such as an integer cast to StartStep.
    return "?";
}

void StartupSequence::attach(StartStep step, std::function<void()> action) {
    // operator[] creates the step's list on its first attach. Attaching the same action twice
    // makes it run twice.
    steps_[step].push_back(std::move(action));
}

void StartupSequence::run(StartStep first, StartStep last) {
    // Both ends are included, and nothing runs when first comes after last. The loop relies on the
    // enumerators having consecutive default values from zero. For example, run(Look,
    // InterfaceTexts) visits Look and then InterfaceTexts.
    for (int s = static_cast<int>(first); s <= static_cast<int>(last); ++s) {
        const auto it = steps_.find(static_cast<StartStep>(s));
        // A step with no actions is skipped silently.
        if (it == steps_.end())
            continue;
        // Copy: an action may attach further actions (a controller created by an earlier step).
        const auto actions = it->second;
        // An action attached to this same step while the loop runs waits for the next run. One
        // attached to a later step of the range does run, because each step is looked up when its
        // turn comes.
        for (const auto& action : actions)
            action();
    }
}

// Returns the steps in enum order, and an empty list when first comes after last.
std::vector<StartStep> StartupSequence::waiting(StartStep first, StartStep last) const {
    std::vector<StartStep> out;
    for (int s = static_cast<int>(first); s <= static_cast<int>(last); ++s)
        if (!steps_.count(static_cast<StartStep>(s)))
            out.push_back(static_cast<StartStep>(s));
    return out;
}

} // namespace korvex
