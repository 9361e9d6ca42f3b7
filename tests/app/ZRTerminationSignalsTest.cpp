// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRTerminationSignals.h"

#include "create/ZqNewLibrary.h"
#include "support/MinimalPdf.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace
{

// The files below the folder whose names match, with their contents.
QMap<QString, QByteArray> filesBelow(const QString &folder, const QString &nameFilter)
{
    QMap<QString, QByteArray> found;
    QDirIterator files(folder, {nameFilter}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            found.insert(path, file.readAll());
    }
    return found;
}

bool anyContains(const QMap<QString, QByteArray> &files, const QByteArray &needle)
{
    for (const QByteArray &content : files) {
        if (content.contains(needle))
            return true;
    }
    return false;
}

TEST(ZRTerminationSignalsTest, SignalArrivesOnTheMainThreadAndTheHandlersGoWithTheObject)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        struct sigaction before = {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &before), 0);
        {
            ZRTerminationSignals routed;
            ASSERT_TRUE(routed.isInstalled());
            QSignalSpy requested(&routed, &ZRTerminationSignals::terminationRequested);
            ASSERT_EQ(::raise(signalNumber), 0);
            ASSERT_TRUE(requested.wait(10000));
            EXPECT_EQ(requested.at(0).at(0).toInt(), signalNumber);
        }
        struct sigaction current = {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, before.sa_handler);
    }
}

// The soft and hard limits of open files of a running process, from its /proc entry; none when unreadable.
std::optional<std::pair<QString, QString>> openFileLimits(qint64 processId)
{
    QFile limits(u"/proc/%1/limits"_s.arg(processId));
    if (!limits.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QString &line : QString::fromLatin1(limits.readAll()).split(u'\n')) {
        if (!line.startsWith(u"Max open files"_s))
            continue;
        const QStringList columns = line.mid(14).simplified().split(u' ');
        if (columns.size() >= 2)
            return std::pair(columns.at(0), columns.at(1));
    }
    return std::nullopt;
}

// The application with a library open and a document just imported, ended as a desktop session ends it:
// it saves, closes and writes its status before it exits with status 0. Started with a small soft limit
// of open files, it runs with the hard one.
TEST(ZRTerminationSignalsTest, SigtermEndsTheApplicationAsQuitDoes)
{
    QTemporaryDir root;
    const QString library = root.filePath(u"Household.dorvane-kestrum"_s);
    zqWriteNewLibrary(QUrl::fromLocalFile(library), ZqNewLibraryChoices{u"EUR"_s, {}, std::nullopt});
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Invoice 2026-12-01 Total 119.00 EUR");
    const QString receipt = root.filePath(u"hardware-store.pdf"_s);
    writeTestFile(receipt, MinimalPdf::build({page}));

    // A home of its own, so that nothing of the user's or of other tests is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = root.filePath(u"home"_s);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    environment.insert(u"XDG_STATE_HOME"_s, home + u"/state"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setProcessChannelMode(QProcess::ForwardedChannels);
    application.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 256);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    application.start(QStringLiteral(DK_APP_EXECUTABLE), {library, receipt});
    ASSERT_TRUE(application.waitForStarted());

    // The import's save is a transaction of this machine's once the document is in the library.
    const QString transactions = library + u"/transactions"_s;
    const QByteArray imported = "hardware-store";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return anyContains(filesBelow(transactions, u"*"_s), imported); }, 120000))
        << "the application did not import the document";
    const std::optional<std::pair<QString, QString>> limits = openFileLimits(application.processId());
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->first, limits->second);
    ASSERT_EQ(::kill(application.processId(), SIGTERM), 0);
    ASSERT_TRUE(application.waitForFinished(120000));
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application.exitCode(), 0);
    EXPECT_FALSE(filesBelow(home + u"/data"_s, u"status-*.json"_s).isEmpty())
        << "no status file: the next start rebuilds the per-machine database";
    EXPECT_TRUE(anyContains(filesBelow(transactions, u"*"_s), imported));
}

} // namespace
