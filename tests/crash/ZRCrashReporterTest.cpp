// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRCrashReporter.h"

#include "foundation/ZqAlerts.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUserDefaults.h"
#include "support/ZqLogRecorder.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace
{

// Answers the report alert with the button of the given text and counts what would go over the network
// and which forms were opened.
struct ReportStub {
    QString answer = zqLocalized(u"Cancel"_s); // the text of the button chosen
    QList<ZqAlert> alerts;
    QList<QByteArray> requests;
    // Raised when the reporter opens the support form, which the alert's comment button leads to.
    int formsShown = 0;
    // The reporter's clock in seconds. It stands still until a test moves it, so a second error
    // line passes the five-second limit only after a test has added more than 5.
    double now = 0;

    // The callbacks capture this stub, and copies of the returned struct still point to it.
    // Declare the stub before the reporter, so that it is destroyed after it.
    ZRCrashReporter::Services services(const QString &folder)
    {
        ZRCrashReporter::Services services;
        services.folder = folder;
        services.endpoint = QUrl(u"https://reports.example/submit"_s);
        services.releaseID = u"de.quellard.dorvane@3.1+412"_s;
        services.showSupportFormAfterCrash = [this] { ++formsShown; };
        services.upload = [this](const QUrl &, const QByteArray &report) { requests.append(report); };
        services.clock = [this] { return now; };
        return services;
    }

    void answerAlerts()
    {
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts.append(alert);
            // Buttons are matched by their shown text, not by position, because the set of buttons
            // varies with the services. A text that the alert does not have gives -1 and so the
            // response 0, the same as closing the alert without a choice.
            const qsizetype index = alert.buttons.indexOf(answer);
            return index < 0 ? 0 : zqAlertFirstButtonResponse + int(index);
        });
    }

    // The installed handler captures this stub, so it is taken out before the stub goes away.
    ~ReportStub() { zqSetAlertHandler({}); }
};

// Runs in the forked child of the death test. The signal ends the process inside raise, so the
// destructors of the reporter and the stub do not run, and what the parent finds in the folder was
// written by then.
void crashInChild(const QString &folder, int signal)
{
    ReportStub stub;
    ZRCrashReporter reporter(stub.services(folder));
    reporter.start();
    zqLogInfo(u"#test line before the crash"_s);
    std::raise(signal);
}

class ZRCrashReporterTest : public testing::TestWithParam<int>
{
};

// These are the localization keys of the buttons, not their texts. They go through zqLocalized
// before being compared with an alert, which keeps the tests independent of the language.
constexpr const char *withComment = "support.buttonOkWithComment";
constexpr const char *sendReport = "support.buttonOk";
constexpr const char *cancel = "Cancel";

// The buttons' texts, from their keys.
QStringList texts(const QStringList &keys)
{
    QStringList shown;
    for (const QString &key : keys)
        shown.append(zqLocalized(key));
    return shown;
}

} // namespace

