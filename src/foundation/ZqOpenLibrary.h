// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

// What the layers below the library document know of an open library: an object they can hold, compare
// and hand on. The library document derives from it (through the model's document interface); the one
// registry of the open library is the library layer's, which installs the lookup below.
class ZqOpenLibrary
{
public:
    virtual ~ZqOpenLibrary() = default;
};

// Answers the open library, or null; callable from any thread.
using ZqOpenLibraryLookup = std::shared_ptr<ZqOpenLibrary> (*)();

// The open library as the library layer's registry reports it; null before a lookup is installed or while
// no library is open. Any thread, never throws.
std::shared_ptr<ZqOpenLibrary> zqOpenLibrary();

// Installed by the library layer when it first registers a library (tests install their own); null
// uninstalls. Takes effect for every later zqOpenLibrary() on any thread.
void zqSetOpenLibraryLookup(ZqOpenLibraryLookup lookup);

// Logs and throws ZqThrowException "No current library available": what every caller that needs an open
// library does without one.
[[noreturn]] void zqThrowNoCurrentLibrary();
