// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Runs the log against real files and checks what reaches the disk and when, how a line looks, and
// how files rotate. Info lines wait in a buffer until an error line or flush() writes them, so
// tests read the file only after one of these when they expect text in it. RecordingHandler stands
// in for the receivers that get lines beside the file. The death tests let a child process end
// abruptly and read its file from the parent.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

NimLog::Options optionsIn(const QTemporaryDir &dir)
{
    NimLog::Options options;
    options.folder = dir.filePath(QStringLiteral("logs"));
    // One hour, far longer than a test runs, so buffered lines do not reach the file through the
    // timer and blur what a test checks.
    options.bufferMilliseconds = 60 * 60 * 1000;
    return options;
}

void write(NimLog &log, ZqLogLevel level, const QString &message)
{
    // The fixed place lets tests expect an exact line. The directories in the path matter: only
    // `File.cpp` may show up in the file.
    log.logLevel(level, "/src/sync/File.cpp", "void run()", 12, std::nullopt, message);
}

// Notes each message behind its numeric level, so an error is kept as `1 #test failed`, and counts
// flushes. With echoInto set it logs a second line from inside the callback. That ends only
// because the log does not hand such a line back to its handlers.
struct RecordingHandler : NimLogHandler {
    void logLevel(ZqLogLevel level,
                  const char *,
                  const char *,
                  int,
                  const std::optional<QString> &,
                  const QString &message) override
    {
        lines.append(QString::number(level) + QLatin1Char(' ') + message);
        if (echoInto)
            echoInto->logLevel(level, "echo.cpp", "echo()", 1, std::nullopt, u"echo of "_s + message);
    }

    void flush() override { ++flushes; }

    QStringList lines;
    int flushes = 0;
    // Not owned; the log must outlive its use here. Null means no echo.
    NimLog *echoInto = nullptr;
};

[[noreturn]] void throwUncaught()
{
    throw std::logic_error("nobody caught me");
}

// An exception leaving a noexcept function goes straight to std::terminate, past any catch around it.
void runWithoutExceptions() noexcept
{
    throwUncaught();
}

} // namespace

TEST(NimLogTest, BuffersInfoAndWritesErrorsAtOnce)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    write(log, ZqLogLevel_info, QStringLiteral("#test buffered"));
    // Also holds when the file does not exist yet, since readAll() then returns nothing.
    EXPECT_FALSE(readAll(log.currentFilePath()).contains("#test buffered"));

    // An error writes the waiting lines along with its own, so the file also holds what led up to
    // it.
    write(log, ZqLogLevel_error, QStringLiteral("#test failed"));
    const QByteArray text = readAll(log.currentFilePath());
    EXPECT_TRUE(text.contains("#test buffered"));
    // With no context given, the separator follows the function directly; otherwise the context
    // stands between them in brackets.
    EXPECT_TRUE(text.contains("ERROR File.cpp:12 void run() | #test failed"));
}

TEST(NimLogTest, FlushWritesEverythingAndLinesStayOneLineEach)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    // A real line feed in the message would split the entry in two. It has to be written as a
    // backslash and an `n`, which keeps one entry per line.
    write(log, ZqLogLevel_info, QStringLiteral("#test two\nlines"));
    log.logLevel(ZqLogLevel_user, "f.cpp", "g()", 1, QStringLiteral("ctx"), QStringLiteral("#test context"));
    log.flush();
    const QList<QByteArray> lines = readAll(log.currentFilePath()).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty text after the last line feed
    EXPECT_TRUE(lines[0].endsWith("#test two\\nlines"));
    EXPECT_TRUE(lines[1].contains("[ctx] | #test context"));
}

TEST(NimLogTest, StampsEachLineWithTheLocalWallClock)
{
    // A null value means that the variable was not set, which differs from set but empty. The end
    // of the test needs this to restore the right state.
    const QByteArray oldZone = qgetenv("TZ");
    // Besides UTC, these zones have offsets that are not whole hours, such as 5:45 for Kathmandu,
    // so a stamp that dropped the minutes of the offset would fall outside the bounds.
    for (const char *zone : {"UTC", "Asia/Kathmandu", "America/St_Johns", "Pacific/Chatham"}) {
        qputenv("TZ", zone);
        // Makes the C library read the changed TZ; setting the variable alone need not affect
        // later local times.
        tzset();
        QTemporaryDir dir;
        NimLog log(optionsIn(dir));
        const QDateTime before = QDateTime::currentDateTime();
        // A thread of its own: a thread keeps its offset for the minute, and this one has not asked yet.
        std::thread([&log] { write(log, ZqLogLevel_info, QStringLiteral("#test stamped")); }).join();
        const QDateTime after = QDateTime::currentDateTime();
        log.flush();
        const QByteArray line = readAll(log.currentFilePath());
        // The stamp takes 23 characters: 10 for the date, 1 separator, 8 for the time and 4 for
        // the milliseconds with their point. It carries no offset, so it is parsed as local time
        // in the zone set above.
        const QDateTime stamp = QDateTime::fromString(QString::fromUtf8(line.left(23)), Qt::ISODateWithMs);
        EXPECT_EQ(line.at(23), ' ') << zone;
        // The stamp must lie between the times taken around the call, with one millisecond of
        // slack at the lower end.
        EXPECT_LE(before.addMSecs(-1), stamp) << zone << ' ' << line.constData();
        EXPECT_LE(stamp, after) << zone << ' ' << line.constData();
    }
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    // Later tests in this process use the same zone data, so it has to be read again after the
    // variable is restored.
    tzset();
}

