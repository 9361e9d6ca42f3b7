// SPDX-License-Identifier: AGPL-3.0-or-later
// Read by AddressSanitizer and LeakSanitizer at start-up, before main(), in test executables that run the web
// engine. Chromium's own code mixes sized and unsized deletes of one object and keeps objects for the
// process's life, as does the font configuration it loads; none of that is ours to report. The environment's
// ASAN_OPTIONS still apply on top.

extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n";
}
