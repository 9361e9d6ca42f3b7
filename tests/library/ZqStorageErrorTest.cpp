// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageError.h"

#include "support/ErrorCaseChecks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs each listed storage error case through the shared check of names and texts, then pins the
// title and log name of one of them.
TEST(ZqStorageErrorTest, EveryCaseHasItsNameAndTexts)
{
    using Case = ZqStorageError::Case;
    // The list is kept by hand, so a new case of the enum is checked only once it is added here.
    expectEveryCaseNamedAndWorded({Case::storageNotAvailable,
                                   Case::fileExists,
                                   Case::noData,
                                   Case::writeFailed,
                                   Case::pathEmpty,
                                   Case::missingLibrary,
                                   Case::onMainThread},
                                  [](Case errorCase) { return ZqStorageError(errorCase); });
    const ZqStorageError missing(Case::missingLibrary);
    EXPECT_EQ(missing.title(), u"Library Storage Error"_s);
    // The description is the bare case name, without type or title.
    EXPECT_EQ(zqDescribe(missing), u"missingLibrary"_s) << "logs name the case alone";
}

} // namespace
