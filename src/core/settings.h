// The settings files of the program folder, loaded at start and written by the save routine.
// The widgets read their start values from here and write their current values back before
// a save; steps whose control does not exist yet simply keep the line they read.
#pragma once
#include "core/positional_list.h"

#include <QRect>
#include <functional>
#include <vector>

namespace korvex {

// Lines of the positional settings list "zunosys/parfile.ini".
namespace Setting {
constexpr int VolumeStep = 10;        // 0..10, volume = step * 10 %
constexpr int CrossfadeLength = 14;   // ms, 0..3000
constexpr int CrossfadeLead = 15;     // s, 0..50
constexpr int CrossfadeKind = 16;     // "0" fade out then start, "1" overlap
constexpr int CrossfadeOn = 17;
constexpr int RecordFolder = 18;
constexpr int CollectNewMusic = 19;
constexpr int LimitNewMusic = 20;
constexpr int NewMusicLimit = 21;
constexpr int WebSearchPattern = 22;
constexpr int WebSearchIndex = 23;
constexpr int HideLibraryUpdate = 24;
constexpr int CheckMusicAtStart = 25;
constexpr int VkColumn0Width = 26;
constexpr int VkColumn1Width = 27;
constexpr int Maximized = 28;
constexpr int RadioHint = 29;
constexpr int ListFontSize = 30;
constexpr int StripedRows = 31;
constexpr int ColumnHeaders = 32;
constexpr int RecordingKeptOption = 34; // `CheckBox15`, kept and restored only
constexpr int Visualisation = 35;
constexpr int SystemTitleBar = 36;      // `CheckBox16`
constexpr int StartArgument = 38;     // "00": the first instance opens its argument
constexpr int VkNotice = 39;          // "vk1" / "vk0"
constexpr int VkBroadcast = 40;
constexpr int LooksKeptOption = 41;     // `CheckBox17`, kept and restored only
constexpr int ImportM3uOnScan = 42;
constexpr int TopChartSource = 43;
constexpr int Count = 44;
} // namespace Setting

// Lines of "zunosys/fon/fon.ini".
namespace Look {
constexpr int Selector = 0;           // "0" dark, "1" white style file, other: system look
constexpr int CustomTitleColour = 4;
constexpr int Swatch1 = 6;
constexpr int Swatch2 = 8;
constexpr int Swatch3 = 9;
constexpr int Swatch4 = 11;
constexpr int Swatch5 = 12;
constexpr int TitlePanelColour = 14;
constexpr int TitleFontColour = 15;
constexpr int AccentCheck1 = 16;
constexpr int AccentCheck2 = 17;
constexpr int Count = 18;
} // namespace Look

enum class WindowState { Normal, Maximized, Minimized, FullScreen };

class ProgramSettings {
public:
    // Reads "lang.par" and "zunosys/parfile.ini" (the main window's creation).
    void loadCore();
    // Reads "zunosys/fon/fon.ini" (before the first window and again at start-up).
    void loadLook();
    // Reads the rest: findfolder.ini, VKpar.ini (when present), web.ini, webHTTP.ini, size.ini.
    void loadRest();

    PositionalList parmetr;   // zunosys/parfile.ini, written as UTF-16
    PositionalList langPar;   // lang.par
    PositionalList fon;       // zunosys/fon/fon.ini
    PositionalList vkPar;     // zunosys/VKpar.ini (only when hasVkPar)
    bool hasVkPar = false;
    QStringList findFolders;  // zunosys/findfolder.ini as read (all lines)
    QStringList webNames;     // zunosys/web.ini
    QStringList webPatterns;  // zunosys/webHTTP.ini
    QRect windowRect;         // from zunosys/size.ini: top, left, height, width
    bool hasWindowRect = false;

    // The library folders that exist (the folder list at start).
    QStringList existingFindFolders() const;

    // What the save routine needs from the window; every hook may be left empty.
    struct SaveHooks {
        std::function<void()> saveEqualizer;
        std::function<void()> saveColumnLayouts;
        std::function<WindowState()> windowState;
        std::function<QRect()> normalGeometry;
        // Writes the controls' values into parmetr (lines 40, 10, 14, 15, 18, 16, 17, 24, 25,
        // 31, 32, 34, 36, 41, 42) and fon (lines 16, 17); the VK fields into vkPar lines 0, 1.
        std::function<void(ProgramSettings&)> collectControls;
    };
    // The save routine, in its fixed order. Returns false when any file could not be written
    // (each write is atomic, so a failed one leaves the previous file whole).
    bool saveAll(const SaveHooks& hooks);

    static void writeSizeFile(const QRect& r);
};

} // namespace korvex
