// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "RecordingImport.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// An import module whose library operations wait until the test runs them, each on a thread of its own
// as the import queue's thread would, while the main thread goes on serving the work they hand to it.
class QueuedOperationsImport : public RecordingImport
{
public:
    bool addLibraryOperation(std::function<void()> block) override
    {
        queued.push_back(std::move(block));
        return true;
    }

    // Runs the queued operations in order; false when one did not end within 10 s.
    bool runQueued()
    {
        std::vector<std::function<void()>> blocks;
        blocks.swap(queued);
        for (std::function<void()> &block : blocks) {
            std::atomic<bool> done = false;
            std::thread worker([&] {
                block();
                done = true;
            });
            const bool ended = QTest::qWaitFor([&] { return done.load(); }, 10000);
            worker.join();
            if (!ended)
                return false;
        }
        return true;
    }

    std::vector<std::function<void()>> queued;
};
