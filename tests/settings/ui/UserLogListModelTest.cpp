// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/UserLogListModel.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how a log list model presents the entries of a store: dates, level filters, replaced
// symbols and links. Each test fills a local store through the helper below, builds the model on
// the store's address and then reads rows back through the model. The store is declared before the
// model, so it outlives it.
UserLogEntry entry(const QDateTime &date, UserLogLevel level, const QString &message, QVariant userInfo = {})
{
    UserLogEntry made;
    // A fresh id keeps entries apart even when their date, level and text are equal.
    made.id = QUuid::createUuid();
    made.date = date;
    made.level = level;
    made.message = message;
    made.userInfo = std::move(userInfo);
    return made;
}

TEST(UserLogListModelTest, FullDateOnTheFirstRowOfEachVisibleDay)
{
    // A fixed locale keeps the short date format independent of the machine's settings.
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime morning(QDate(2025, 3, 4), QTime(9, 0, 5));
    UserLogStore store;
    store.append(entry(morning, UserLogLevel::warn, u"one"_s));
    // 09:00:05 plus 3600 seconds is 10:00:05, the time expected in row 1; the odd seconds show
    // that they are displayed too.
    store.append(entry(morning.addSecs(3600), UserLogLevel::info, u"two"_s));
    store.append(entry(morning.addSecs(7200), UserLogLevel::warn, u"three"_s));
    store.append(entry(morning.addDays(1), UserLogLevel::warn, u"four"_s));
    UserLogListModel model(&store, nullptr, locale);
    ASSERT_EQ(model.rowCount(), 4);
    const QString fullDate = locale.toString(morning.date(), QLocale::ShortFormat);
    EXPECT_TRUE(model.dateText(0).startsWith(fullDate));
    EXPECT_FALSE(model.dateText(1).contains(fullDate));
    EXPECT_TRUE(model.dateText(1).contains(u"10:00:05"_s));
    EXPECT_TRUE(
        model.dateText(3).startsWith(locale.toString(morning.date().addDays(1), QLocale::ShortFormat)));

    // With the info entry hidden, the third row compares with the first, not with the hidden one.
    model.setFilter(UserLogFilter::warnAndError);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.entry(1).message, u"three"_s);
    EXPECT_FALSE(model.dateText(1).contains(fullDate));

    // None of the four entries is an error, so the list becomes empty.
    model.setFilter(UserLogFilter::errorOnly);
    EXPECT_EQ(model.rowCount(), 0);
}

// The verifier's marks show as symbols the desktop's fonts have, not as the box of a missing glyph.
TEST(UserLogListModelTest, EmojiMarksShowAsPlainSymbols)
{
    UserLogStore store;
    const QDateTime now = QDateTime::currentDateTime();
    store.append(entry(now,
                       UserLogLevel::info,
                       u"Verify: \u2705 Library integrity check passed - all assets accounted for"_s));
    store.append(entry(now, UserLogLevel::error, u"Verify: \u274C 2 missing asset(s):"_s));
    UserLogListModel model(&store);
    EXPECT_EQ(model.index(0, UserLogListModel::messageColumn).data().toString(),
              u"Verify: \u2713 Library integrity check passed - all assets accounted for"_s);
    EXPECT_EQ(model.index(1, UserLogListModel::messageColumn).data().toString(),
              u"Verify: \u2717 2 missing asset(s):"_s);
}

TEST(UserLogListModelTest, OnlyAUrlBecomesALink)
{
    UserLogStore store;
    const QDateTime now = QDateTime::currentDateTime();
    store.append(entry(now, UserLogLevel::error, u"with link"_s, QUrl(u"https://example.org/help#x"_s)));
    // This text reads like an address but is held as a string. QVariant would convert it to a QUrl
    // on request, so the link has to depend on the stored type, not on convertibility.
    store.append(entry(now, UserLogLevel::info, u"with text"_s, u"https://example.org"_s));
    UserLogListModel model(&store);
    EXPECT_EQ(model.index(0, 0).data(UserLogListModel::linkRole).toUrl(),
              QUrl(u"https://example.org/help#x"_s));
    // Checks the variant itself, since toUrl() would turn a missing link into an empty QUrl.
    EXPECT_FALSE(model.index(1, 0).data(UserLogListModel::linkRole).isValid());
    EXPECT_TRUE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.index(1, 0).data(Qt::BackgroundRole).isValid());

    // Clears the store behind the existing model, whose row count must follow without a rebuild.
    store.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
