// Play station: the stations of the view become the now-playing list (title = station name,
// artist "Radio", no duration, path = stream address) and the chosen one plays, so that
// next and previous step through the stations.
#pragma once

namespace korvex {

class NowPlayingList;
class StationLists;

// False, with the now-playing list untouched, when `row` is not a row of the view.
bool playStationRow(const StationLists& stations, int row, NowPlayingList& nowPlaying);

} // namespace korvex
