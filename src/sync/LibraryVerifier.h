// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "sync/LibraryVerificationResult.h"

class ZqStorage;

// The read-only integrity check of a library folder: every client's transaction files (decoded with their
// length and content checksum, and their previous-hash chain from the info file on), the asset references
// their change lines carry, and every asset file against its reference. Changes nothing; reports through
// the log at the user levels. Every damaged file is counted and the walk goes on; only a folder that
// cannot be listed ends a check early. Any thread but the main one (it reads every file).

// The whole check over the storage (none: one warning line), with its report.
void zqVerifyLibraryIntegrity(ZqStorage *storage);

// The findings of the whole check, without its report. Throws what listing the client folders throws.
LibraryVerificationResult zqCheckLibraryIntegrity(ZqStorage &storage);

// The steps, in the order the check runs them. Both walks follow each client's numbered files until
// 1,000 numbers in a row are missing. Throws what listing the client folders throws.
void verifyTransactions(ZqStorage &storage, LibraryVerificationResult &result);
void collectAssetReferences(const ZqJsonValue::Array &lines, LibraryVerificationResult &result);
void enumerateAssetFiles(ZqStorage &storage, LibraryVerificationResult &result);
// Fills the missing and orphaned sets from the referenced and found ones.
void compareAssetSets(LibraryVerificationResult &result);
void reportVerificationResults(const LibraryVerificationResult &result);
