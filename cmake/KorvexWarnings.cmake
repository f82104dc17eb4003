# Warnings and sanitizers for every target of the project (not for third-party code).
add_library(korvex_warnings INTERFACE)
target_compile_options(korvex_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(KORVEX_WERROR)
    target_compile_options(korvex_warnings INTERFACE -Werror)
endif()
target_compile_definitions(korvex_warnings INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING)

if(KORVEX_SANITIZE)
    add_compile_options(-fsanitize=${KORVEX_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KORVEX_SANITIZE})
endif()

# korvex_library(NAME SOURCES...) : a static library of one src/ folder.
function(korvex_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PRIVATE korvex_warnings)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
