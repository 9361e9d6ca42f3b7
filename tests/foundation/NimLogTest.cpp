// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

NimLog::Options optionsIn(const QTemporaryDir &dir)
{
    NimLog::Options options;
    options.folder = dir.filePath(QStringLiteral("logs"));
    options.bufferMilliseconds = 60 * 60 * 1000;
    return options;
}

void write(NimLog &log, ZqLogLevel level, const QString &message)
{
    log.logLevel(level, "/src/sync/File.cpp", "void run()", 12, std::nullopt, message);
}

} // namespace

TEST(NimLogTest, BuffersInfoAndWritesErrorsAtOnce)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    write(log, ZqLogLevel_info, QStringLiteral("#test buffered"));
    EXPECT_FALSE(readAll(log.currentFilePath()).contains("#test buffered"));

    write(log, ZqLogLevel_error, QStringLiteral("#test failed"));
    const QByteArray text = readAll(log.currentFilePath());
    EXPECT_TRUE(text.contains("#test buffered"));
    EXPECT_TRUE(text.contains("ERROR File.cpp:12 void run() | #test failed"));
}

TEST(NimLogTest, FlushWritesEverythingAndLinesStayOneLineEach)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    write(log, ZqLogLevel_info, QStringLiteral("#test two\nlines"));
    log.logLevel(ZqLogLevel_user, "f.cpp", "g()", 1, QStringLiteral("ctx"), QStringLiteral("#test context"));
    log.flush();
    const QList<QByteArray> lines = readAll(log.currentFilePath()).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty text after the last line feed
    EXPECT_TRUE(lines[0].endsWith("#test two\\nlines"));
    EXPECT_TRUE(lines[1].contains("[ctx] | #test context"));
}

TEST(NimLogTest, SkipsLevelsAboveItsThreshold)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    write(log, ZqLogLevel_debug, QStringLiteral("#test hidden"));
    log.setMaxLevel(ZqLogLevel_all);
    write(log, ZqLogLevel_debug, QStringLiteral("#test shown"));
    log.flush();
    const QByteArray text = readAll(log.currentFilePath());
    EXPECT_FALSE(text.contains("#test hidden"));
    EXPECT_TRUE(text.contains("#test shown"));
}

TEST(NimLogTest, RotatesAndKeepsALimitedNumberOfFiles)
{
    QTemporaryDir dir;
    NimLog::Options options = optionsIn(dir);
    options.rotateAtBytes = 1; // every write rotates
    options.keptFiles = 2;
    NimLog log(options);
    for (int i = 0; i < 20; ++i)
        write(log, ZqLogLevel_error, QStringLiteral("#test line %1 with some padding text").arg(i));
    log.flush();

    const QStringList files = QDir(options.folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(
        files,
        (QStringList{QStringLiteral("dorvane-kestrum.1.log"), QStringLiteral("dorvane-kestrum.2.log")}));
    EXPECT_TRUE(readAll(options.folder + QStringLiteral("/dorvane-kestrum.1.log")).contains("#test line 19"));
}

TEST(NimLogTest, LogFilesArePrivateToTheUser)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    write(log, ZqLogLevel_error, QStringLiteral("#test private"));
    const QFileInfo file(log.currentFilePath());
    EXPECT_EQ(file.permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QFileInfo folder(file.absolutePath());
    EXPECT_EQ(folder.permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST(NimLogTest, LogFolderThatIsALinkIsNotWrittenThrough)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    NimLog::Options options = optionsIn(dir);
    ASSERT_TRUE(QFile::link(elsewhere, options.folder));
    NimLog log(options);
    write(log, ZqLogLevel_error, QStringLiteral("#test through a link"));
    log.flush();
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList());
}
