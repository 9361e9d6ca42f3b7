// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/ZqLibraryCopyError.h"

#include <QtGlobal>

#include <atomic>
#include <functional>

// How the caller follows and stops a copy running on a worker: progress hears the files done out of the
// files to do (on the copy's thread), and a set cancel flag ends the copy at the next file with
// ZqLibraryCopyError(cancelled). Both may be left empty.
struct LibraryCopyControl {
    std::function<void(qint64 done, qint64 total)> progress;
    const std::atomic<bool> *cancelled = nullptr;

    void throwIfCancelled() const
    {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            throw ZqLibraryCopyError(ZqLibraryCopyError::Case::cancelled);
    }

    // One more file done: reports it and gives the caller's cancel a chance.
    void advance(qint64 &done, qint64 total) const
    {
        ++done;
        if (progress)
            progress(done, total);
        throwIfCancelled();
    }
};

// What a finished copy holds and what it left out. Skipped transactions are the numbers missing between
// a client's files (and, in repair mode, the damaged files passed over); skipped assets are referenced
// files that were missing or unreadable.
struct LibraryCopySummary {
    qint64 recordsCopied = 0;
    qint64 transactionsCopied = 0;
    qint64 transactionsSkipped = 0;
    qint64 assetsCopied = 0;
    qint64 assetsSkipped = 0;
    qint64 checksumCorrections = 0;

    qint64 skipped() const { return transactionsSkipped + assetsSkipped; }
};
