// What every radio page works with: the window's parts, the navigation, the settings, the
// player, the station lists and the catalogue, and the ways a page reports to the user.
// RadioPages owns one and hands it to each page it builds. UI thread only.
#pragma once
#include "pages/radio/radio_frame.h"

#include <QLoggingCategory>

class QWidget;

namespace korvex {

class Navigator;
class ProgramSettings;
class RadioCatalogue;
class StationLists;
struct RadioResult;

Q_DECLARE_LOGGING_CATEGORY(lcRadioPages)

struct RadioContext {
    QWidget* window;
    RadioFrame frame;
    RadioHooks hooks;
    Navigator& navigator;
    ProgramSettings& settings;
    RadioPlayer player;
    StationLists& stations;
    RadioCatalogue& catalogue;

    // A failed result's message goes to the user; returns whether it succeeded.
    bool report(const RadioResult& result) const;
    void warn(const QString& text) const;
    bool confirm(const QString& question) const;
    // Shows that page of the radio side panel (`NotebookRADIO` on the side page "radioop").
    void showRadioSidePage(const QString& page) const;
};

} // namespace korvex
