// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/DocumentReadError.h"

#include "foundation/ZqLocalizedString.h"

namespace
{

// Turns an error case into the texts of a user-facing error. One constant table holds a name and
// localisation keys for each case; the constructor looks the case up there, passes the localised
// title and reason to the base class and keeps the recovery suggestion itself.
struct CaseTexts {
    const char *name;
    const char *reasonKey;
    const char *recoveryKey; // null: none
};

const CaseTexts &textsOf(DocumentReadError::Case errorCase)
{
    static const CaseTexts table[] = {
        {"shouldNotOpen", "library.error.shouldNotOpen", nullptr},
        {"invalidFormat", "library.error.invalidFormat", nullptr},
        {"newerVersionRequired",
         "library.error.newerVersionRequired",
         "library.error.newerVersionRequired.recovery"},
        {"internalDatabase", "library.error.internalDatabase", "library.error.internalDatabase.recovery"},
        // The failed rebuild suggests what the internal database error suggests.
        {"internalDatabaseNoRepair",
         "library.error.internalDatabaseNoRepair",
         "library.error.internalDatabase.recovery"},
        {"workspaceNotCreated", "library.error.workspaceNotCreated", nullptr},
    };
    // The case's position is the row number, so rows must follow the enumeration's order:
    // newerVersionRequired is 2 and takes the third row.
    return table[static_cast<int>(errorCase)];
}

std::optional<QString> recoveryOf(DocumentReadError::Case errorCase)
{
    const char *key = textsOf(errorCase).recoveryKey;
    if (!key)
        return std::nullopt;
    return zqLocalized(QString::fromLatin1(key));
}

} // namespace

// The base is initialised before m_case, hence the lookups through the parameter.
DocumentReadError::DocumentReadError(Case errorCase)
    : UserFacingError(QString::fromLatin1(textsOf(errorCase).name),
                      zqLocalized(QStringLiteral("library.error.title")),
                      zqLocalized(QString::fromLatin1(textsOf(errorCase).reasonKey)))
    , m_case(errorCase)
    , m_recoverySuggestion(recoveryOf(errorCase))
{
}
