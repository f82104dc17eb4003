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
} // namespace settingsPage

// The header.
inline constexpr Name Panel1{"Panel1"};
inline constexpr Name Panel1Caption{"Panel1Caption"}; // the current section's title
inline constexpr Name SpeedButton74{"SpeedButton74"}; // side-panel menu
inline constexpr Name SpeedButton63{"SpeedButton63"}; // back
inline constexpr Name SpeedButton6{"SpeedButton6"};   // the page's menu
inline constexpr Name Edit13{"Edit13"};               // search text
inline constexpr Name SpeedButton24{"SpeedButton24"}; // search

// The notice panel above the pages and the empty-library prompt.
inline constexpr Name Panel75{"Panel75"};
inline constexpr Name Label88{"Label88"};
inline constexpr Name Button37{"Button37"};
inline constexpr Name Label197{"Label197"};
inline constexpr Name Image82{"Image82"};

// The side panel and its menus.
inline constexpr Name SplitView1{"SplitView1"};
inline constexpr Name Panel108{"Panel108"};
inline constexpr Name Panel108Title{"Panel108Title"};
inline constexpr Name SpeedButton73{"SpeedButton73"}; // closes the side panel
inline constexpr Name SpeedButton75{"SpeedButton75"}; // the side header
inline constexpr Name SpeedButton76{"SpeedButton76"}; // the now-playing list
inline constexpr Name d4q{"d4q"};                     // main menu: music
inline constexpr Name c2{"c2"};                       // main menu: videos
inline constexpr Name d5{"d5"};                       // main menu: playlists
inline constexpr Name SpeedButton47{"SpeedButton47"}; // main menu: update
inline constexpr Name d1{"d1"};                       // music: artists
inline constexpr Name d2{"d2"};                       // music: albums
inline constexpr Name v1{"v1"};                       // music: genres
inline constexpr Name d4{"d4"};                       // music: all songs
inline constexpr Name SpeedButton72{"SpeedButton72"}; // music: videos

// Hidden buttons the hand-off captions and presses: the desktop links to an album or artist.
inline constexpr Name Button64{"Button64"};
inline constexpr Name Button65{"Button65"};

} // namespace korvex::names
