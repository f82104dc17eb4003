# Tile pictures of the library grids: cover reading, the disk cache, the background loader,
# the tile model and its drawing.
target_sources(korvex_library_pages PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tile_cover_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tile_thumb_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tile_picture_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tile_genre_picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tile_model.cpp
)
target_link_libraries(korvex_library_pages PRIVATE PkgConfig::TAGLIB)
