// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Failures of a library's storage. missingLibrary means the library folder can no longer be written:
// its document is gone, or the folder was deleted or moved away while it was open.
class ZqStorageError : public UserFacingError
{
public:
    enum class Case {
        storageNotAvailable,
        fileExists,
        noData,
        writeFailed,
        pathEmpty,
        missingLibrary,
        onMainThread
    };

    explicit ZqStorageError(Case errorCase);

    Case errorCase() const { return m_case; }

    // The case name alone: the message adds nothing a log reader needs.
    QString description() const override { return caseName(); }

private:
    Case m_case;
};
