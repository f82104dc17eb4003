# The song list's commands, the add-to-playlist side page, the group header and desktop links.
target_sources(korvex_library_pages PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/desktop_link.cpp
    ${CMAKE_CURRENT_LIST_DIR}/group_header_cover.cpp
    ${CMAKE_CURRENT_LIST_DIR}/group_header.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_work.cpp
    ${CMAKE_CURRENT_LIST_DIR}/song_menu_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/song_menu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/add_to_playlist.cpp
)
target_link_libraries(korvex_library_pages PRIVATE PkgConfig::TAGLIB Qt6::DBus Qt6::Concurrent)
