# The folder page and the library's video grid; the grid's pictures are decoded with FFmpeg.
target_sources(korvex_library_pages PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/folder_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_thumb.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_thumb_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_thumb_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_grid_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_grid_delegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_grid_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_grid_page.cpp
)
pkg_check_modules(FOLDERS_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
target_link_libraries(korvex_library_pages PRIVATE PkgConfig::FOLDERS_FFMPEG Qt6::DBus)
