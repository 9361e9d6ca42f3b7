// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// Why one import of one item failed. The message of each case is what the user reads in the list of
// failed entries of a batch.
class ImportError : public UserFacingError
{
public:
    enum class Case {
        objectNotFound,
        noPrivateMOC,
        documentCreationFailed,
        unsupportedFileType,
        emailWithoutData,
        emailProcessingFailed,
        fileHasNoContent,
        htmlConversionFailed,
        dataMissing,
        utiMissing,
        operationCancelled,
        iCloudDownloadTimeout,
        unexpectedContentType,
        saveFailed,
        contentNotOfType,
        imageTooLarge,
        xmlConversionFailed,
        contentTooLarge,
    };

    explicit ImportError(Case errorCase);

    Case errorCase() const { return m_case; }

    QString description() const override { return caseName(); }

private:
    Case m_case;
};

// The message the user reads for the case.
QString importErrorMessage(ImportError::Case errorCase);
