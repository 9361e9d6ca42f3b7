# SPDX-License-Identifier: AGPL-3.0-or-later
include(GoogleTest)

# dk_add_test_executable(<name> SOURCES ... LIBRARIES ...): one GoogleTest executable of a test folder,
# linked with dk_test_main, whose tests CTest discovers when it runs them.
function(dk_add_test_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE dk_test_main ${ARG_LIBRARIES} dk_defaults)
    target_compile_definitions(${name} PRIVATE DK_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
