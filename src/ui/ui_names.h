// The names that more than one module spells: the frame's notebooks and their pages, and the
// controls that the frame builds and other modules wire, press or caption. Controls carry
// these as their objectName (tests, screenshots and the interface-text table find them by
// it); code that connects modules hands typed pointers and hooks around instead of searching
// for a widget by name.
#pragma once
#include <QLatin1StringView>

namespace korvex::names {

using Name = QLatin1StringView;

// Notebooks: stacks of named pages (ui/notebook_pages.h).
inline constexpr Name NotebookMAIN{"NotebookMAIN"};         // the content
inline constexpr Name NotebookLIB{"NotebookLIB"};           // the library, on main page "lib"
inline constexpr Name NotebookmainMEnu{"NotebookmainMEnu"}; // the side panel
inline constexpr Name NotebookPAR{"NotebookPAR"};           // the settings, on side page "op"
inline constexpr Name NotebookPLAYLIST{"NotebookPLAYLIST"};
inline constexpr Name NotebookRADIOCatalog{"NotebookRADIOCatalog"};
inline constexpr Name NotebookShowVk{"NotebookShowVk"};
inline constexpr Name NotebookTOP{"NotebookTOP"};
inline constexpr Name NotebookVK{"NotebookVK"};
inline constexpr Name NotebookRADIO{"NotebookRADIO"};
inline constexpr Name NotebookEQ{"NotebookEQ"};
inline constexpr Name NotebookTAG{"NotebookTAG"};
inline constexpr Name NotebookPERS{"NotebookPERS"};

// Pages of NotebookMAIN.
namespace mainPage {
inline constexpr Name lib{"lib"};
inline constexpr Name par{"par"};
inline constexpr Name video{"video"}; // the video window's page
inline constexpr Name show{"show"};   // now playing
inline constexpr Name hub{"hub"};
inline constexpr Name vis{"vis"};
inline constexpr Name first{"first"};
inline constexpr Name sel{"sel"};
} // namespace mainPage

// Pages of NotebookLIB.
namespace libraryPage {
inline constexpr Name sort{"sort"}; // the artist, album and genre grids
inline constexpr Name all{"all"};   // the song list
inline constexpr Name playlist{"playlist"};
inline constexpr Name video{"video"}; // the video grid
inline constexpr Name radio{"radio"};
inline constexpr Name vk{"vk"};
inline constexpr Name top{"top"};
inline constexpr Name load{"load"};
inline constexpr Name nofile{"nofile"}; // the empty-library prompt
} // namespace libraryPage

// Pages of NotebookmainMEnu.
namespace sidePage {
inline constexpr Name main{"main"};
inline constexpr Name music{"music"};
inline constexpr Name VK{"VK"};
inline constexpr Name radio{"radio"};
inline constexpr Name par{"par"}; // the settings menu
inline constexpr Name folder{"folder"};
inline constexpr Name play{"play"};
inline constexpr Name op{"op"}; // holds NotebookPAR
inline constexpr Name vkfr{"vkfr"};
inline constexpr Name radioop{"radioop"};
inline constexpr Name ar{"ar"};
inline constexpr Name addinpl{"addinpl"};
inline constexpr Name addalvk{"addalvk"};
inline constexpr Name addradio{"addradio"};
inline constexpr Name addcover{"addcover"};
inline constexpr Name top{"top"};
inline constexpr Name sel{"sel"};
} // namespace sidePage

// Pages of NotebookPAR.
namespace settingsPage {
inline constexpr Name parlib{"parlib"};
inline constexpr Name play{"play"};
inline constexpr Name eq{"eq"};
inline constexpr Name info{"info"};
inline constexpr Name radio{"radio"};
inline constexpr Name per{"per"};
inline constexpr Name slaid{"slaid"};
inline constexpr Name file{"file"};
inline constexpr Name about{"about"};
inline constexpr Name eqpar{"eqpar"};
inline constexpr Name scrobble{"scrobble"};
} // namespace settingsPage

// The header.
inline constexpr Name header{"Panel1"};
inline constexpr Name headerCaption{"Panel1Caption"}; // the current section's title
inline constexpr Name sideMenuButton{"SpeedButton74"}; // side-panel menu
inline constexpr Name backButton{"SpeedButton63"}; // back
inline constexpr Name pageMenuButton{"SpeedButton6"};   // the page's menu
inline constexpr Name searchEdit{"Edit13"};               // search text
inline constexpr Name searchButton{"SpeedButton24"}; // search

// The notice panel above the pages and the empty-library prompt.
inline constexpr Name noticePanel{"Panel75"};
inline constexpr Name noticeLabel{"Label88"};
inline constexpr Name noticeButton{"Button37"};
inline constexpr Name emptyLibraryLabel{"Label197"};
inline constexpr Name emptyLibraryImage{"Image82"};

// The side panel and its menus.
inline constexpr Name sideSplit{"SplitView1"};
inline constexpr Name sidePanel{"Panel108"};
inline constexpr Name sidePanelTitle{"Panel108Title"};
inline constexpr Name closeSideButton{"SpeedButton73"}; // closes the side panel
inline constexpr Name sideHeaderButton{"SpeedButton75"}; // the side header
inline constexpr Name nowPlayingListButton{"SpeedButton76"}; // the now-playing list
inline constexpr Name musicEntry{"d4q"};                     // main menu: music
inline constexpr Name videosEntry{"c2"};                       // main menu: videos
inline constexpr Name playlistsEntry{"d5"};                       // main menu: playlists
inline constexpr Name updateEntry{"SpeedButton47"}; // main menu: update
inline constexpr Name artistsEntry{"d1"};                       // music: artists
inline constexpr Name albumsEntry{"d2"};                       // music: albums
inline constexpr Name genresEntry{"v1"};                       // music: genres
inline constexpr Name allSongsEntry{"d4"};                       // music: all songs
inline constexpr Name musicVideosEntry{"SpeedButton72"}; // music: videos

} // namespace korvex::names
