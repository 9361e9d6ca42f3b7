// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LocalWorkspaceHash.h"

#include "foundation/ZqThrowException.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

// Pins the folder name that localWorkspaceHash derives from a workspace id and a library URL: the
// id, a dot and a hash of the location. Input that cannot give a usable name, an empty URL or an
// id unfit as a folder name, ends in a ZqThrowException.
TEST(LocalWorkspaceHashTest, NamesTheWorkspaceAndTheExactLocation)
{
    const QUrl url(QStringLiteral("file:///tmp/Receipts.dorvane-kestrum/"));
    // Part of the on-disk layout of every machine's per-library folders: must never change.
    EXPECT_EQ(localWorkspaceHash(QStringLiteral("ws1"), url),
              QStringLiteral("ws1.81nvb8vxgw73wnhqhauw230xtzpdv9v0y5tn40xaw6npy4u5u8qg"));
    // The first differs just by its missing trailing slash, the second by its parent folder. Both
    // must give another hash, so the URL is not normalised first.
    const QUrl others[] = {QUrl(QStringLiteral("file:///tmp/Receipts.dorvane-kestrum")),
                           QUrl(QStringLiteral("file:///other/Receipts.dorvane-kestrum/"))};
    for (const QUrl &other : others) {
        SCOPED_TRACE(other.toString().toStdString());
        EXPECT_NE(localWorkspaceHash(QStringLiteral("ws1"), other),
                  localWorkspaceHash(QStringLiteral("ws1"), url));
    }
    EXPECT_NE(localWorkspaceHash(QStringLiteral("ws2"), url), localWorkspaceHash(QStringLiteral("ws1"), url));
}

TEST(LocalWorkspaceHashTest, EmptyUrlThrowsAfterAnErrorLine)
{
    const ZqLogRecorder recorder;
    EXPECT_THROW(localWorkspaceHash(QStringLiteral("ws1"), QUrl()), ZqThrowException);
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("Could not create location hash")));
}

TEST(LocalWorkspaceHashTest, WorkspaceIdThatIsNoPlainFolderNameIsRefused)
{
    const QUrl url(QStringLiteral("file:///tmp/Receipts.dorvane-kestrum/"));
    // Path separators, a line break and an embedded NUL are each refused. QStringLiteral keeps the
    // literal's full length, so the NUL and the 1 after it reach the function.
    for (const QString &workspaceId : {QStringLiteral("../../x"),
                                       QStringLiteral("a/b"),
                                       QStringLiteral("ws\n1"),
                                       QStringLiteral("ws\u00001")}) {
        SCOPED_TRACE(workspaceId.toStdString());
        EXPECT_THROW(localWorkspaceHash(workspaceId, url), ZqThrowException);
    }
}
