# Warnings and sanitizers for every target of the project (not for third-party code).
add_library(korvex_warnings INTERFACE)
target_compile_options(korvex_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(KORVEX_WERROR)
    target_compile_options(korvex_warnings INTERFACE -Werror)
endif()
target_compile_definitions(korvex_warnings INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING)

# Every target is instrumented, the plug-ins the tests load included, so a fault in a
# plug-in is reported like one in the program. Frame pointers keep the reports' stacks whole
# at any optimisation level.
if(KORVEX_SANITIZE)
    add_compile_options(-fsanitize=${KORVEX_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KORVEX_SANITIZE})
    # The first report stops the process: a test that goes on after undefined behaviour
    # proves nothing, and a later report is often a consequence of the first.
    if(KORVEX_SANITIZE MATCHES "address|undefined")
        add_compile_options(-fno-sanitize-recover=all)
    endif()
endif()

# The fuzz tree instruments the code under test as well as the harness: coverage guides the
# fuzzer into our parsers, and a report in them (undefined behaviour included) ends the run.
if(KORVEX_FUZZ_ONLY)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# korvex_library(NAME SOURCES...) : a static library of one src/ folder.
function(korvex_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PRIVATE korvex_warnings)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
