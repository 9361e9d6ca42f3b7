// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDistributedPath.h"

#include "foundation/ZqUid.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

namespace
{

// Checks how an index becomes a folder path. The first component is the number of base-1000
// digits, and the digits follow from highest to lowest, so 1234567 gives 3, 1, 234, 567. The table
// compares bare components joined by commas; the later tests check the relative path, which puts
// folder and client in front and the extension at the end. Refused input gives an empty list or a
// result that tests false.
struct PathCase {
    qint64 index;
    const char *components;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase; without it a failure would print raw bytes.
void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << "index " << c.index;
}

class ZqDistributedPathTableTest : public testing::TestWithParam<PathCase>
{
};

TEST_P(ZqDistributedPathTableTest, WritesDepthThenBase1000Digits)
{
    const PathCase &c = GetParam();
    EXPECT_EQ(zqDistributedFilePath(c.index, 1000).join(QLatin1Char(',')), QString::fromLatin1(c.components));
}

// The values sit on both sides of each depth step: 999 has one digit and 1000 two, 999999 two and
// 1000000 three. The last is the largest qint64; its group 036 comes out as 36, because digits are
// not padded.
INSTANTIATE_TEST_SUITE_P(Table,
                         ZqDistributedPathTableTest,
                         testing::Values(PathCase{0, "1,0"},
                                         PathCase{5, "1,5"},
                                         PathCase{999, "1,999"},
                                         PathCase{1000, "2,1,0"},
                                         PathCase{1005, "2,1,5"},
                                         PathCase{1234, "2,1,234"},
                                         PathCase{999999, "2,999,999"},
                                         PathCase{1000000, "3,1,0,0"},
                                         PathCase{1234567, "3,1,234,567"},
                                         PathCase{9223372036854775807LL, "7,9,223,372,36,854,775,807"}));

TEST(ZqDistributedPathTest, NegativeIndexGivesNoComponentsAndOneError)
{
    ZqLogRecorder recorder;
    EXPECT_TRUE(zqDistributedFilePath(-1, 1000).isEmpty());
    // Must stop the test on failure, since the lines below index the first entry.
    ASSERT_EQ(recorder.lines().size(), 1u);
    EXPECT_EQ(recorder.lines()[0].level, ZqLogLevel_error);
    EXPECT_EQ(recorder.lines()[0].message, QStringLiteral("Only numbers >= 0 supported"));
}

TEST(ZqDistributedPathTest, RelativePathPutsExtensionOnLastDigit)
{
    const QString client = zqNewUID();

    struct Case {
        qint64 index;
        QString expected;
    };

    for (const Case &c : {Case{0, QStringLiteral("1/0.dat")},
                          Case{5, QStringLiteral("1/5.dat")},
                          Case{1234, QStringLiteral("2/1/234.dat")},
                          Case{1234567, QStringLiteral("3/1/234/567.dat")}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(
            zqDistributedRelativePath(QStringLiteral("assets"), client, c.index, QStringLiteral(".dat")),
            QStringLiteral("assets/") + client + QLatin1Char('/') + c.expected);
    }
}

TEST(ZqDistributedPathTest, RelativePathRefusesWhatCouldLeaveTheLibrary)
{
    const QString client = zqNewUID();
    const QString assets = QStringLiteral("assets");
    const QString dat = QStringLiteral(".dat");
    EXPECT_FALSE(zqDistributedRelativePath(assets, client, -3, dat));
    // The last entry is a real id cut to 25 characters with a slash added, so a check of length or
    // of the first characters alone could miss it.
    for (const QString &badClient : {QString(),
                                     QStringLiteral(".."),
                                     QStringLiteral("k3m9"),
                                     QStringLiteral("../../../../etc"),
                                     QString(client.left(25) + QLatin1Char('/'))}) {
        SCOPED_TRACE(badClient.toStdString());
        EXPECT_FALSE(zqDistributedRelativePath(assets, badClient, 1, dat));
    }
    // Client and index are valid from here on, so each refusal must come from the one bad
    // argument: a parent folder, a separator in the folder name, or an extension that climbs.
    EXPECT_FALSE(zqDistributedRelativePath(QStringLiteral(".."), client, 1, dat));
    EXPECT_FALSE(zqDistributedRelativePath(QStringLiteral("a/b"), client, 1, dat));
    EXPECT_FALSE(zqDistributedRelativePath(assets, client, 1, QStringLiteral("/../x")));
}

} // namespace
