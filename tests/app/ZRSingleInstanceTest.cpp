// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRSingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

TEST(ZRSingleInstanceTest, LaterLaunchHandsItsArgumentsToTheRunningOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"app.socket"_s);
    ZRSingleInstance later(path);
    EXPECT_FALSE(later.forwardToRunningInstance({u"app"_s})); // nobody runs yet

    // A socket file left by a crashed run does not keep the next one from answering.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ZRSingleInstance running(path);
    ASSERT_TRUE(running.listen());
    QSignalSpy activated(&running, &ZRSingleInstance::activated);
    const QStringList arguments = {u"app"_s, u"--choose-library"_s, u"/data/Haus Ü"_s};
    EXPECT_TRUE(later.forwardToRunningInstance(arguments));
    ASSERT_TRUE(activated.wait());
    EXPECT_EQ(activated.at(0).at(0).toStringList(), arguments);
}

} // namespace
