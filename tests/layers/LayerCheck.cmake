# SPDX-License-Identifier: AGPL-3.0-or-later
# The layer order of src/, lowest first: a file may include a header of its own folder or of a folder on a
# lower layer, never of one on its own layer or above. The views and workers below the application reach
# the library document through its roles (library/ZRLibraryRecords.h, ZRLibraryWorkers.h,
# ZRLibraryCommands.h, ZRLibraryLifecycle.h): the folders named in ROLE_ONLY never include the concrete
# class, and no folder but src/app and src/library casts to it or to the sync manager.
# Run as: cmake -DSRC=<the src folder> -P LayerCheck.cmake
cmake_minimum_required(VERSION 3.20)
set(LAYERS
    "foundation"
    "platform sendto"
    "model"
    "content library rates"
    "import sync window"
    "export list"
    "banking create print"
    "detail settings"
    "support web"
    "app")
set(ROLE_ONLY import detail web list export print window)
# Arrows that still run up, each with the reason it is allowed for now (none are left).
set(ALLOWED_UPWARD "")

# A relative path would match no file and pass in silence.
get_filename_component(SRC "${SRC}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SRC}")
    message(FATAL_ERROR "SRC=${SRC} is no folder")
endif()

set(rank 0)
foreach(layer IN LISTS LAYERS)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(rank_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

set(faults "")
file(GLOB folders RELATIVE ${SRC} ${SRC}/*)
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${SRC}/${folder} AND NOT DEFINED rank_${folder})
        string(APPEND faults "src/${folder}/ is on no layer of the layer order\n")
    endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
foreach(file IN LISTS files)
    string(REGEX MATCH "^[^/]+" folder "${file}")
    if(NOT DEFINED rank_${folder})
        continue()
    endif()
    file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
        string(REGEX MATCH "^[^/]+" target "${header}")
        if(target STREQUAL folder OR NOT DEFINED rank_${target})
            continue()
        endif()
        if(NOT rank_${target} LESS rank_${folder} AND NOT "${folder}>${target}" IN_LIST ALLOWED_UPWARD)
            string(APPEND faults "src/${file} includes ${header}, which the layer order puts on or above ${folder}\n")
        endif()
        if(folder IN_LIST ROLE_ONLY AND header MATCHES "^library/ZRDorvaneLibrary(Private)?\\.h$")
            string(APPEND faults "src/${file} includes ${header}: it takes a role of the library instead\n")
        endif()
    endforeach()
    if(NOT folder STREQUAL "app" AND NOT folder STREQUAL "library")
        file(STRINGS ${SRC}/${file} casts REGEX "(dynamic|static|reinterpret)_(pointer_)?cast<(const )?(ZRDorvaneLibrary|ZqSyncManager)[ >*]")
        foreach(line IN LISTS casts)
            string(STRIP "${line}" line)
            string(APPEND faults "src/${file} casts to a concrete class: ${line}\n")
        endforeach()
    endif()
endforeach()

if(faults)
    message(FATAL_ERROR "${faults}")
endif()
