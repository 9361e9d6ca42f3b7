// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What a library's asset files need of its sync engine: this machine's client id and the library's
// workspace id from the sync configuration, and asset numbers from the per-machine sync status. The sync
// manager implements it (it lies above the library layer); the library holds it while the sync manager
// exists. Callable from any thread.
class ZqLibrarySyncState
{
public:
    virtual ~ZqLibrarySyncState() = default;

    virtual QString localClientId() const = 0;
    virtual QString workspaceId() const = 0;

    // The status's local asset index, which is raised by one under the status lock before the call
    // returns: every call answers a number no other call got.
    virtual qint64 takeNextAssetIndex() = 0;

    // Writes the status to the disk now. Called once indexes were passed over because their files exist
    // already (the status on the disk lagged behind the library after a crash), so that a restart does
    // not hand them out again. Failures are logged by the implementation.
    virtual void persistAssetIndex() = 0;
};
