# The Debian package (scripts/package): the program folder under /usr/lib/korvex, the command
# /usr/bin/korvex, the desktop entry, icons, AppStream metadata and the list file types.
# Dependencies come from dpkg-shlibdeps, plus what the program opens at run time.
set(KORVEX_PACKAGE_ID net.korvex_player.Korvex)

# The package preset builds in batches of sources (unity build). A file whose classes hold
# members of its own anonymous namespace is compiled alone: in a batch GCC takes it for a
# header and warns.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/engine/audio/ffmpeg_decoder.cpp
    DIRECTORY ${PROJECT_SOURCE_DIR}/src/engine/audio ${PROJECT_SOURCE_DIR}/plugins
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Sources that share names in their anonymous namespaces.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/pages/video/slideshow.cpp
    DIRECTORY ${PROJECT_SOURCE_DIR}/src/pages/video PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set(KORVEX_INSTALL_DIR lib/korvex)
set(_pkg ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS Korvex kvxplay RUNTIME DESTINATION ${KORVEX_INSTALL_DIR})
install(TARGETS korvex_ffdec LIBRARY DESTINATION ${KORVEX_INSTALL_DIR}/plugin)
install(TARGETS korvex_stereo LIBRARY DESTINATION ${KORVEX_INSTALL_DIR}/zunosys/dsp)
# The shipped defaults; an installed copy makes the user's data folder from them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${KORVEX_INSTALL_DIR}
        PATTERN ".keep" EXCLUDE)
install(FILES ${_pkg}/package.ini DESTINATION ${KORVEX_INSTALL_DIR})
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${KORVEX_INSTALL_DIR}/Korvex \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/korvex\" SYMBOLIC)")

install(FILES ${_pkg}/${KORVEX_PACKAGE_ID}.desktop DESTINATION share/applications)
install(FILES ${_pkg}/${KORVEX_PACKAGE_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_pkg}/${KORVEX_PACKAGE_ID}.mime.xml DESTINATION share/mime/packages
        RENAME ${KORVEX_PACKAGE_ID}.xml)
foreach(size 16 22 24 32 48 64 128 256 512)
    install(FILES ${_pkg}/icons/${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME ${KORVEX_PACKAGE_ID}.png)
endforeach()
install(FILES ${_pkg}/icons/${KORVEX_PACKAGE_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)

# The changelog's newest entry is this version: a release bumps both (docs/RELEASING.md).
file(STRINGS ${_pkg}/changelog _changelog_top LIMIT_COUNT 1)
if(NOT _changelog_top MATCHES "^korvex \\(${PROJECT_VERSION}\\)")
    message(FATAL_ERROR "packaging/changelog starts with \"${_changelog_top}\", not version ${PROJECT_VERSION}")
endif()
set(_changelog_gz ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${_changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND gzip -9nc ${_pkg}/changelog > ${_changelog_gz}
    DEPENDS ${_pkg}/changelog)
set(_man_gz ${CMAKE_BINARY_DIR}/package/korvex.1.gz)
add_custom_command(OUTPUT ${_man_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND gzip -9nc ${_pkg}/korvex.1 > ${_man_gz}
    DEPENDS ${_pkg}/korvex.1)
install(FILES ${_man_gz} DESTINATION share/man/man1)
add_custom_target(korvex_changelog ALL DEPENDS ${_changelog_gz} ${_man_gz})
add_dependencies(Korvex korvex_changelog)
install(FILES ${_pkg}/copyright ${_changelog_gz} DESTINATION share/doc/korvex)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "media player for music, videos and internet radio")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Korvex developers <packages@korvex-player.net>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://korvex-player.net/)
set(CPACK_PACKAGE_DESCRIPTION "Korvex plays local audio and video, keeps a media library built from watched
folders with playlists, covers and tags, and plays and records internet radio.
It has a ten-band equalizer with effects and LADSPA plug-ins, a spectrum
analyser and projectM visualisations, skins, colour themes and interface
languages.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, which dpkg-shlibdeps cannot see: libmpv for the video page, the web
# pages' helper process, the X11 platform plug-in and projectM's presets.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmpv2, libqt6webenginecore6-bin, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "projectm-data, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