TEST(NimLogTest, SkipsLevelsAboveItsThreshold)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    write(log, ZqLogLevel_debug, QStringLiteral("#test hidden"));
    // Raising the threshold affects later lines only: the debug line above was dropped, not kept
    // for later.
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
    // Masking leaves just the listed rights, and comparing with an empty set demands that none of
    // them is granted.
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
    // The link must be in place before the log is created, so that the log finds it where its
    // folder should be.
    ASSERT_TRUE(QFile::link(elsewhere, options.folder));
    NimLog log(options);
    write(log, ZqLogLevel_error, QStringLiteral("#test through a link"));
    log.flush();
    // Hidden files are listed too, so a file whose name starts with a dot would also be noticed.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(NimLogTest, HandlersReceiveEveryLineOnceWhateverTheFilesLevel)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    auto handler = std::make_shared<RecordingHandler>();
    log.addLogHandler(handler);
    log.addLogHandler(handler); // a second add changes nothing
    log.addLogHandler(nullptr);
    ASSERT_EQ(log.logHandler()->size(), 1u);

    write(log, ZqLogLevel_debug, QStringLiteral("#test below the file's level"));
    write(log, ZqLogLevel_error, QStringLiteral("#test failed"));
    log.flush();
    // The level of 127 is the debug line, which the file leaves out: the threshold applies to the
    // file, not to handlers.
    EXPECT_EQ(
        handler->lines,
        (QStringList{QStringLiteral("127 #test below the file's level"), QStringLiteral("1 #test failed")}));
    // Just the explicit flush() reaches the handler; the immediate write of the error line does
    // not count as one.
    EXPECT_EQ(handler->flushes, 1);
    EXPECT_FALSE(readAll(log.currentFilePath()).contains("below the file's level"));

    // Removal goes by address. The test still holds its shared pointer, so the handler can be
    // examined afterwards.
    log.removeLogHandler(handler.get());
    write(log, ZqLogLevel_error, QStringLiteral("#test after removal"));
    EXPECT_EQ(handler->lines.size(), 2);
}

TEST(NimLogTest, LineAHandlerLogsGoesToTheFileButNotBackToTheHandlers)
{
    QTemporaryDir dir;
    NimLog log(optionsIn(dir));
    auto handler = std::make_shared<RecordingHandler>();
    handler->echoInto = &log;
    log.addLogHandler(handler);
    write(log, ZqLogLevel_error, QStringLiteral("#test once"));
    // The echo is missing here but present in the file: it skips the handlers, not the log.
    EXPECT_EQ(handler->lines, QStringList{QStringLiteral("1 #test once")});
    EXPECT_TRUE(readAll(log.currentFilePath()).contains("echo of #test once"));
}

// A death test's child runs the test again from its start, so it takes the parent's folder from the
// environment it inherits instead of making one of its own.
static QString sharedDeathTestFolder(const QTemporaryDir &dir)
{
    static const char *const name = "DK_TEST_DEATH_LOG_FOLDER";
    // The parent sets the variable and the child finds it set, so both end up with the parent's
    // folder.
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, dir.path().toUtf8());
    return qEnvironmentVariable(name) + QStringLiteral("/logs");
}

// The child builds this fixture anew and gets its own m_dir, but m_folder comes from the
// environment and still points into the parent's folder. That is where written() looks once the
// child has ended.
class NimLogDeathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This style starts the test program again for the child instead of going on from a fork,
        // and it must be chosen before the death assertion runs.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        m_folder = sharedDeathTestFolder(m_dir);
    }

    // The temporary folder goes away with the fixture. Were the variable left set, the next test
    // would take over a path that no longer exists.
    void TearDown() override { qunsetenv("DK_TEST_DEATH_LOG_FOLDER"); }

    NimLog *newLogInSharedFolder()
    {
        NimLog::Options options = optionsIn(m_dir);
        options.folder = m_folder;
        return new NimLog(options); // lives until the process ends, as the shared log does
    }

    QByteArray written() { return readAll(m_dir.filePath(QStringLiteral("logs/dorvane-kestrum.log"))); }

    QTemporaryDir m_dir;
    QString m_folder;
};

// Exit code 3 also proves that logFatal returned, because it comes from the call after it. The
// earlier info line has to be saved as well, though nothing flushed it.
TEST_F(NimLogDeathTest, FatalLineIsOnDiskBeforeTheProcessEnds)
{
    // _Exit skips every exit handler and destructor: only what logFatal wrote itself reaches the file.
    EXPECT_EXIT(
        {
            NimLog *log = newLogInSharedFolder();
            log->logLevel(ZqLogLevel_info, "a.cpp", "f()", 1, std::nullopt, u"#test buffered before"_s);
            log->logFatal(std::runtime_error("disk on fire"), "b.cpp", "g()", 2, u"ctx"_s);
            std::_Exit(3);
        },
        testing::ExitedWithCode(3),
        "");
    const QByteArray text = written();
    EXPECT_TRUE(text.contains("#test buffered before"));
    EXPECT_TRUE(text.contains("ERROR b.cpp:2 g() [ctx] | #fatal disk on fire"));
}

TEST_F(NimLogDeathTest, UncaughtExceptionLeavesAFatalLineBeforeTheAbort)
{
    // The process has to die inside the block. The terminate handler must be installed before the
    // exception is thrown, or nothing would write the line looked for below.
    EXPECT_DEATH(
        {
            newLogInSharedFolder()->installTerminateHandler();
            runWithoutExceptions();
        },
        "");
    EXPECT_TRUE(written().contains("#fatal terminate: nobody caught me"));
}
