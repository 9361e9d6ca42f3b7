// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRCrashReporter.h"

#include "foundation/ZqLogger.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace
{

// Counts what would go over the network and what the user was asked.
struct NetworkStub {
    int consentQuestions = 0;
    bool answer = false;
    QList<QByteArray> requests;

    ZRCrashReporter::Services services(const QString &folder)
    {
        ZRCrashReporter::Services services;
        services.folder = folder;
        services.endpoint = QUrl(u"https://reports.example/submit"_s);
        services.askConsent = [this](const QString &) {
            ++consentQuestions;
            return answer;
        };
        services.upload = [this](const QUrl &, const QByteArray &report) { requests.append(report); };
        return services;
    }
};

void crashInChild(const QString &folder, int signal)
{
    NetworkStub stub;
    ZRCrashReporter reporter(stub.services(folder));
    reporter.start();
    zqLogInfo(u"#test line before the crash"_s);
    std::raise(signal);
}

class ZRCrashReporterTest : public testing::TestWithParam<int>
{
};

} // namespace

TEST_P(ZRCrashReporterTest, CrashLeavesMarkerAndNextStartAsksBeforeSending)
{
    // A forked child writes into this test's folder; a re-run child would make a folder of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir folder;
    const int signal = GetParam();
    EXPECT_EXIT(crashInChild(folder.path(), signal), testing::KilledBySignal(signal), "");
    QFile marker(folder.filePath(u"crash-marker.txt"_s));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QByteArray content = marker.readAll();
    marker.close();
    EXPECT_TRUE(content.startsWith("Reason: SIG")) << content.constData();
    EXPECT_TRUE(content.contains("Backtrace:"));
    EXPECT_TRUE(content.contains("#test line before the crash"));

    NetworkStub declined;
    {
        ZRCrashReporter next(declined.services(folder.path()));
        next.start();
        EXPECT_TRUE(next.didCrashLastTime());
        EXPECT_FALSE(QFile::exists(folder.filePath(u"crash-marker.txt"_s)));
        EXPECT_EQ(next.offerSavedReports(), 0);
        EXPECT_EQ(declined.consentQuestions, 1);
        EXPECT_TRUE(declined.requests.isEmpty());
        EXPECT_EQ(next.savedReports().size(), 1); // kept for the support form
    }

    NetworkStub agreed;
    agreed.answer = true;
    ZRCrashReporter later(agreed.services(folder.path()));
    later.start();
    EXPECT_FALSE(later.didCrashLastTime());
    EXPECT_EQ(later.offerSavedReports(), 1);
    ASSERT_EQ(agreed.requests.size(), 1);
    EXPECT_TRUE(agreed.requests.first().contains("Backtrace:"));
    EXPECT_TRUE(later.savedReports().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Signals, ZRCrashReporterTest, testing::Values(SIGABRT, SIGSEGV));

TEST(ZRCrashReporterConsentTest, WithoutEndpointNothingIsAskedOrSent)
{
    QTemporaryDir folder;
    NetworkStub stub;
    stub.answer = true;
    ZRCrashReporter::Services services = stub.services(folder.path());
    services.endpoint = QUrl();
    ZRCrashReporter reporter(std::move(services));
    reporter.saveErrorReport(u"an exception"_s, u"event handler"_s);
    EXPECT_EQ(reporter.offerSavedReports(), 0);
    EXPECT_EQ(stub.consentQuestions, 0);
    EXPECT_TRUE(stub.requests.isEmpty());
    EXPECT_EQ(reporter.savedReports().size(), 1);
}
