// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// What one integrity check of a library found. Asset identifiers are "<client id>.<number>". A plain
// value, made empty for every check and dropped after its report.
struct LibraryVerificationResult {
    // Transaction files present and read, those that could not be read or decoded among them.
    qint64 transactionsChecked = 0;
    // Transaction files that could not be read, opened or decoded (length and content checksum included).
    qint64 transactionErrors = 0;
    // Asset identifier -> the checksum its last reference names.
    QHash<QString, QString> assetsReferenced;
    QSet<QString> assetsFound;
    QSet<QString> missingAssets;  // referenced, without a file
    QSet<QString> orphanedAssets; // a file that nothing references
    qint64 hashMismatches = 0;
    qint64 assetChecksumMismatches = 0;
    // Referenced asset files that exist but could not be read or opened.
    qint64 assetReadErrors = 0;

    // Nothing at all was found wrong.
    bool passed() const
    {
        return transactionErrors == 0 && hashMismatches == 0 && assetChecksumMismatches == 0
               && assetReadErrors == 0 && missingAssets.isEmpty() && orphanedAssets.isEmpty();
    }
};
