// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

// How a migration running on a worker reports how far it got and learns that it should stop. Both members
// may be empty. report() is called on the worker's thread.
struct MigrationProgress {
    // Objects converted so far out of all objects of the old database.
    std::function<void(qint64 done, qint64 total)> report;
    // Set by another thread; the migration stops at the next object with MigrationError(cancelled).
    const std::atomic<bool> *cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(); }
};
