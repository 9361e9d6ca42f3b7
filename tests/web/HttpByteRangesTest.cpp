// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/HttpByteRanges.h"

#include <gtest/gtest.h>

#include <string>

// Checks how zqReadRangeHeader turns a Range header and a file size into one of three answers: the
// whole file, a list of runs, or unsatisfiable. The runs come back sorted, merged where they
// overlap or touch, and cut to the file. A header that cannot be read gives the whole file, as if
// it were not there, while a readable one with no byte inside the file, or with too many runs, is
// unsatisfiable.
TEST(HttpByteRangesTest, ReadsMergesAndBoundsTheRunsAskedFor)
{
    using Kind = HttpRangeRequest::Kind;

    struct Case {
        const char *header;
        Kind kind;
        std::vector<HttpByteRange> ranges;
    };

    // A file of 1,000 bytes.
    for (const Case &c : {
             // Both ends are included, so 0-99 is 100 bytes. "-100" means the last 100 bytes, 900
             // to 999, and "-5000" reaches past the start and so covers everything. Runs that
             // together make up the file count as whole. Eight separate runs are accepted and a
             // ninth is refused.
             Case{"bytes=0-99", Kind::partial, {{0, 99}}},
             Case{"Bytes = 0-99", Kind::partial, {{0, 99}}},
             Case{"bytes=900-", Kind::partial, {{900, 999}}},
             Case{"bytes=-100", Kind::partial, {{900, 999}}},
             Case{"bytes=-5000", Kind::whole, {}},
             Case{"bytes=990-5000", Kind::partial, {{990, 999}}},
             Case{"bytes=0-99, 50-149, 150-199", Kind::partial, {{0, 199}}},
             Case{"bytes=500-599,0-9", Kind::partial, {{0, 9}, {500, 599}}},
             Case{"bytes=0-", Kind::whole, {}},
             Case{"bytes=0-499,500-999", Kind::whole, {}},
             Case{"bytes=1000-", Kind::unsatisfiable, {}},
             Case{"bytes=1000-2000, 5000-", Kind::unsatisfiable, {}},
             Case{"bytes=-0", Kind::unsatisfiable, {}},
             Case{"bytes=0-0,2-2,4-4,6-6,8-8,10-10,12-12,14-14",
                  Kind::partial,
                  {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}, {12, 12}, {14, 14}}},
             Case{"bytes=0-0,2-2,4-4,6-6,8-8,10-10,12-12,14-14,16-16", Kind::unsatisfiable, {}},
             Case{"bytes=0-1,,,", Kind::partial, {{0, 1}}},
             // Not read at all: the whole file.
             Case{"items=0-9", Kind::whole, {}},
             Case{"bytes=9-0", Kind::whole, {}},
             Case{"bytes=a-b", Kind::whole, {}},
             Case{"bytes=5", Kind::whole, {}},
             Case{"bytes=", Kind::whole, {}},
             Case{"bytes=0-9999999999999999999999", Kind::whole, {}},
         }) {
        SCOPED_TRACE(c.header);
        const HttpRangeRequest read = zqReadRangeHeader(c.header, 1000);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.ranges, c.ranges);
    }
}

TEST(HttpByteRangesTest, ThousandsOfOverlappingRunsAreRefused)
{
    // The runs are 0-999, 0-998 and so on down to 0-990, then again from the top. Merged they
    // would be the whole file, so the refusal shows that the runs are counted as asked for, before
    // merging.
    std::string header = "bytes=";
    for (int i = 0; i < 2000; ++i)
        header += (i ? ",0-" : "0-") + std::to_string(999 - i % 10);
    EXPECT_EQ(zqReadRangeHeader(header, 1000).kind, HttpRangeRequest::Kind::unsatisfiable);
}

TEST(HttpByteRangesTest, AnEmptyFileIsAnsweredWhole)
{
    // No run can lie inside a file of 0 bytes, yet the answer is the whole file and not a refusal.
    EXPECT_EQ(zqReadRangeHeader("bytes=0-9", 0).kind, HttpRangeRequest::Kind::whole);
}
