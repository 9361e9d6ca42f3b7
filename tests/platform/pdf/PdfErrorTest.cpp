// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfError.h"

#include "support/ErrorCaseChecks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Builds a PdfError for each of the eight listed cases, lets a shared helper check them, and then
// pins the exact title and message of chosen cases.
TEST(PdfErrorTest, EveryCaseHasItsNameAndTexts)
{
    using Case = PdfError::Case;
    expectEveryCaseNamedAndWorded({Case::empty,
                                   Case::notPdf,
                                   Case::damaged,
                                   Case::passwordRequired,
                                   Case::fileUnreadable,
                                   Case::tooLarge,
                                   Case::renderFailed,
                                   Case::writeFailed},
                                  [](Case errorCase) { return PdfError(errorCase, u"detail"_s); });
    // Built without the detail argument, so the message must read as a complete sentence from the
    // case alone.
    const PdfError damaged(Case::damaged);
    EXPECT_EQ(damaged.title(), u"Cannot Open PDF"_s);
    EXPECT_EQ(damaged.message(), u"The PDF document is damaged and cannot be read."_s);
    // Writing has a title of its own, so a failed save is not announced as a failed open.
    EXPECT_EQ(PdfError(Case::writeFailed).title(), u"Cannot Save PDF"_s);
}

} // namespace
