// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ImportError.h"

#include "foundation/ZqLocalizedString.h"

namespace
{

// Gives each import failure its name and its localized message. The names stand in the order of
// ImportError::Case, so a new case needs its name at the same position and a larger array size.
constexpr std::array<const char *, 18> caseNames{
    "objectNotFound",
    "noPrivateMOC",
    "documentCreationFailed",
    "unsupportedFileType",
    "emailWithoutData",
    "emailProcessingFailed",
    "fileHasNoContent",
    "htmlConversionFailed",
    "dataMissing",
    "utiMissing",
    "operationCancelled",
    "iCloudDownloadTimeout",
    "unexpectedContentType",
    "saveFailed",
    "contentNotOfType",
    "imageTooLarge",
    "xmlConversionFailed",
    "contentTooLarge",
};

} // namespace

ImportError::ImportError(Case errorCase)
    : UserFacingError(u"import", caseNames, errorCase)
    , m_case(errorCase)
{
}

QString importErrorMessage(ImportError::Case errorCase)
{
    // The case name completes the key: dataMissing looks up "error.import.dataMissing".
    return zqLocalized(QStringLiteral("error.import.") + zqCaseName(caseNames, errorCase));
}
