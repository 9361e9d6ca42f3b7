#include "foundation/ZqNotificationObserver.h"

#include "foundation/ZqLogHub.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace
{

// Collects the helper's log lines ("#obs ...") with their level and function.
class ObserverLines : public ZqLogHandler
{
public:
    ObserverLines() = default;

    void log(ZqLogLevel level,
             const char *,
             const char *function,
             int,
             const std::optional<QString> &,
             const QString &message,
             const QVariant &) override
    {
        if (!message.startsWith(QStringLiteral("#obs ")))
            return;
        std::lock_guard guard(m_lock);
        m_lines << message;
        m_details << QString::number(level) + QLatin1Char(' ') + QLatin1String(function);
    }

    void flush() override {}

    QStringList lines()
    {
        std::lock_guard guard(m_lock);
        return m_lines;
    }

    QStringList details()
    {
        std::lock_guard guard(m_lock);
        return m_details;
    }

private:
    std::mutex m_lock;
    QStringList m_lines;
    QStringList m_details;
};

class ZqNotificationObserverTest : public testing::Test
{
protected:
    void SetUp() override { ZqLogHub::shared().addHandler(m_lines); }

    void TearDown() override { ZqLogHub::shared().removeHandler(m_lines.get()); }

    std::shared_ptr<ObserverLines> m_lines = std::make_shared<ObserverLines>();
};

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
    EXPECT_EQ(second.name(), QStringLiteral("library.") + QString::number(counterOf(first.name()) + 1));
    EXPECT_EQ(m_lines->lines(),
              QStringList({QStringLiteral("#obs ") + first.name() + QStringLiteral(" - init"),
                           QStringLiteral("#obs ") + second.name() + QStringLiteral(" - init")}));
    EXPECT_EQ(m_lines->details(),
              QStringList({QStringLiteral("127 init(name:)"), QStringLiteral("127 init(name:)")}));
}

TEST_F(ZqNotificationObserverTest, DestructionRemovesEveryObserverNewestCountFirst)
{
    const QString name = QStringLiteral("zq_test_destruction");
    int heard = 0;
    QString label;
    {
        ZqNotificationObserver helper(QStringLiteral("list"));
        label = helper.name();
        for (int i = 0; i < 3; ++i)
            helper.addObserver(name, nullptr, [&](const ZqNotification &) { ++heard; });
        EXPECT_EQ(helper.observerCount(), 3);
        EXPECT_EQ(helper.observers().size(), 3u);
        ZqNotificationCenter::defaultCenter().post(name);
        EXPECT_EQ(heard, 3);
    }
    ZqNotificationCenter::defaultCenter().post(name);
    EXPECT_EQ(heard, 3);
    const QString prefix = QStringLiteral("#obs ") + label;
    EXPECT_EQ(m_lines->lines(),
              QStringList({prefix + QStringLiteral(" - init"),
                           prefix + QStringLiteral(" - adding observer 1 to zq_test_destruction"),
                           prefix + QStringLiteral(" - adding observer 2 to zq_test_destruction"),
                           prefix + QStringLiteral(" - adding observer 3 to zq_test_destruction"),
                           prefix + QStringLiteral(" - deinit, removing 3 observers"),
                           prefix + QStringLiteral(" - removing observer 3"),
                           prefix + QStringLiteral(" - removing observer 2"),
                           prefix + QStringLiteral(" - removing observer 1")}));
    const QStringList details = m_lines->details();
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
    helper.removeObservers();
    EXPECT_EQ(helper.observerCount(), 0);
    EXPECT_TRUE(helper.observers().empty());
    helper.addObserver(name, nullptr, [](const ZqNotification &) {});
    const QString prefix = QStringLiteral("#obs ") + helper.name();
    EXPECT_EQ(m_lines->lines(),
              QStringList({prefix + QStringLiteral(" - init"),
                           prefix + QStringLiteral(" - adding observer 1 to zq_test_twice"),
                           prefix + QStringLiteral(" - removing observer 1"),
                           prefix + QStringLiteral(" - adding observer 1 to zq_test_twice")}));
}
