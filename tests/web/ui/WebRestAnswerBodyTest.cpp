// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebRestAnswerBody.h"

#include <gtest/gtest.h>

namespace
{

QByteArray readUpTo(WebRestAnswerBody &body, qint64 count)
{
    QByteArray bytes(count, '\0');
    const qint64 read = body.read(bytes.data(), count);
    bytes.truncate(std::max<qint64>(read, 0));
    return bytes;
}

} // namespace

// The engine waits on a read of 0 for the next notice, and ends its load on a read of -1 at the end: the
// reader hears once of bytes it has not asked for yet, and once of the end.
TEST(WebRestAnswerBodyTest, BytesAreReadAsTheyComeAndTheEndOnlyOnceAllAreRead)
{
    WebRestAnswerBody body;
    int notices = 0;
    body.setReader([&] { ++notices; });
    char byte = 0;
    EXPECT_EQ(body.read(&byte, 1), 0);
    body.append("caf\xc3");
    body.append("\xa9 ok");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(body.bytesAvailable(), 8);
    EXPECT_EQ(readUpTo(body, 5), QByteArray("caf\xc3\xa9"));
    body.append("!");
    EXPECT_EQ(notices, 2);
    body.finish();
    EXPECT_EQ(notices, 3);
    EXPECT_FALSE(body.atEnd());
    EXPECT_EQ(readUpTo(body, 16), QByteArray(" ok!"));
    EXPECT_TRUE(body.atEnd());
    EXPECT_EQ(body.read(&byte, 1), -1);
    body.append("late");
    EXPECT_EQ(body.read(&byte, 1), -1);
}

// A failed answer fails the read, not at its end, and a body nobody reads keeps nothing.
TEST(WebRestAnswerBodyTest, FailedOrUnreadBodiesKeepNothing)
{
    WebRestAnswerBody failed;
    int notices = 0;
    failed.setReader([&] { ++notices; });
    failed.append("[1,");
    failed.fail();
    char byte = 0;
    EXPECT_EQ(failed.read(&byte, 1), -1);
    EXPECT_FALSE(failed.atEnd());
    EXPECT_EQ(failed.bytesAvailable(), 0);
    EXPECT_EQ(notices, 2) << "the reader waiting for more hears of the failure";

    WebRestAnswerBody unread;
    unread.setReader([&] { ++notices; });
    unread.dropReader();
    unread.append("[1,2]");
    unread.finish();
    EXPECT_EQ(unread.bytesAvailable(), 0);
    EXPECT_EQ(notices, 2);
}
