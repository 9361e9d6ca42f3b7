// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRPrintFailureAlert.h"

#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "print/ZRPrintError.h"
#include "support/NestedLoopProbe.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The error's own title and message, or the printing title with the description of another error.
TEST(ZRPrintFailureAlertTest, NamesTheErrorsTitleAndMessage)
{
    std::vector<ZqAlert> shown;
    zqSetAlertHandler([&shown](const ZqAlert &alert) {
        shown.push_back(alert);
        return 0;
    });
    const ZRPrintError nothing(ZRPrintError::Case::nothingToPrint);
    zrShowPrintFailure(nothing);
    zrShowPrintFailure(std::runtime_error("the disk is full"));
    zqSetAlertHandler({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].style, ZqAlert::Style::error);
    EXPECT_EQ(shown[0].message, nothing.title());
    EXPECT_EQ(shown[0].information, nothing.message());
    EXPECT_EQ(shown[1].message, zqLocalized(u"error.print.title"_s));
    EXPECT_TRUE(shown[1].information.value_or(QString()).contains(u"the disk is full"_s));
}

// The alert opens over the window the print came from and returns before any event is served, so that
// nothing behind it (a library that closes, a report dialog that goes) runs inside a loop of its own.
TEST(ZRPrintFailureAlertTest, OpensOverItsWindowWithoutWaiting)
{
    auto *window = new QWidget;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(
        zqServesEventsDuring([] { zrShowPrintFailure(ZRPrintError(ZRPrintError::Case::writeFailed)); }));
    QPointer<QMessageBox> box = window->findChild<QMessageBox *>();
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    delete window;
    EXPECT_TRUE(box.isNull());
}
