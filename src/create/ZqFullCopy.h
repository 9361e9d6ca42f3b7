// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/LibraryCopyControl.h"

#include <QString>
#include <QUrl>

#include <optional>

class ZqStorage;

// The choices of one full copy. repairMode: transaction files that cannot be read or decoded, and asset
// files that cannot be read, are passed over and counted instead of stopping the copy.
struct ZqFullCopyOptions {
    bool repairMode = false;
    // The key the copy is sealed with; none writes a plain copy, whatever the source is.
    std::optional<QString> password;
};

// Writes a new library at the destination from the source library's whole history: every transaction of
// every client, renumbered from 0 without gaps and chained afresh from the new info file (same workspace,
// no old encryption block), each change rid of the per-machine keys and with its asset references
// pointing at the copied files; every referenced asset file, checked against its reference (a size or
// checksum that differs is corrected in every reference), renumbered from 0 per client in reference-key
// order. Missing files are skipped and counted. The files are found by listing the client folders. The
// copy is written beside the destination and moved there whole when complete: a failure or a cancel
// leaves nothing at the destination. Throws LibraryCopyFolder's refusals, ZqLibraryCopyError, and the
// storages' errors. Not on the main thread (it reads the whole library, and a password takes a while).
LibraryCopySummary zqCreateFullCopy(ZqStorage &source,
                                    const QUrl &destination,
                                    const ZqFullCopyOptions &options,
                                    const LibraryCopyControl &control = {});
