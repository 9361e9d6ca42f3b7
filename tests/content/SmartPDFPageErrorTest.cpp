// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFPageError.h"

#include "support/ErrorCaseChecks.h"

#include <gtest/gtest.h>

namespace
{

TEST(SmartPDFPageErrorTest, EveryCaseHasItsNameAndTexts)
{
    using Case = SmartPDFPageError::Case;
    // The checker gets the cases as a written-out list, along with a function that wraps a case in
    // its error type. A case added to the enum is therefore not covered until it is listed here
    // too.
    expectEveryCaseNamedAndWorded({Case::cannotCreateBitmap,
                                   Case::cannotGetPageAndContext,
                                   Case::couldNotOpenPageDictionary,
                                   Case::couldNotReadResources,
                                   Case::cannotCopyData},
                                  [](Case errorCase) { return SmartPDFPageError(errorCase); });
    EXPECT_EQ(SmartPDFPageError(Case::cannotCopyData).caseName(), QStringLiteral("cannotCopyData"));
}

} // namespace
