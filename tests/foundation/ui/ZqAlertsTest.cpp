// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAlerts.h"

#include "foundation/ui/ZqAlertDialog.h"
#include "support/ZqLogRecorder.h"

#include <QApplication>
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
    EXPECT_TRUE(zqShowConfirmAlert(QStringLiteral("Replace?")));
    {
        // A test's handler answers in the presenter's place, and gives it back when cleared.
        const AnsweringAlerts alerts(zqAlertFirstButtonResponse + 1);
        EXPECT_FALSE(zqShowConfirmAlert(QStringLiteral("Delete?")));
    }
    zqShowAlert(QStringLiteral("Done"));
    EXPECT_EQ(presented, (std::vector<QString>{QStringLiteral("Replace?"), QStringLiteral("Done")}));

    zqSetAlertPresenter({});
    ZqLogRecorder log;
    EXPECT_FALSE(zqShowConfirmAlert(QStringLiteral("Replace?")));
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("No alert presenter")).size(), 1);
    zqInstallAlertDialog();
}
