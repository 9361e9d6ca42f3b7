// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sendto/ZqLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Writes lines through the log into a temporary folder and checks what lands on disk: the change
// of files at start, the line layout, the labels and the choice of levels. An unreadable file
// yields a marker text, so a missing log cannot pass for an empty one. The line helper fixes the
// arguments that no test varies. Some files are read while their log is still open, so a line has
// to reach the disk without a shutdown.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void logLine(ZqLog &log, ZqLogLevel level, const QString &message, const char *file = "src/sendto/main.cpp")
{
    log.log(level, file, "f", 3, std::nullopt, message, {});
}

} // namespace

TEST(ZqLogTest, StartMovesThePreviousRunAsideAndDropsTheOneBefore)
{
    QTemporaryDir folder;
    const ZqLog::Options options{folder.path(), u"dorvane-kestrum-sendto"_s};
    {
        // Each block is one run: the log is destroyed at its end, before the next one starts on
        // the same folder.
        ZqLog first(options);
        logLine(first, ZqLogLevel_info, u"run one"_s);
    }
    {
        ZqLog second(options);
        logLine(second, ZqLogLevel_info, u"run two"_s);
    }
    ZqLog third(options);
    EXPECT_EQ(third.pathOfPreviousLogFile(), folder.filePath(u"dorvane-kestrum-sendto-prev.log"_s));
    const QByteArray previous = contentOf(third.pathOfPreviousLogFile());
    EXPECT_TRUE(previous.contains("run two"));
    EXPECT_FALSE(previous.contains("run one"));
    // The new run's file exists from the start, but is empty.
    EXPECT_EQ(contentOf(third.pathOfCurrentLogFile()), QByteArray());
}

TEST(ZqLogTest, LinesCarryLabelDateAndFolderContext)
{
    QTemporaryDir folder;
    ZqLog log({folder.path(), u"tool"_s});
    logLine(log, ZqLogLevel_error, u"copy failed"_s);
    // A source path without a folder gets the context [*] instead of a folder name.
    logLine(log, ZqLogLevel_info, u"short path"_s, "main.cpp");
    logLine(log, ZqLogLevel_debug, u"not written"_s);
    log.shutdown();
    logLine(log, ZqLogLevel_error, u"after shutdown"_s);
    const QList<QByteArray> lines = contentOf(log.pathOfCurrentLogFile()).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest
    // The six-character label "E|*** " is followed by one space and then the year. The Z checked
    // below ends the time stamp.
    EXPECT_TRUE(lines[0].startsWith("E|***  20")) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith("Z [sendto] copy failed")) << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith("I|*    ")) << lines[1].constData();
    EXPECT_TRUE(lines[1].endsWith(" [*] short path")) << lines[1].constData();
}

TEST(ZqLogTest, EveryLevelHasItsSixCharacterLabel)
{
    const std::vector<std::pair<ZqLogLevel, const char *>> labels = {
        {ZqLogLevel_error, "E|*** "},
        {ZqLogLevel_warning, "W|**  "},
        {ZqLogLevel_userWarn, "U|**  "},
        {ZqLogLevel_user, "U|*   "},
        {ZqLogLevel_info, "I|*   "},
        {ZqLogLevel_timer, "T|    "},
        {ZqLogLevel_debug, "D|    "},
        {ZqLogLevel(2), "?|    "},
    };
    for (const auto &[level, label] : labels)
        EXPECT_EQ(ZqLog::fileLevelLabel(level), QString::fromLatin1(label)) << int(level);
}

TEST(ZqLogTest, VerboseWritesEveryLevel)
{
    QTemporaryDir folder;
    ZqLog log({folder.path(), u"tool"_s, true});
    logLine(log, ZqLogLevel_debug, u"debug line"_s);
    EXPECT_TRUE(contentOf(log.pathOfCurrentLogFile()).contains("D|     "));
}
