// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/LibraryCopyControl.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ManagedObjectContext;

struct ZqStrippedCopyOptions {
    // Leave the documents' original files ("assetOriginal") out.
    bool stripOriginalAssets = false;
    // The key the copy is sealed with; none writes a plain copy.
    std::optional<QString> password;
};

// The verified plain bytes of a stored file by its reference text; none when it is missing, cannot be
// read or no longer matches its checksum. Called on the records' context's queue.
using CopyAssetLoader = std::function<std::optional<QByteArray>(const QString &assetUrl)>;

// Writes a new library at the destination from what the records' context holds now, without history:
// a new workspace and client, every record that is not deleted (archived ones included) as one full
// record in the client's first transaction, and the documents' files stored again under consecutive
// numbers from 0, each document's file before its original. A file that cannot be loaded or written is
// left out of its document, counted and logged. The copy is written beside the destination and moved
// there whole when complete: a failure or a cancel leaves nothing at the destination. source: the open
// library's folder, which the destination may not touch. The records' context is only read; its fetch
// and reads run on its queue. Throws LibraryCopyFolder's refusals, ZqLibraryCopyError(cancelled) and the
// storage's errors. Not on the main thread.
LibraryCopySummary zqCreateStrippedCopy(ManagedObjectContext &records,
                                        const CopyAssetLoader &loadAsset,
                                        const QUrl &destination,
                                        const std::optional<QUrl> &source,
                                        const ZqStrippedCopyOptions &options,
                                        const LibraryCopyControl &control = {});
