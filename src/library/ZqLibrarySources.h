// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// What the library document calls of its observed folders, which lie above the library layer. Made by
// the opening without starting; started once the library is ready. Main thread.
class ZqLibrarySources
{
public:
    virtual ~ZqLibrarySources() = default;

    // Starts watching every active folder of this machine; nothing when they are watched already.
    virtual void startAll() = 0;

    // Stops watching for good: the library is closing, and nothing may be imported into it any more.
    virtual void stopObserving() {}
};
