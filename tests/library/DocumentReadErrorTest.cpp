// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/DocumentReadError.h"

#include "foundation/ZqLocalizedString.h"

#include <gtest/gtest.h>

namespace
{

// Walks one table holding the expected name, message key and recovery key of each error case,
// builds a DocumentReadError from each and compares its code, name and texts. Expected texts go
// through zqLocalized with the same keys, so the test does not depend on wording. The title is
// shared by all the cases listed.
TEST(DocumentReadErrorTest, CasesCarryTheirPositionTextsAndSuggestions)
{
    struct Case {
        DocumentReadError::Case errorCase;
        const char *name;
        const char *reason;
        // Null where the case offers no suggestion. internalDatabaseNoRepair uses the recovery key
        // of internalDatabase, so the two show the same advice.
        const char *recovery;
    };

    // The order of the rows is part of the test: code() must equal the row's index, from 0 for
    // shouldNotOpen to 5 for workspaceNotCreated.
    const Case cases[] = {
        {DocumentReadError::Case::shouldNotOpen, "shouldNotOpen", "library.error.shouldNotOpen", nullptr},
        {DocumentReadError::Case::invalidFormat, "invalidFormat", "library.error.invalidFormat", nullptr},
        {DocumentReadError::Case::newerVersionRequired,
         "newerVersionRequired",
         "library.error.newerVersionRequired",
         "library.error.newerVersionRequired.recovery"},
        {DocumentReadError::Case::internalDatabase,
         "internalDatabase",
         "library.error.internalDatabase",
         "library.error.internalDatabase.recovery"},
        {DocumentReadError::Case::internalDatabaseNoRepair,
         "internalDatabaseNoRepair",
         "library.error.internalDatabaseNoRepair",
         "library.error.internalDatabase.recovery"},
        {DocumentReadError::Case::workspaceNotCreated,
         "workspaceNotCreated",
         "library.error.workspaceNotCreated",
         nullptr},
    };
    int position = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentReadError error(c.errorCase);
        EXPECT_EQ(error.code(), position++);
        EXPECT_EQ(error.caseName(), QString::fromLatin1(c.name));
        EXPECT_EQ(error.title(), zqLocalized(QStringLiteral("library.error.title")));
        EXPECT_EQ(error.message(), zqLocalized(QString::fromLatin1(c.reason)));
        EXPECT_NE(error.message(), QString::fromLatin1(c.reason)); // the string table has the text
        if (c.recovery) {
            EXPECT_EQ(error.recoverySuggestion(), zqLocalized(QString::fromLatin1(c.recovery)));
        } else {
            EXPECT_FALSE(error.recoverySuggestion());
        }
    }
}

} // namespace
