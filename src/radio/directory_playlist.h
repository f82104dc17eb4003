// The station in a playlist downloaded from a radio directory's page (".m3u" as the
// directories serve it, or a bare address; ".pls" too).
#pragma once
#include "radio/radio_line.h"

#include <QStringList>

namespace korvex {

// The first "-1," (the duration of an "#EXTINF:" line) marks the title: the rest of its line.
// The address is the line after it. Without the marker the first line is the title and the
// second the address. When the address line is empty or missing, the title is the address
// too (a playlist holding only a bare address). A ".pls" body ("[playlist]") gives File1 and
// Title1 (the address when there is no title). Both values are trimmed; an empty playlist
// gives an empty station.
RadioStation stationFromDirectoryPlaylist(const QStringList& lines);

} // namespace korvex
