// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAlerts.h"

#include "foundation/ui/ZqAlertDialog.h"
#include "support/NestedLoopProbe.h"
#include "support/ZqLogRecorder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

class AnsweringAlerts
{
public:
    explicit AnsweringAlerts(int answer)
    {
        zqSetAlertHandler([this, answer](const ZqAlert &alert) {
            shown.push_back(alert);
            return answer;
        });
    }

    ~AnsweringAlerts() { zqSetAlertHandler({}); }

    std::vector<ZqAlert> shown;
};

} // namespace

TEST(ZqAlertsTest, ConfirmationIsTrueOnlyForTheFirstButton)
{
    const std::pair<int, bool> cases[] = {{1000, true}, {1001, false}, {0, false}, {-1, false}};
    for (const auto &[answer, expected] : cases) {
        SCOPED_TRACE(answer);
        AnsweringAlerts alerts(answer);
        EXPECT_EQ(zqShowConfirmAlert(QStringLiteral("Duplicate?"), QStringLiteral("All documents")),
                  expected);
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown.front().buttons, QStringList({"OK", "Cancel"}));
        EXPECT_EQ(alerts.shown.front().information, QStringLiteral("All documents"));
    }
}

TEST(ZqAlertsTest, MessageAndErrorAlertsCarryTheirTexts)
{
    AnsweringAlerts alerts(1000);
    zqShowAlert(QStringLiteral("Scanner failed"));
    zqShowErrorAlert(QStringLiteral("Export failed"));
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[0].style, ZqAlert::Style::message);
    EXPECT_FALSE(alerts.shown[0].information.has_value());
    EXPECT_TRUE(alerts.shown[0].buttons.isEmpty());
    EXPECT_EQ(alerts.shown[1].style, ZqAlert::Style::error);
    EXPECT_EQ(alerts.shown[1].message, QStringLiteral("Export failed"));
}

TEST(ZqAlertsTest, AnAlertWhoseWindowGoesWhileItWaitsEndsWithoutAnAnswer)
{
    // The alert belongs to the active window; a library closing behind it deletes that window.
    auto *window = new QWidget;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTimer::singleShot(50, window, [window] {
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        window->deleteLater();
    });
    EXPECT_FALSE(zqShowConfirmAlert(QStringLiteral("Replace?")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ZqAlertsTest, AlertsGoToTheInstalledPresenterAndWithoutOneAreAnsweredNothing)
{
    std::vector<QString> presented;
    zqSetAlertPresenter([&presented](const ZqAlert &alert) {
        presented.push_back(alert.message);
        return zqAlertFirstButtonResponse;
    });
    // Without an opener, alerts that ask nothing go to the presenter too.
    zqSetAlertOpener({});
    EXPECT_TRUE(zqShowConfirmAlert(QStringLiteral("Replace?")));
    {
        // A test's handler answers in the presenter's place, and gives it back when cleared.
        const AnsweringAlerts alerts(zqAlertFirstButtonResponse + 1);
        EXPECT_FALSE(zqShowConfirmAlert(QStringLiteral("Delete?")));
    }
    zqShowAlert(QStringLiteral("Done"));
    EXPECT_EQ(presented, (std::vector<QString>{QStringLiteral("Replace?"), QStringLiteral("Done")}));
    // With one, they go to it, and the questions still to the presenter.
    std::vector<QString> opened;
    zqSetAlertOpener([&opened](const ZqAlert &alert) { opened.push_back(alert.message); });
    zqShowAlert(QStringLiteral("Saved"));
    EXPECT_TRUE(zqShowConfirmAlert(QStringLiteral("Keep?")));
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("Saved")});
    EXPECT_EQ(presented.back(), QStringLiteral("Keep?"));

    zqSetAlertPresenter({});
    ZqLogRecorder log;
    EXPECT_FALSE(zqShowConfirmAlert(QStringLiteral("Replace?")));
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("No alert presenter")).size(), 1);
    zqInstallAlertDialog();
}

// An alert that asks nothing opens over its window and returns before any event is served: no loop of
// its own runs, in which the window behind it could go. It goes with its window.
TEST(ZqAlertsTest, AnAlertThatAsksNothingReturnsAtOnceAndGoesWithItsWindow)
{
    auto *window = new QWidget;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(
        zqServesEventsDuring([] { zqShowAlert(QStringLiteral("Saved"), QStringLiteral("In Documents")); }));
    QPointer<QMessageBox> box = window->findChild<QMessageBox *>();
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), QStringLiteral("Saved"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("In Documents"));
    delete window;
    EXPECT_TRUE(box.isNull());
}
