# Third-party libraries, all from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)

if(KORVEX_FUZZ_ONLY)
    find_package(Qt6 REQUIRED COMPONENTS Core)
    find_package(Iconv REQUIRED)
    pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
    pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
    return()
endif()

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent DBus OpenGLWidgets
    Test WebEngineWidgets)
find_package(GTest REQUIRED)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
pkg_check_modules(PROJECTM REQUIRED IMPORTED_TARGET libprojectM)
find_package(pugixml REQUIRED)
find_package(Qt6Keychain REQUIRED)
find_package(Iconv REQUIRED)

find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
add_library(Korvex::mp3lame UNKNOWN IMPORTED)
set_target_properties(Korvex::mp3lame PROPERTIES IMPORTED_LOCATION ${MP3LAME_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${MP3LAME_INCLUDE_DIR})

find_path(LADSPA_INCLUDE_DIR ladspa.h REQUIRED)

find_package(benchmark QUIET)