// SIGILL is what Help > Crash Now's trap raises.
TEST_P(ZRCrashReporterTest, ACrashLeavesAMarkerThatTheNextStartOffersOnce)
{
    // A forked child writes into this test's folder; a re-run child would make a folder of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Made before the fork, so that parent and child use the same path.
    QTemporaryDir folder;
    const int signal = GetParam();
    // The child has to die from the very signal that was raised; a handler that wrote the marker
    // and then exited with a code would fail here. The empty pattern accepts whatever the child
    // prints.
    EXPECT_EXIT(crashInChild(folder.path(), signal), testing::KilledBySignal(signal), "");
    QFile marker(folder.filePath(u"crash-marker.txt"_s));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QByteArray content = marker.readAll();
    marker.close();
    EXPECT_TRUE(content.startsWith("Reason: SIG")) << content.constData();
    EXPECT_TRUE(content.contains("Backtrace:"));
    EXPECT_TRUE(content.contains("#test line before the crash"));

    // Its answer stays at Cancel, so the alert is shown but nothing is sent.
    ReportStub declined;
    declined.answerAlerts();
    {
        // Each reporter stands for one run of the application. The block ends this run before the
        // third one starts on the same folder.
        ZRCrashReporter next(declined.services(folder.path()));
        next.start();
        EXPECT_TRUE(next.didCrashLastTime());
        // The marker is gone right after start, before the alert is answered. From here on the
        // crash exists as a saved report, which is why declining does not lose it.
        EXPECT_FALSE(QFile::exists(folder.filePath(u"crash-marker.txt"_s)));
        EXPECT_EQ(next.offerSavedReports(), 0);
        ASSERT_EQ(declined.alerts.size(), 1);
        const ZqAlert &alert = declined.alerts.first();
        EXPECT_EQ(alert.message, zqLocalized(u"support.titleError"_s));
        EXPECT_TRUE(
            alert.information->endsWith(zqLocalizedFormat(u"support.crashedLastRun %@"_s, {zqBundleName()})))
            << alert.information->toStdString();
        EXPECT_EQ(alert.buttons, texts({withComment, sendReport, cancel}));
        EXPECT_TRUE(declined.requests.isEmpty());
        EXPECT_EQ(declined.formsShown, 0);
        EXPECT_EQ(next.savedReports().size(), 1); // kept for the support form
    }

    // Offered once: the start after that asks nothing, and the report still waits for the form.
    ReportStub later;
    // This run would send if it were asked, so an empty alert list together with a count of 0
    // shows that the question itself was left out.
    later.answer = zqLocalized(QString::fromLatin1(sendReport));
    later.answerAlerts();
    ZRCrashReporter third(later.services(folder.path()));
    third.start();
    EXPECT_FALSE(third.didCrashLastTime());
    EXPECT_EQ(third.offerSavedReports(), 0);
    EXPECT_TRUE(later.alerts.isEmpty());
    EXPECT_EQ(third.savedReports().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, ZRCrashReporterTest, testing::Values(SIGABRT, SIGSEGV, SIGILL));

// The flags beta and endpoint determine which buttons appear, and answer picks one of
// expectedButtons. One report is saved per case, so expectedSent is 0 or 1.
struct AnswerCase {
    const char *name;
    bool beta;
    bool endpoint;
    int answer;                  // index into the buttons shown; -1: closed without a choice
    QStringList expectedButtons; // their keys
    int expectedSent;
    int expectedForms;
};

class ZRCrashReporterAlertTest : public testing::TestWithParam<AnswerCase>
{
};

// Nothing leaves without the user's choice: "Send Report" (only with an address, and not in a test
// version) sends; the comment opens the support form, which attaches the kept report; Cancel keeps it.
TEST_P(ZRCrashReporterAlertTest, TheAlertsAnswerDecidesWhatLeaves)
{
    const AnswerCase &c = GetParam();
    QTemporaryDir folder;
    ReportStub stub;
    // The services are changed on this copy first, because the reporter takes them over when it is
    // constructed.
    ZRCrashReporter::Services services = stub.services(folder.path());
    services.beta = c.beta;
    if (!c.endpoint)
        services.endpoint = QUrl();
    ZRCrashReporter reporter(std::move(services));
    // The report is saved directly, without start() and without a crash, so the alert's
    // information ends with this message.
    reporter.saveErrorReport(u"The store could not be read"_s, u"event handler"_s);
    // The index becomes a text here, since the stub answers by text. For -1 the text is cleared,
    // matches no button and makes the stub return 0.
    if (c.answer >= 0)
        stub.answer = zqLocalized(c.expectedButtons.at(c.answer));
    else
        stub.answer.clear();
    stub.answerAlerts();
    EXPECT_EQ(reporter.offerSavedReports(), c.expectedSent);
    ASSERT_EQ(stub.alerts.size(), 1);
    EXPECT_EQ(stub.alerts.first().buttons, texts(c.expectedButtons));
    EXPECT_TRUE(stub.alerts.first().information->endsWith(u"The store could not be read"_s));
    EXPECT_EQ(stub.requests.size(), c.expectedSent);
    EXPECT_EQ(stub.formsShown, c.expectedForms);
    // A report that was sent is removed from the folder: 1 - 1 leaves 0. In the other cases 1 - 0
    // leaves it for the support form.
    EXPECT_EQ(reporter.savedReports().size(), 1 - c.expectedSent);
    if (c.expectedSent) {
        // The report's body begins with the message, followed by the context on its own line.
        EXPECT_TRUE(stub.requests.first().startsWith("The store could not be read\nevent handler"));
    }
}

// The same index means different buttons: in "send" index 1 is Send Report and one request goes
// out, but in "noAddress" the list is shorter and index 1 is Cancel. A test version loses Send
// Report even though it has an address.
INSTANTIATE_TEST_SUITE_P(
    Answers,
    ZRCrashReporterAlertTest,
    testing::Values(AnswerCase{"send", false, true, 1, {withComment, sendReport, cancel}, 1, 0},
                    AnswerCase{"comment", false, true, 0, {withComment, sendReport, cancel}, 0, 1},
                    AnswerCase{"cancel", false, true, 2, {withComment, sendReport, cancel}, 0, 0},
                    AnswerCase{"closed", false, true, -1, {withComment, sendReport, cancel}, 0, 0},
                    AnswerCase{"testVersion", true, true, 0, {withComment, cancel}, 0, 1},
                    AnswerCase{"noAddress", false, false, 1, {withComment, cancel}, 0, 0}),
    [](const testing::TestParamInfo<AnswerCase> &info) { return info.param.name; });

// With neither an address nor a form, no button could do anything with the report. So
// offerSavedReports returns 0 without showing an alert, although the stub would have chosen Send
// Report, and the report stays saved.
TEST(ZRCrashReporterConsentTest, WithoutAddressOrFormNothingIsAskedOrSent)
{
    QTemporaryDir folder;
    ReportStub stub;
    stub.answer = zqLocalized(QString::fromLatin1(sendReport));
    stub.answerAlerts();
    ZRCrashReporter::Services services = stub.services(folder.path());
    services.endpoint = QUrl();
    services.showSupportFormAfterCrash = {};
    ZRCrashReporter reporter(std::move(services));
    reporter.saveErrorReport(u"an exception"_s, u"event handler"_s);
    EXPECT_EQ(reporter.offerSavedReports(), 0);
    EXPECT_TRUE(stub.alerts.isEmpty());
    EXPECT_TRUE(stub.requests.isEmpty());
    EXPECT_EQ(reporter.savedReports().size(), 1);
}

// Error lines become reports once per message and run, at most one per 5 s; a new run reports again.
TEST(ZRCrashReporterErrorTest, AnErrorMessageIsReportedOncePerRun)
{
    QTemporaryDir folder;
    ReportStub stub;
    {
        ZRCrashReporter reporter(stub.services(folder.path()));
        reporter.start();
        ZqLogRecorder log;
        // Traced on the clock: this line at 0 is reported. The same text at 10 is past the
        // five-second limit, so only the check for repeated messages can stop it. The new text at
        // 20 is reported, which makes two.
        zqLogError(u"#test the disk is full"_s);
        stub.now += 10;
        zqLogError(u"#test the disk is full"_s);
        stub.now += 10;
        zqLogError(u"#test the network is gone"_s);
        EXPECT_EQ(reporter.savedReports().size(), 2);
        EXPECT_EQ(log.messages().filter(u"Do not send, already seen"_s).size(), 1);
    }
    // A new reporter on the same folder has the two old reports but no memory of the messages
    // seen. The disk message at 30 is therefore reported again, giving three.
    ZRCrashReporter nextRun(stub.services(folder.path()));
    nextRun.start();
    stub.now += 10;
    zqLogError(u"#test the disk is full"_s);
    EXPECT_EQ(nextRun.savedReports().size(), 3);
}

// The installation id is made once and kept; the start names the release, the id and the machine.
TEST(ZRCrashReporterStartTest, TheInstallationIdStaysAndTheStartLinesNameTheRelease)
{
    QTemporaryDir folder;
    // The reporters get a pointer to these settings, so the object has to outlive them. The file
    // lies beside the reports folder, not in it.
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    ReportStub stub;
    ZRCrashReporter::Services services = stub.services(folder.filePath(u"reports"_s));
    services.defaults = &defaults;
    QString id;
    {
        // Set up before start(), whose lines it has to record.
        ZqLogRecorder log;
        ZRCrashReporter first(services);
        first.start();
        id = defaults.stringValue(u"AppUserID"_s);
        EXPECT_FALSE(id.isEmpty());
        EXPECT_EQ(first.userID(), id);
        EXPECT_TRUE(QDateTime::fromString(defaults.stringValue(u"AppFirstLaunch"_s), Qt::ISODate).isValid());
        const QStringList lines = log.messages();
        // Other lines may come before this one, so its position is looked up and the rest are
        // checked relative to it.
        const qsizetype started = lines.indexOf(zqBundleName() + u" app started"_s);
        ASSERT_GE(started, 0) << lines.join(u'\n').toStdString();
        // The block is the title and six lines after it. If the title is at 0, the last index read
        // is 6, so at least 7 lines must exist.
        ASSERT_GE(lines.size(), started + 7);
        EXPECT_EQ(lines.at(started + 1), u"  Release:   de.quellard.dorvane@3.1+412"_s);
        EXPECT_EQ(lines.at(started + 2), u"  ID:        "_s + id);
        EXPECT_TRUE(lines.at(started + 3).startsWith(u"  Machine:   "_s));
        EXPECT_TRUE(lines.at(started + 4).startsWith(u"  OS:        "_s));
        EXPECT_TRUE(lines.at(started + 5).startsWith(u"  Memory:    "_s));
        EXPECT_TRUE(lines.at(started + 6).startsWith(u"  CPUs:      "_s));
        const QList<std::pair<QString, QString>> metadata = first.supportMetadata();
        ASSERT_EQ(metadata.size(), 3);
        EXPECT_EQ(metadata.at(0), std::pair(u"App User UID"_s, id));
        EXPECT_TRUE(metadata.at(1).second.endsWith(u" GB"_s));
        EXPECT_EQ(metadata.at(2).first, u"App First Launch"_s);
    }
    // Read before the second start, which must leave both the date and the id as the first start
    // wrote them.
    const QString firstLaunch = defaults.stringValue(u"AppFirstLaunch"_s);
    ZRCrashReporter second(services);
    second.start();
    EXPECT_EQ(second.userID(), id);
    EXPECT_EQ(defaults.stringValue(u"AppFirstLaunch"_s), firstLaunch);

    // Removing the stored id makes the next reporter create a different one. That reporter is not
    // started, so userID() must work without start().
    defaults.removeValue(u"AppUserID"_s);
    ZRCrashReporter afterReset(services);
    EXPECT_NE(afterReset.userID(), id);
    EXPECT_FALSE(afterReset.userID().isEmpty());
}
