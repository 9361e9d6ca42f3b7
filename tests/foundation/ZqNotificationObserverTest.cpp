// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqNotificationObserver.h"

#include "support/ZqLogRecorder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Checks a helper that registers notification observers, numbers them in its log lines and removes
// them when it is destroyed. The fixture's recorder is there before a test body creates a helper,
// so the "init" line is captured as well. The tests then compare the helper's filtered log lines,
// in order, with what was done to it, and post to the default center to see whether its observers
// still hear anything.
class ZqNotificationObserverTest : public testing::Test
{
protected:
    // The helper's log lines ("#obs ..."), and for each its level and function.
    QStringList observerLines() const
    {
        QStringList lines;
        for (const ZqLogRecorder::Line &line : m_recorder.lines()) {
            if (line.message.startsWith(QStringLiteral("#obs ")))
                lines << line.message;
        }
        return lines;
    }

    // Gives one entry per line kept by observerLines(), in the same order, so an index means the
    // same line in both. An entry looks like "127 deinit": level number, space, function.
    QStringList observerDetails() const
    {
        QStringList details;
        for (const ZqLogRecorder::Line &line : m_recorder.lines()) {
            if (line.message.startsWith(QStringLiteral("#obs ")))
                details << QString::number(line.level) + QLatin1Char(' ')
                               + QString::fromStdString(line.function);
        }
        return details;
    }

    ZqLogRecorder m_recorder;
};

// Takes the part after the last dot: "library.12" gives 12. A label without a number there gives
// 0.
int counterOf(const QString &label)
{
    return label.section(QLatin1Char('.'), -1).toInt();
}

} // namespace

TEST_F(ZqNotificationObserverTest, LabelsDifferOnlyInTheCreationCounter)
{
    ZqNotificationObserver first(QStringLiteral("library"));
    ZqNotificationObserver second(QStringLiteral("library"));
    EXPECT_TRUE(first.name().startsWith(QStringLiteral("library.")));
    // Only the step of one is checked, as the counter's start depends on how many helpers were
    // created earlier in the process.
    EXPECT_EQ(second.name(), QStringLiteral("library.") + QString::number(counterOf(first.name()) + 1));
    EXPECT_EQ(observerLines(),
              QStringList({QStringLiteral("#obs ") + first.name() + QStringLiteral(" - init"),
                           QStringLiteral("#obs ") + second.name() + QStringLiteral(" - init")}));
    EXPECT_EQ(observerDetails(),
              QStringList({QStringLiteral("127 init(name:)"), QStringLiteral("127 init(name:)")}));
}

TEST_F(ZqNotificationObserverTest, DestructionRemovesEveryObserverNewestCountFirst)
{
    const QString name = QStringLiteral("zq_test_destruction");
    int heard = 0;
    QString label;
    {
        ZqNotificationObserver helper(QStringLiteral("list"));
        // Copied out because the helper is gone when the log lines are compared.
        label = helper.name();
        for (int i = 0; i < 3; ++i)
            helper.addObserver(name, nullptr, [&](const ZqNotification &) { ++heard; });
        EXPECT_EQ(helper.observerCount(), 3);
        EXPECT_EQ(helper.observers().size(), 3u);
        // The helper registers with the default center, so a post there reaches its three blocks.
        ZqNotificationCenter::defaultCenter().post(name);
        EXPECT_EQ(heard, 3);
    }
    // The helper is destroyed by now. An observer left behind would raise the counter above 3.
    ZqNotificationCenter::defaultCenter().post(name);
    EXPECT_EQ(heard, 3);
    const QString prefix = QStringLiteral("#obs ") + label;
    // The line that announces the removal of 3 observers comes first, then the numbers run down
    // from 3 to 1.
    EXPECT_EQ(observerLines(),
              QStringList({prefix + QStringLiteral(" - init"),
                           prefix + QStringLiteral(" - adding observer 1 to zq_test_destruction"),
                           prefix + QStringLiteral(" - adding observer 2 to zq_test_destruction"),
                           prefix + QStringLiteral(" - adding observer 3 to zq_test_destruction"),
                           prefix + QStringLiteral(" - deinit, removing 3 observers"),
                           prefix + QStringLiteral(" - removing observer 3"),
                           prefix + QStringLiteral(" - removing observer 2"),
                           prefix + QStringLiteral(" - removing observer 1")}));
    const QStringList details = observerDetails();
    // One init, three adds, one deinit and three removals make 8. The assertion guards the
    // indexing below, where 1 is the first add, 4 the deinit and 5 the first removal.
    ASSERT_EQ(details.size(), 8);
    EXPECT_EQ(details[1], QStringLiteral("127 addObserver(_:queue:using:)"));
    EXPECT_EQ(details[4], QStringLiteral("127 deinit"));
    EXPECT_EQ(details[5], QStringLiteral("127 removeObservers()"));
}

TEST_F(ZqNotificationObserverTest, RemovingTwiceLogsOnceAndCountingGoesOn)
{
    const QString name = QStringLiteral("zq_test_twice");
    ZqNotificationObserver helper(QStringLiteral("sidebar"));
    helper.addObserver(name, nullptr, [](const ZqNotification &) {});
    helper.removeObservers();
    // Nothing is left to remove, so this second call must not log a line.
    helper.removeObservers();
    EXPECT_EQ(helper.observerCount(), 0);
    EXPECT_TRUE(helper.observers().empty());
    // The helper stays usable after a removal. The number in the log follows the observers it
    // currently holds, so this one is 1 again and not 2.
    helper.addObserver(name, nullptr, [](const ZqNotification &) {});
    const QString prefix = QStringLiteral("#obs ") + helper.name();
    // Compared while the helper is still alive, hence no deinit line at the end.
    EXPECT_EQ(observerLines(),
              QStringList({prefix + QStringLiteral(" - init"),
                           prefix + QStringLiteral(" - adding observer 1 to zq_test_twice"),
                           prefix + QStringLiteral(" - removing observer 1"),
                           prefix + QStringLiteral(" - adding observer 1 to zq_test_twice")}));
}
