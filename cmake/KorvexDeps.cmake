# Third-party libraries, all from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)

if(KORVEX_FUZZ_ONLY)
    find_package(Qt6 REQUIRED COMPONENTS Core)
    find_package(Iconv REQUIRED)
    pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
    pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
    find_package(LibXml2 REQUIRED)
    return()
endif()

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent DBus OpenGLWidgets
    Test WebEngineWidgets)
find_package(GTest REQUIRED)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
# libmpv is opened with the first video, not linked: it brings about a hundred libraries that a
# player which shows no video need not load at its start. Its file name is the one this build
# compiled against.
find_library(KORVEX_MPV_LIBRARY NAMES mpv HINTS ${MPV_LIBRARY_DIRS} REQUIRED)
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${KORVEX_MPV_LIBRARY} OUTPUT_VARIABLE _korvex_mpv_dynamic ERROR_QUIET)
string(REGEX MATCH "SONAME +([^ \n]+)" _korvex_mpv_match "${_korvex_mpv_dynamic}")
set(KORVEX_MPV_SONAME "${CMAKE_MATCH_1}")
if(NOT KORVEX_MPV_SONAME)
    set(KORVEX_MPV_SONAME "libmpv.so.2")
endif()
message(STATUS "libmpv is opened at run time as ${KORVEX_MPV_SONAME}")
pkg_check_modules(PROJECTM REQUIRED IMPORTED_TARGET libprojectM)
find_package(pugixml REQUIRED)
find_package(Qt6Keychain REQUIRED)
find_package(Iconv REQUIRED)
# The HTML parser that reads lyrics pages.
find_package(LibXml2 REQUIRED)

find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
add_library(Korvex::mp3lame UNKNOWN IMPORTED)
set_target_properties(Korvex::mp3lame PROPERTIES IMPORTED_LOCATION ${MP3LAME_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${MP3LAME_INCLUDE_DIR})

find_path(LADSPA_INCLUDE_DIR ladspa.h REQUIRED)

find_package(benchmark QUIET)
