// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/AllRecordsStream.h"

#include "foundation/ZqJsonParser.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

// One call on the stream: "put 1 a,b" puts elements in part 1, "done 1" finishes part 1, "end" ends the
// array; then what has been sent so far.
struct Step {
    std::string call;
    // Everything sent since the stream was made, not just what this step adds: after "put 0 a" and
    // "put 0 ,a2" it is "[a,a2".
    QByteArray sent;
};

struct StreamCase {
    const char *name;
    size_t parts;
    // Run in order against a single stream, so a step's expected bytes depend on the steps before
    // it.
    std::vector<Step> steps;
};

// Only "end" and "done" are told apart; every other verb counts as a put. A call without a part
// number makes std::stoul throw, which fails the test.
void perform(AllRecordsStream &stream, const std::string &call)
{
    // Has to come before the splitting: "end" holds no space, so the number would be read from the
    // word itself and std::stoul would throw.
    if (call == "end") {
        stream.finish();
        return;
    }
    const size_t space = call.find(' ');
    const std::string verb = call.substr(0, space);
    const std::string rest = call.substr(space + 1);
    // Reads the leading digits and stops at the space. For "put 1 ,b2" the rest is "1 ,b2", which
    // gives index 1 and, after its space, the element ",b2"; "put 0 " gives an empty element.
    const size_t index = std::stoul(rest);
    if (verb == "done")
        stream.finishPart(index);
    else
        stream.put(index, QByteArray::fromStdString(rest.substr(rest.find(' ') + 1)));
}

class AllRecordsStreamTest : public testing::TestWithParam<StreamCase>
{
};

} // namespace

TEST_P(AllRecordsStreamTest, SendsThePartInTurnAtOnceAndLaterPartsAfterIt)
{
    const StreamCase &c = GetParam();
    QByteArray sent;
    // The sink writes to sent by reference, so sent is declared first and outlives the stream.
    AllRecordsStream stream(c.parts, [&](const QByteArray &bytes) { sent += bytes; });
    for (const Step &step : c.steps) {
        perform(stream, step.call);
        // Compared after each step, so bytes that come too early fail as well as bytes that come
        // too late. The call is printed to show which step went wrong.
        EXPECT_EQ(sent, step.sent) << step.call;
    }
}

// A comma within a part comes from the caller, as in "put 0 ,a2"; the one between two parts comes
// from the stream, as "put 1 b" shows up as ",b" once part 0 is done. Parts that stay empty must
// not leave a comma behind, and with no elements at all both brackets come only at the end.
INSTANTIATE_TEST_SUITE_P(Cases,
                         AllRecordsStreamTest,
                         testing::Values(StreamCase{"LaterPartsWaitForTheOnesBefore",
                                                    3,
                                                    {{"put 1 b", ""},
                                                     {"put 0 a", "[a"},
                                                     {"put 2 c", "[a"},
                                                     {"put 0 ,a2", "[a,a2"},
                                                     {"done 0", "[a,a2,b"},
                                                     {"put 1 ,b2", "[a,a2,b,b2"},
                                                     {"done 1", "[a,a2,b,b2,c"},
                                                     {"done 2", "[a,a2,b,b2,c"},
                                                     {"end", "[a,a2,b,b2,c]"}}},
                                         StreamCase{"PartsDoneOutOfOrderFollowAtOnce",
                                                    3,
                                                    {{"put 2 c", ""},
                                                     {"done 2", ""},
                                                     {"put 1 b", ""},
                                                     {"done 1", ""},
                                                     {"put 0 a", "[a"},
                                                     {"done 0", "[a,b,c"},
                                                     {"end", "[a,b,c]"}}},
                                         StreamCase{"EmptyPartsAddNoComma",
                                                    4,
                                                    {{"put 0 ", ""},
                                                     {"done 0", ""},
                                                     {"put 1 x", "[x"},
                                                     {"done 1", "[x"},
                                                     {"done 2", "[x"},
                                                     {"put 3 y", "[x,y"},
                                                     {"done 3", "[x,y"},
                                                     {"end", "[x,y]"}}},
                                         StreamCase{"NoRecordsIsAnEmptyArray",
                                                    2,
                                                    {{"done 1", ""}, {"done 0", ""}, {"end", "[]"}}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Parts written at once on threads of their own still make one array in the parts' order.
TEST(AllRecordsStreamThreadsTest, PartsWrittenAtOnceMakeOneArrayInTheirOrder)
{
    constexpr size_t partCount = 4;
    constexpr int perPart = 2000;
    QByteArray sent;
    // The sink appends without a lock of its own, so the test relies on the stream never calling
    // it from two threads at once.
    AllRecordsStream stream(partCount, [&](const QByteArray &bytes) { sent += bytes; });
    {
        // A std::jthread joins when destroyed, so the end of this block waits for all writers;
        // finish() must not run before that.
        std::vector<std::jthread> writers;
        for (size_t part = 0; part < partCount; ++part) {
            // The part number is captured by value because the loop changes it while the threads
            // run.
            writers.emplace_back([&stream, part] {
                for (int i = 0; i < perPart; ++i) {
                    // Numbers run on from part to part: element 5 of part 2 is 2 * 2000 + 5 =
                    // 4005. In the right order, each value therefore equals its place in the
                    // array.
                    const QByteArray element = QByteArray::number(int(part) * perPart + i);
                    stream.put(part, i == 0 ? element : ',' + element);
                }
                stream.finishPart(part);
            });
        }
    }
    stream.finish();
    // Parsing the whole output also catches a missing or doubled comma or bracket.
    const std::optional<ZqJsonValue> array = ZqJsonParser::parse(sent);
    ASSERT_TRUE(array);
    ASSERT_EQ(array->array().size(), partCount * perPart);
    for (size_t i = 0; i < array->array().size(); ++i)
        ASSERT_EQ(array->array()[i].toInt64(), qint64(i));
}
