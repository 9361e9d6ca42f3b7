# SPDX-License-Identifier: AGPL-3.0-or-later
include(GoogleTest)

# dk_add_test_executable(<name> [WEB_ENGINE] SOURCES ... LIBRARIES ...): one GoogleTest executable of a test
# folder, linked with dk_test_main, whose tests CTest discovers when it runs them. WEB_ENGINE: the tests run
# Chromium, whose own code mixes sized and unsized deletes and keeps objects for the process's life, so
# AddressSanitizer skips that check and LeakSanitizer the leaks inside Chromium.
function(dk_add_test_executable name)
    cmake_parse_arguments(ARG "WEB_ENGINE" "" "SOURCES;LIBRARIES" ${ARGN})
    set(environment "QT_QPA_PLATFORM=offscreen")
    if(ARG_WEB_ENGINE)
        list(APPEND environment
            "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:new_delete_type_mismatch=0"
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/web-engine.lsan.supp")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE dk_test_main ${ARG_LIBRARIES} dk_defaults)
    target_compile_definitions(${name} PRIVATE DK_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${environment}")
endfunction()
