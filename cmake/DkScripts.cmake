# SPDX-License-Identifier: AGPL-3.0-or-later
# dk_add_script_resources(<target> FILES <name>.js ... [RAW <name>.bin ...]): embeds scripts as the
# resources ":/scripts/<name>.bin" that JavascriptApi loads: each JavaScript file compressed at build time
# with "gzip -9n" (no name or time stamp, so the bytes depend on the text only). RAW files are embedded as
# they are (test fixtures of damaged resources).
find_program(DK_GZIP gzip REQUIRED)

function(dk_add_script_resources target)
    cmake_parse_arguments(ARG "" "" "FILES;RAW" ${ARGN})
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_scripts/scripts")
    set(outputs "")
    foreach(source IN LISTS ARG_FILES)
        get_filename_component(name "${source}" NAME_WE)
        get_filename_component(absolute "${source}" ABSOLUTE)
        set(output "${folder}/${name}.bin")
        add_custom_command(OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
            COMMAND ${DK_GZIP} -9n -c "${absolute}" > "${output}"
            DEPENDS "${absolute}"
            COMMENT "Compressing script ${name}"
            VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    foreach(source IN LISTS ARG_RAW)
        get_filename_component(name "${source}" NAME)
        get_filename_component(absolute "${source}" ABSOLUTE)
        set(output "${folder}/${name}")
        add_custom_command(OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E copy "${absolute}" "${output}"
            DEPENDS "${absolute}"
            VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    qt_add_resources(${target} ${target}_scripts
        PREFIX /
        BASE "${CMAKE_CURRENT_BINARY_DIR}/${target}_scripts"
        FILES ${outputs})
endfunction()
