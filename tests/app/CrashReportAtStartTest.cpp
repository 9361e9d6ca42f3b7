// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppSupportSetup.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLocalizedString.h"
#include "support/ZRCrashReporter.h"
#include "support/ui/ZRSupportForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The application's start with the marker a crash left (each test process has XDG folders of its own):
// once the event loop runs, the report alert names the crash, and its comment button opens the support
// form as a problem report with the crash report among its log files. Nothing is sent: no address is set.
TEST(CrashReportAtStartTest, AMarkerFromTheLastRunIsOfferedThroughTheSupportForm)
{
    const QString folder = ZRCrashReporter::defaultFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile marker(QDir(folder).filePath(u"crash-marker.txt"_s));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("Reason: SIGILL\n\nBacktrace:\n#0 somewhere\n\nRecent log lines:\n31 #test before\n");
    marker.close();

    QList<ZqAlert> alerts;
    zqSetAlertHandler([&alerts](const ZqAlert &alert) {
        alerts.append(alert);
        return zqAlertFirstButtonResponse; // "Send with a Comment..."
    });
    QObject owner;
    QNetworkAccessManager network;
    ZRCrashReporter &reporter = zrStartCrashReporter(owner, &network);
    EXPECT_TRUE(reporter.didCrashLastTime());
    EXPECT_TRUE(alerts.isEmpty()) << "asked only once the event loop runs";

    ZRSupportForm *form = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&form] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *shown = qobject_cast<ZRSupportForm *>(window); shown && shown->isVisible())
                form = shown;
        }
        return form != nullptr;
    }));
    zqSetAlertHandler({});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().buttons,
              (QStringList{zqLocalized(u"support.buttonOkWithComment"_s), zqLocalized(u"Cancel"_s)}));
    EXPECT_TRUE(alerts.first().information->endsWith(
        zqLocalizedFormat(u"support.crashedLastRun %@"_s, {zqBundleName()})));
    EXPECT_EQ(form->findChild<QComboBox *>()->currentText(), zqLocalized(u"support.form.subjectProblem"_s));
    EXPECT_EQ(form->findChild<QPlainTextEdit *>(u"body"_s)->toPlainText(),
              zqLocalized(u"support.feedbackError"_s));
    const QStringList reports = reporter.savedReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(form->attachmentNames().contains(QFileInfo(reports.first()).fileName()))
        << form->attachmentNames().join(u", "_s).toStdString();
    EXPECT_FALSE(QFile::exists(marker.fileName()));
    form->close();
}
