# SPDX-License-Identifier: AGPL-3.0-or-later
include(GoogleTest)

# dk_add_test_executable(<name> [WEB_ENGINE] SOURCES ... LIBRARIES ...): one GoogleTest executable of a test
# folder, linked with dk_test_main, whose tests CTest discovers when it runs them. WEB_ENGINE: the tests run
# Chromium, whose faults the sanitizers are told to pass over (support/WebEngineSanitizerOptions.cpp). Each
# discovered test carries its executable's name as a label, so a test preset can run one program's tests.
function(dk_add_test_executable name)
    cmake_parse_arguments(ARG "WEB_ENGINE" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_WEB_ENGINE)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/WebEngineSanitizerOptions.cpp)
    endif()
    target_link_libraries(${name} PRIVATE dk_test_main ${ARG_LIBRARIES} dk_defaults)
    target_compile_definitions(${name} PRIVATE DK_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${name})
endfunction()
