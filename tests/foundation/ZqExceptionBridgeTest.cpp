// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqExceptionBridge.h"

#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Checks the bridge that turns a ZqPlatformException into a ZqError. zqCatchException answers with
// a bool and fills an optional, zqCatchingException returns the callable's result or throws the
// error, and zqTryCatching logs a warning and returns an empty result. Failure is told by the
// exception and not by the value, so false and nullptr come back as ordinary results.
TEST(ZqExceptionBridgeTest, NormalReturnLeavesTheErrorEmpty)
{
    std::optional<ZqError> error;
    int calls = 0;
    EXPECT_TRUE(ZqExceptionBridge::zqCatchException([&] { ++calls; }, error));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(error.has_value());
    EXPECT_FALSE(zqCatchingException([] { return false; }));
    EXPECT_EQ(zqCatchingException([]() -> const char * { return nullptr; }), nullptr);
}

TEST(ZqExceptionBridgeTest, PlatformExceptionBecomesAnErrorWithoutItsReason)
{
    std::optional<ZqError> error;
    const QVariantMap details{{QStringLiteral("page"), 3}};
    const bool completed = ZqExceptionBridge::zqCatchException(
        [&] {
            throw ZqPlatformException(QStringLiteral("PDFDamaged"), QStringLiteral("xref broken"), details);
        },
        error);
    ASSERT_FALSE(completed);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain(), QStringLiteral("PDFDamaged"));
    // The exception carries a name, a reason and details but no number, so the code comes out as
    // 0.
    EXPECT_EQ(error->code(), 0);
    EXPECT_EQ(error->userInfo(), details);
    EXPECT_FALSE(error->description().contains(QStringLiteral("xref")));
}

TEST(ZqExceptionBridgeTest, ThrowingWrapperRethrowsAsError)
{
    try {
        zqCatchingException([]() -> int { throw ZqPlatformException(QStringLiteral("Name"), QString()); });
        // Reached only if nothing was thrown; an exception of another type would escape the
        // handler and fail the test too.
        FAIL() << "expected a ZqError";
    } catch (const ZqError &error) {
        EXPECT_EQ(error.domain(), QStringLiteral("Name"));
        EXPECT_TRUE(error.userInfo().isEmpty());
    }
}

TEST(ZqExceptionBridgeTest, OtherExceptionsPassThrough)
{
    std::optional<ZqError> error;
    EXPECT_THROW(ZqExceptionBridge::zqCatchException([] { throw std::runtime_error("other"); }, error),
                 std::runtime_error);
    EXPECT_FALSE(error.has_value());
}

TEST(ZqExceptionBridgeTest, TryCatchingLogsOneWarningAndReturnsNone)
{
    const ZqLogRecorder recorder;
    const std::optional<int> value =
        zqTryCatching([]() -> int { throw ZqPlatformException(QStringLiteral("Name"), QString()); });
    // A void callable has no value to wrap, so the result is a bool saying whether it ran to its
    // end.
    const bool completed = zqTryCatching([] {});

    EXPECT_FALSE(value.has_value());
    EXPECT_TRUE(completed);
    // Counted after both calls, so the successful one must have added no warning.
    EXPECT_EQ(recorder.messages(ZqLogLevel_warning).size(), 1);
    EXPECT_EQ(zqTryCatching([] { return 5; }), std::optional<int>(5));
}
