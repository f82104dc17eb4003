# Copies the shipped data folder SRC into the program folder DST. Files that the player
# writes while it runs are copied only when missing; everything else is kept up to date.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
set(user_files "zunosys/parfile.ini" "zunosys/fon/fon.ini" "zunosys/size.ini" "lang.par"
    "zunosys/findfolder.ini" "zunosys/VKpar.ini" "eq/eqdef.ini" "eq/efdef.ini")
foreach(f IN LISTS files)
    get_filename_component(name ${f} NAME)
    if(name STREQUAL ".keep")
        get_filename_component(dir ${f} DIRECTORY)
        file(MAKE_DIRECTORY ${DST}/${dir})
        continue()
    endif()
    # Station lists and playlists are the user's once they are in the program folder.
    list(FIND user_files ${f} is_user)
    if((is_user GREATER -1 OR f MATCHES "^(Radio|PlayLists)/") AND EXISTS ${DST}/${f})
        continue()
    endif()
    if(${SRC}/${f} IS_NEWER_THAN ${DST}/${f})
        configure_file(${SRC}/${f} ${DST}/${f} COPYONLY)
    endif()
endforeach()
