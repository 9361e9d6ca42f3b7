// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRCrashLogHandler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// The test logs one error line at each of errorTimes on a hand-set clock and compares the number
// of events let through with expectedEvents.
struct SpacingCase {
    const char *name;
    std::vector<double> errorTimes;
    int expectedEvents;
};

class ZRCrashLogHandlerTest : public testing::TestWithParam<SpacingCase>
{
};

} // namespace

TEST_P(ZRCrashLogHandlerTest, ErrorEventsAreAtMostOnePerFiveSeconds)
{
    const SpacingCase &c = GetParam();
    // The handler reads this variable through its clock callback, so assigning it before a log
    // call sets the time of that line.
    double now = 0;
    int events = 0;
    ZRCrashLogHandler handler([&now] { return now; },
                              [&events](const ZRCrashLogHandler::Event &) { ++events; });
    for (const double time : c.errorTimes) {
        now = time;
        handler.log(ZqLogLevel_error, "src/a/b.cpp", "f", 7, std::nullopt, u"failed"_s, {});
    }
    EXPECT_EQ(events, c.expectedEvents);
}

// The limit is strict: 105 is exactly 5 s after 100 and still gives no second event, while 106
// does. In the burst, 1.0 passes, 2.0 to 4.0 are held back and 9.5 passes.
INSTANTIATE_TEST_SUITE_P(Spacing,
                         ZRCrashLogHandlerTest,
                         testing::Values(SpacingCase{"ThreeSecondsApart", {100.0, 103.0}, 1},
                                         SpacingCase{"SixSecondsApart", {100.0, 106.0}, 2},
                                         SpacingCase{"ExactlyFiveSeconds", {100.0, 105.0}, 1},
                                         SpacingCase{"BurstThenQuiet", {1.0, 2.0, 3.0, 4.0, 9.5}, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ZRCrashLogHandlerLevelsTest, OnlyErrorLinesBecomeEventsWithTheirLocation)
{
    std::vector<ZRCrashLogHandler::Event> events;
    // With the clock fixed at 0, an event from one of the first four lines would hold back the
    // error line, and the message check would then fail.
    ZRCrashLogHandler handler([] { return 0.0; },
                              [&events](const ZRCrashLogHandler::Event &event) { events.push_back(event); });
    for (const ZqLogLevel level : {ZqLogLevel_warning, ZqLogLevel_info, ZqLogLevel_user, ZqLogLevel_debug})
        handler.log(level, "x.cpp", "f", 1, std::nullopt, u"not an error"_s, {});
    handler.log(ZqLogLevel_error, "src/sync/Sync.cpp", "f", 42, std::nullopt, u"broken"_s, {});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().message, u"broken"_s);
    EXPECT_EQ(events.front().location, u"src/sync/Sync.cpp:42"_s);
}
