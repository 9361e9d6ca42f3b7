// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

class ZRDorvaneLibrary;
class ZRLibraryRecords;

// The one registry of the open library, held weakly under one lock: the reading of a library points it at
// that library, the closing empties it. The lower layers reach it through zqOpenLibrary(), whose lookup
// the first registration installs. Any thread.

// The open library, or null (logged as "#lib nil currentLibrary" under the "Debug" default).
std::shared_ptr<ZRDorvaneLibrary> currentLibrary();
// The records role of the open library, for the layers that see only the roles; null without one.
std::shared_ptr<ZRLibraryRecords> currentLibraryRecords();

// The two writers: the reading of a library registers it; its closing empties the registry when it still
// names that library (a library that opened meanwhile stays registered).
void zqRegisterCurrentLibrary(const std::shared_ptr<ZRDorvaneLibrary> &library);
void zqClearCurrentLibrary(const ZRDorvaneLibrary *library);
