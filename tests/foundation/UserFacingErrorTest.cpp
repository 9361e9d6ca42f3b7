// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/UserFacingError.h"

#include "foundation/Decimal.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqThrowException.h"
#include "support/ErrorCaseChecks.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{

// Checks that zqDescribe finds the best text for an error, whether it comes as a reference or as a
// std::exception_ptr. SpecialError gives its description a text different from its message, so a
// test can tell which of the two was used. Exceptions from outside the UserFacingError family are
// described by what(), and thrown values that are no exceptions by a fixed text.
class SpecialError : public UserFacingError
{
public:
    SpecialError()
        : UserFacingError(u"special"_s, u"Title"_s, u"Message"_s)
    {
    }

    QString description() const override { return u"special detail"_s; }
};

TEST(UserFacingErrorTest, DescribeUsesTheMostDerivedDescription)
{
    const SpecialError special;
    // The static type is only std::exception here, so the special text can be found only through
    // the object's dynamic type.
    const std::exception &asException = special;
    EXPECT_EQ(zqDescribe(asException), u"special detail"_s);

    const ZqFileError file(ZqFileError::Case::noSuchFile, u"/tmp/x"_s, u"gone"_s);
    // The description joins path and reason, "/tmp/x" and "gone", with a colon and a blank.
    EXPECT_EQ(zqDescribe(file), u"/tmp/x: gone"_s);
    EXPECT_EQ(file.caseName(), u"noSuchFile"_s);

    const ZqThrowException plain(u"Save failed"_s);
    EXPECT_EQ(zqDescribe(plain), u"Save failed"_s) << "the base describes by its message";
    // what() puts "Error: " before the message, while zqDescribe leaves it out.
    EXPECT_EQ(QString::fromUtf8(plain.what()), u"Error: Save failed"_s);
}

TEST(UserFacingErrorTest, OtherExceptionsAreDescribedByTheirText)
{
    EXPECT_EQ(zqDescribe(std::runtime_error("disk on fire")), u"disk on fire"_s);
    EXPECT_EQ(zqDescribe(std::make_exception_ptr(std::runtime_error("late"))), u"late"_s);
    EXPECT_EQ(zqDescribe(std::make_exception_ptr(SpecialError())), u"special detail"_s);
    // An int has no what(), so the fixed fallback answers instead of the exception escaping.
    EXPECT_EQ(zqDescribe(std::make_exception_ptr(42)), u"unknown error"_s);
}

TEST(UserFacingErrorTest, FoundationErrorsHaveNamesAndTexts)
{
    using File = ZqFileError::Case;
    // The cases are listed by hand, so a new enumerator is checked only once it is added here.
    expectEveryCaseNamedAndWorded({File::notAFileUrl,
                                   File::noSuchFile,
                                   File::permissionDenied,
                                   File::readFailed,
                                   File::writeFailed,
                                   File::createFailed},
                                  [](File errorCase) { return ZqFileError(errorCase, u"/p"_s, u"r"_s); });
    expectEveryCaseNamedAndWorded({DecimalError::Case::overflow, DecimalError::Case::divideByZero},
                                  [](DecimalError::Case errorCase) { return DecimalError(errorCase); });
    // With an empty path and reason, the message is still the full sentence that belongs to the
    // case.
    EXPECT_EQ(ZqFileError(File::noSuchFile, {}, {}).message(), u"The file does not exist."_s);
}

} // namespace
