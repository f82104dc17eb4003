#include "radio/radio_play.h"

#include "playlists/now_playing.h"
#include "radio/station_lists.h"

namespace korvex {

bool playStationRow(const StationLists& stations, int row, NowPlayingList& nowPlaying) {
    if (row < 0 || row >= stations.rowCount())
        return false;
    nowPlaying.clear();
    const QString artist = QStringLiteral("Radio");
    for (int i = 0; i < stations.rowCount(); ++i)
        nowPlaying.append(stations.stationNames()[i], artist, QString(), stations.stationAddresses()[i]);
    // By row, not by address: a list may hold the same address twice.
    nowPlaying.playRow(row);
    return true;
}

} // namespace korvex
