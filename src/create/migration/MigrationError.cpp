// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/MigrationError.h"

namespace
{
// Names and words the reasons for which a migration stops. The constructor hands these names with
// the case to UserFacingError, while description() builds the sentence from the case and the URL;
// the names stand in the order of MigrationError::Case, so a new case belongs at the same position
// in both.
constexpr std::array<const char *, 4> caseNames = {"sqliteFileNotFound",
                                                   "coreDataStackSetupFailed",
                                                   "destinationIsSource",
                                                   "cancelled"};
}

MigrationError::MigrationError(Case errorCase, QUrl url)
    : UserFacingError(u"migration", caseNames, errorCase)
    , m_case(errorCase)
    , m_url(std::move(url))
{
}

QString MigrationError::description() const
{
    switch (m_case) {
    case Case::sqliteFileNotFound:
        return QStringLiteral("SQLite file does not exist at ") + m_url.toString();
    case Case::coreDataStackSetupFailed:
        return QStringLiteral("Could not setup CoreData stack for migration");
    case Case::destinationIsSource:
        return QStringLiteral("The new location is the old library, lies inside it or holds it: ")
               + m_url.toString();
    case Case::cancelled:
        return QStringLiteral("The migration was cancelled");
    }
    // Reached for a value outside the four enumerators.
    return caseName();
}
