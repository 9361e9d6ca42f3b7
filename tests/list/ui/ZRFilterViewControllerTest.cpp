// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRFilterViewController.h"

#include "foundation/ZqDateFormatter.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "list/PredicateEquality.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DatePredicates.h"
#include "model/ModelTestSupport.h"
#include "model/SettingsSchema.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A filter bar is a row of buttons whose menu items carry predicates, and these tests check the
// menus, the choices made in them and the layout of the row. Giving the bar a node fills the menus
// and hides buttons that do not suit it. Triggering an item makes the bar's predicate the AND of
// the chosen parts and posts a search change, which the fixture counts. Clock, settings and
// records are prepared before the node is shown, and the menus are read after it. Dates are all in
// UTC, so the results do not depend on the machine's time zone.
const ZqCalendar utc(QTimeZone::utc(), u"en_US"_s);

// The default is noon, well inside the day. Passing hour 0 gives the start of a day, which is what
// the date predicates use as bounds.
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// One menu item as the tests read it: its title (empty for a separator) and its predicate, if any.
struct MenuItem {
    QString title;
    std::optional<Predicate> predicate;
};

// Separators are kept as items, so an index in the result equals the position in the menu. The
// tests rely on this when they address items by number.
QList<MenuItem> itemsOf(ZRFilterButton *button)
{
    QList<MenuItem> items;
    for (QAction *action : button->filterMenu()->actions()) {
        MenuItem item{action->isSeparator() ? QString() : action->text(), std::nullopt};
        // The type is compared first because an item can carry other data, such as a caption text.
        // Calling value<Predicate>() on that would give a default predicate and make the item look
        // like a filter.
        if (action->data().metaType() == QMetaType::fromType<Predicate>())
            item.predicate = action->data().value<Predicate>();
        items.append(item);
    }
    return items;
}

// A separator is written as "-", which lets a test compare the whole menu, grouping included, with
// one list of strings.
QStringList titlesOf(ZRFilterButton *button)
{
    QStringList titles;
    for (const MenuItem &item : itemsOf(button))
        titles.append(item.title.isEmpty() ? u"-"_s : item.title);
    return titles;
}

// Compares the action's text exactly and returns the first match. If there is none, the failure is
// recorded with the title that was sought and the result is nullptr.
QAction *itemTitled(ZRFilterButton *button, const QString &title)
{
    for (QAction *action : button->filterMenu()->actions())
        if (action->text() == title)
            return action;
    ADD_FAILURE() << "no item " << title.toStdString();
    return nullptr;
}

class ZRFilterViewControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        m_bar->setManagedObjectContext(main.get());
        m_bar->setCalendar(utc);
        // The clock reads m_now whenever it is called, so a test can move the time by assigning
        // m_now before it shows a node.
        m_bar->setClock([this] { return m_now; });
        m_posts = 0;
        // Each search change posted by the bar raises m_posts. The tests use the count to tell
        // changes that are announced from those that happen silently.
        ZqNotificationCenter::defaultCenter().addObserver(this,
                                                          zq_didChangeSearchString,
                                                          nullptr,
                                                          [this](const auto &) { ++m_posts; });
    }

    // The observer's closure holds this and the centre outlives the test, so it must be removed
    // here. The bar is deleted while the fixture's context still exists.
    void TearDown() override
    {
        ZqNotificationCenter::defaultCenter().removeObserver(this);
        delete m_bar;
    }

    void showNode(ZRFilterNode::Kind kind, const QString &identity)
    {
        m_bar->setRepresentedObject(QVariant::fromValue(ZRFilterNode{kind, identity}));
    }

    // Months count from 1 and the list of names from 0, hence the subtraction: month(5, 2026)
    // takes the name at index 4. The outer key 1 is the length of the period in months.
    QString month(int month, int year) const
    {
        return zqPeriodNames().at(1).at(month - 1) + u' ' + QString::number(year);
    }

    // Works like month(), with key 3 for periods of three months: quarter(2, 2026) takes the name
    // at index 1.
    QString quarter(int quarter, int year) const
    {
        return zqPeriodNames().at(3).at(quarter - 1) + u' ' + QString::number(year);
    }

    QDateTime m_now = at(2026, 5, 15);
    ZRFilterViewController *m_bar = ZqViewControllerBase::create<ZRFilterViewController>();
    int m_posts = 0;
};

TEST_F(ZRFilterViewControllerTest, PeriodMenuOnFifteenthOfMay)
{
    // With this node the period menu has 22 entries, separators included, at positions 0 to 21.
    // The pairs of position and predicate further down count in the same way.
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    const QString all = zqLocalized(u"All"_s);
    EXPECT_EQ(titlesOf(m_bar->buttonPeriod()),
              (QStringList{all,
                           u"-"_s,
                           u"Today"_s,
                           u"Yesterday"_s,
                           u"-"_s,
                           u"30 days"_s,
                           u"90 days"_s,
                           u"12 months"_s,
                           u"-"_s,
                           month(5, 2026),
                           month(4, 2026),
                           month(3, 2026),
                           month(2, 2026),
                           u"-"_s,
                           quarter(2, 2026),
                           quarter(1, 2026),
                           quarter(4, 2025),
                           quarter(3, 2025),
                           u"-"_s,
                           u"2026"_s,
                           u"2025"_s,
                           u"2024"_s}));

    const QList<MenuItem> items = itemsOf(m_bar->buttonPeriod());
    const auto day = [](int year, int month, int day) { return at(year, month, day, 0); };
    // The relative periods count back from midnight on 15 May 2026: 30 days lead to 15 April, 90
    // days to 14 February, 12 months to 15 May 2025. They have no upper bound, whereas Today and
    // Yesterday end before the next midnight.
    const QList<std::pair<int, Predicate>> expected{
        {2, Predicate::fromFormat(u"date >= %@ AND date < %@"_s, {day(2026, 5, 15), day(2026, 5, 16)})},
        {3, Predicate::fromFormat(u"date >= %@ AND date < %@"_s, {day(2026, 5, 14), day(2026, 5, 15)})},
        {5, Predicate::fromFormat(u"date >= %@"_s, {day(2026, 4, 15)})},
        {6, Predicate::fromFormat(u"date >= %@"_s, {day(2026, 2, 14)})},
        {7, Predicate::fromFormat(u"date >= %@"_s, {day(2025, 5, 15)})},
        // The same predicates as the other parts of the application post to select them.
        {9, zqPredicateForDate(day(2026, 5, 1), 1, false, utc)},
        {12, zqPredicateWithYear(2026, 2, false, utc)},
        {14, zqPredicateForDate(day(2026, 4, 1), 3, false, utc)},
        {17, zqPredicateWithYear(2025, 7, 3, false, utc)},
        {19, zqPredicateWithYear(2026, false, utc)},
        {21,
         Predicate::fromFormat(u"%K >= %@ AND %K < %@"_s,
                               {u"date"_s, day(2024, 1, 1), u"date"_s, day(2025, 1, 1)})},
    };
    for (const auto &[index, predicate] : expected) {
        // The index is printed on failure, and the assertion keeps the lines below from reading an
        // empty optional.
        ASSERT_TRUE(items.at(index).predicate) << index;
        EXPECT_TRUE(zqPredicatesEqual(*items.at(index).predicate, predicate))
            << index << ": " << items.at(index).predicate->description().toStdString() << " vs "
            << predicate.description().toStdString();
    }
    EXPECT_EQ(m_bar->buttonPeriod()->text(), zqLocalized(u"Period"_s) + u" \u25be"_s);
    EXPECT_FALSE(m_bar->buttonPeriod()->isChecked());
    // Filling the menus is not a choice by the user, so nothing is posted and the button stays
    // unchecked with its own title.
    EXPECT_EQ(m_posts, 0);
}

TEST_F(ZRFilterViewControllerTest, OnThirtyFirstOfMarchTheMonthBeforeIsFebruary)
{
    // There is no 31 February, so stepping back a month from this day could overflow into March
    // and list March twice. The menu has to step from month to month whatever the day is.
    m_now = at(2026, 3, 31);
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    const QStringList titles = titlesOf(m_bar->buttonPeriod());
    EXPECT_EQ(titles.mid(9, 4),
              (QStringList{month(3, 2026), month(2, 2026), month(1, 2026), month(12, 2025)}));
    // The quarters begin at position 14, after the four months at 9 to 12 and a separator at 13.
    // Stepping back from the first quarter has to lower the year as well.
    EXPECT_EQ(titles.mid(14, 4),
              (QStringList{quarter(1, 2026), quarter(4, 2025), quarter(3, 2025), quarter(2, 2025)}));
}

TEST_F(ZRFilterViewControllerTest, YesterdayJustAfterMidnightIsThePreviousDay)
{
    // At half past midnight, yesterday is still the whole of 14 May from 0:00 up to 15 May 0:00,
    // not the 24 hours before the present moment.
    m_now = at(2026, 5, 15, 0, 30);
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    EXPECT_TRUE(zqPredicatesEqual(
        *itemsOf(m_bar->buttonPeriod()).at(3).predicate,
        Predicate::fromFormat(u"date >= %@ AND date < %@"_s, {at(2026, 5, 14, 0), at(2026, 5, 15, 0)})));
}

TEST_F(ZRFilterViewControllerTest, PaymentDateFlagMovesOnlyTheCalendarGroups)
{
    // The setting is changed before the node is shown, so the predicates built for the menu can
    // take it into account.
    SettingsSchema::zqSingleton(*main).setSPaymentDateSignificant(true);
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    const QList<MenuItem> items = itemsOf(m_bar->buttonPeriod());
    // Today, Yesterday and the periods of 30 days, 90 days and 12 months stay with the document's
    // date even when the payment date counts.
    for (int index : {2, 3, 5, 6, 7})
        EXPECT_FALSE(items.at(index).predicate->description().contains(u"paymentDate"_s)) << index;
    // One position from each calendar group: 9 is the current month, 14 the current quarter and 19
    // the current year.
    for (int index : {9, 14, 19})
        EXPECT_TRUE(items.at(index).predicate->description().contains(u"paymentDate"_s)) << index;
    EXPECT_TRUE(zqPredicatesEqual(*items.at(9).predicate, zqPredicateWithYear(2026, 5, true, utc)));
}

TEST_F(ZRFilterViewControllerTest, RecordMenusListLiveRecordsByLocalizedTitle)
{
    // Both flags are given for each record because they act differently: a deleted category is
    // left out of the menu, while an archived one is still offered.
    const auto category = [this](const QString &uid, const QString &title, bool deleted, bool archived) {
        CategorySchema record = insert<CategorySchema>();
        record.setUid(uid);
        record.setTitle(title);
        record.setDeleted_(deleted);
        record.setArchived(archived);
    };
    category(u"k1"_s, u"b"_s, false, false);
    category(u"k2"_s, u"A"_s, false, false);
    category(u"k3"_s, u"c"_s, false, true);
    category(u"k4"_s, u"gone"_s, true, false);
    // A category without a title has nothing to show in a menu and is left out too, so three of
    // the five remain.
    category(u"k5"_s, QString(), false, false);
    ContactSchema contact = insert<ContactSchema>();
    contact.setUid(u"p1"_s);
    contact.setTitle(u"Bakery"_s);
    ASSERT_TRUE(main->save());
    showNode(ZRFilterNode::Kind::other, u"all"_s);

    const QString all = zqLocalized(u"All"_s);
    // The records were created in the order b, A, c and come out as A, b, c, so the menu is sorted
    // by title and not by creation.
    EXPECT_EQ(titlesOf(m_bar->buttonCategory()), (QStringList{all, u"-"_s, u"A"_s, u"b"_s, u"c"_s}));
    // Position 2 is the first record after "All" and the separator. Its predicate compares with
    // the uid k2 and not with the title, so it does not depend on how the category is named.
    EXPECT_TRUE(zqPredicatesEqual(*itemsOf(m_bar->buttonCategory()).at(2).predicate,
                                  Predicate::fromFormat(u"category == %@"_s, {u"k2"_s})));
    EXPECT_TRUE(zqPredicatesEqual(*itemsOf(m_bar->buttonContact()).at(2).predicate,
                                  Predicate::fromFormat(u"contact == %@"_s, {u"p1"_s})));
    // With no tags in the store, "All" and the separator below it still stand.
    EXPECT_EQ(titlesOf(m_bar->buttonTag()), (QStringList{all, u"-"_s}));
    EXPECT_EQ(m_bar->buttonTag()->text(), zqLocalized(u"Tag"_s) + u" \u25be"_s);
}

// What a menu item or a button shows of its text: a single "&" marks the next letter as a shortcut and is
// not shown, "&&" shows one "&".
QString shownText(const QString &text)
{
    // QAction derives its icon text from its text and strips the shortcut marks on the way, which
    // makes it a handy probe for what is visible.
    QAction probe;
    probe.setText(text);
    return probe.iconText();
}

TEST_F(ZRFilterViewControllerTest, AnAmpersandInAContactsNameIsShownAndMarksNoShortcut)
{
    ContactSchema contact = insert<ContactSchema>();
    contact.setTitle(u"Smith & Sons"_s);
    ASSERT_TRUE(main->save());
    showNode(ZRFilterNode::Kind::other, u"all"_s);

    ZRFilterButton *button = m_bar->buttonContact();
    QAction *item = button->filterMenu()->actions().at(2);
    EXPECT_EQ(shownText(item->text()), u"Smith & Sons"_s);
    // The visible text alone would not show a letter turned into a shortcut by accident, so the
    // key sequence is checked separately.
    EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty());
    // Choosing the item carries its title over to the button. The ampersand has to survive this
    // step too, neither lost nor doubled.
    item->trigger();
    EXPECT_EQ(shownText(button->text()), u"Smith & Sons \u25be"_s);
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
    EXPECT_TRUE(zqPredicatesEqual(m_bar->predicate()->subpredicates().at(0),
                                  Predicate::fromFormat(u"contact == %@"_s, {contact.uid()})));
}

TEST_F(ZRFilterViewControllerTest, WithoutContextRecordMenusHoldOnlyAll)
{
    // The context is taken away before the node is shown, so the menus that list records are
    // filled without a store to read from.
    m_bar->setManagedObjectContext(nullptr);
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    for (ZRFilterButton *button : {m_bar->buttonCategory(), m_bar->buttonContact(), m_bar->buttonTag()})
        EXPECT_EQ(titlesOf(button), (QStringList{zqLocalized(u"All"_s), u"-"_s}));
    // The periods come from the calendar and the clock and need no records, so this menu is as
    // long as it is with a context.
    EXPECT_EQ(titlesOf(m_bar->buttonPeriod()).size(), 22);
}

TEST_F(ZRFilterViewControllerTest, FeaturesMenuItemsAndPredicates)
{
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    const QList<MenuItem> items = itemsOf(m_bar->buttonAmount());
    // An empty first text stands for a separator and an empty second one for an item without a
    // predicate. "All" is the one titled item that carries none.
    const QList<std::pair<QString, QString>> expected{
        {zqLocalized(u"All"_s), QString()},
        {QString(), QString()},
        {zqLocalized(u"filter.documents"_s), u"doctype <> nil"_s},
        {zqLocalized(u"filter.dorvane"_s), u"doctype == nil"_s},
        {QString(), QString()},
        {zqLocalized(u"filter.credit"_s), u"credit == TRUE AND doctype == nil"_s},
        {zqLocalized(u"filter.debit"_s), u"credit <> TRUE AND doctype == nil"_s},
        {QString(), QString()},
        {zqLocalized(u"Starred"_s), u"star == TRUE"_s},
        {zqLocalized(u"Not Starred"_s), u"star <> TRUE"_s},
        {QString(), QString()},
        {zqLocalized(u"Paid"_s), u"(paymentDate <> nil AND doctype == nil)"_s},
        {zqLocalized(u"Not Paid/filter"_s), u"(paymentDate == nil AND doctype == nil)"_s},
        {QString(), QString()},
        {zqLocalized(u"Confirmed"_s), u"confirmed == TRUE"_s},
        {zqLocalized(u"Not Confirmed"_s), u"confirmed <> TRUE"_s},
    };
    // The loop reads both lists with the same index, so unequal lengths have to end the test
    // before it starts.
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items.at(index).title, expected.at(index).first) << index;
        EXPECT_EQ(items.at(index).predicate.has_value(), !expected.at(index).second.isEmpty()) << index;
        if (items.at(index).predicate) {
            EXPECT_TRUE(zqPredicatesEqual(*items.at(index).predicate,
                                          Predicate::fromFormat(expected.at(index).second)))
                << index;
        }
    }
}

TEST_F(ZRFilterViewControllerTest, ChosenItemsAndTheirPredicateInButtonOrder)
{
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    // With nothing chosen the bar has no predicate at all, rather than one that matches
    // everything.
    EXPECT_FALSE(m_bar->predicate());

    ZRFilterButton *period = m_bar->buttonPeriod();
    itemTitled(period, u"Today"_s)->trigger();
    EXPECT_EQ(m_posts, 1);
    EXPECT_EQ(period->text(), u"Today \u25be"_s);
    EXPECT_TRUE(period->isChecked());
    ASSERT_TRUE(m_bar->predicate());
    // Even a single choice is wrapped in an AND with one part, so readers of the predicate can go
    // through its parts in the same way however many filters are set.
    EXPECT_EQ(m_bar->predicate()->kind(), Predicate::Kind::andPredicate);
    EXPECT_EQ(m_bar->predicate()->subpredicates().size(), 1);

    // Only items with the chosen predicate are checked; "All" no longer.
    Q_EMIT period->filterMenu()->aboutToShow();
    // Check marks are looked at after aboutToShow, the signal a menu sends before it opens, which
    // the test emits itself because the menu is never really opened.
    for (QAction *action : period->filterMenu()->actions())
        if (!action->isSeparator()) {
            EXPECT_EQ(action->isChecked(), action->text() == u"Today") << action->text().toStdString();
        }

    itemTitled(m_bar->buttonAmount(), zqLocalized(u"Starred"_s))->trigger();
    EXPECT_EQ(m_posts, 2);
    const QList<Predicate> parts = m_bar->predicate()->subpredicates();
    ASSERT_EQ(parts.size(), 2);
    // The parts follow the row of buttons: the period's predicate comes first and the one from the
    // amount button second.
    EXPECT_TRUE(zqPredicatesEqual(parts.at(0), *itemsOf(period).at(2).predicate));
    EXPECT_TRUE(zqPredicatesEqual(parts.at(1), Predicate::fromFormat(u"star == TRUE"_s)));

    // "All" takes the period's predicate away again.
    period->filterMenu()->actions().constFirst()->trigger();
    // Taking a filter away changes the search just as setting one does, so it is posted as well.
    // The star filter of the other button remains as the one part left.
    EXPECT_EQ(m_posts, 3);
    EXPECT_EQ(period->text(), zqLocalized(u"Period"_s) + u" \u25be"_s);
    EXPECT_FALSE(period->isChecked());
    EXPECT_EQ(m_bar->predicate()->subpredicates().size(), 1);
}

TEST_F(ZRFilterViewControllerTest, SameNodeKeepsFiltersAnotherResetsThemSilently)
{
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    itemTitled(m_bar->buttonAmount(), zqLocalized(u"Starred"_s))->trigger();
    ASSERT_EQ(m_posts, 1);
    // Setting an equal node again must not empty the filters. Kind and identity are the same here;
    // in the next step a different identity is enough to count as another node.
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    EXPECT_TRUE(m_bar->predicate());
    showNode(ZRFilterNode::Kind::other, u"inbox"_s);
    EXPECT_FALSE(m_bar->predicate());
    // The filters are gone, but the count is still 1 from the choice made earlier: a reset through
    // a change of node is not announced.
    EXPECT_EQ(m_posts, 1);
    // After the reset the buttons hold a text and not a predicate. That is the data of the "All"
    // item, which carries the button's caption.
    for (ZRFilterButton *button : m_bar->buttons())
        EXPECT_EQ(button->representedObject().typeId(), QMetaType::QString);
}

TEST_F(ZRFilterViewControllerTest, PostedPredicateSelectsTheEqualItemOfAHiddenButton)
{
    ContactSchema contact = insert<ContactSchema>();
    contact.setUid(u"p1"_s);
    contact.setTitle(u"Bakery"_s);
    ASSERT_TRUE(main->save());
    // A node for one contact makes the choice of contact pointless, so that button is hidden. Its
    // menu is filled nevertheless, which lets the posted predicate find its item.
    showNode(ZRFilterNode::Kind::contact, u"p1"_s);
    EXPECT_TRUE(m_bar->buttonContact()->isHidden());
    EXPECT_FALSE(m_bar->buttonPeriod()->isHidden());

    // A predicate no item carries, and a user info without one, change nothing.
    ZqNotificationCenter::defaultCenter().post(
        zq_shouldSelectFilter,
        nullptr,
        {{ZRFilterViewController::predicateKey,
          QVariant::fromValue(Predicate::fromFormat(u"contact == %@"_s, {u"p2"_s}))}});
    // This post has a user info but no entry under predicateKey, so there is nothing to look for.
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectFilter, nullptr, {{u"other"_s, 1}});
    EXPECT_EQ(m_posts, 0);
    EXPECT_FALSE(m_bar->predicate());

    // This predicate is built separately from the one in the menu, so the item has to be found by
    // comparing contents and not by identity.
    const Predicate posted = Predicate::fromFormat(u"contact == %@"_s, {u"p1"_s});
    ZqNotificationCenter::defaultCenter().post(
        zq_shouldSelectFilter,
        nullptr,
        {{ZRFilterViewController::predicateKey, QVariant::fromValue(posted)}});
    // Selecting through a notification has the same effect as a click: one post, a new predicate
    // and a new button text.
    EXPECT_EQ(m_posts, 1);
    ASSERT_TRUE(m_bar->predicate());
    EXPECT_TRUE(zqPredicatesEqual(m_bar->predicate()->subpredicates().constFirst(), posted));
    EXPECT_EQ(m_bar->buttonContact()->text(), u"Bakery \u25be"_s);

    // Once the node is gone, posts are no longer observed.
    m_bar->setRepresentedObject(QVariant());
    ZqNotificationCenter::defaultCenter().post(
        zq_shouldSelectFilter,
        nullptr,
        {{ZRFilterViewController::predicateKey, QVariant::fromValue(posted)}});
    // The same predicate matched an item before, so an unchanged count shows that the bar no
    // longer reacts.
    EXPECT_EQ(m_posts, 1);
}

TEST_F(ZRFilterViewControllerTest, HiddenButtonsTakeNoRoomInTheRow)
{
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    const int categoryX = m_bar->buttonCategory()->x();
    ASSERT_GT(categoryX, 0);
    // The category button begins where the period button ends, plus a gap of 6. This also holds
    // the row to starting at 0.
    EXPECT_EQ(categoryX, m_bar->buttonPeriod()->width() + 6);
    showNode(ZRFilterNode::Kind::period, u"2026"_s);
    EXPECT_TRUE(m_bar->buttonPeriod()->isHidden());
    // With the period button hidden, both its width and the gap after it go, and the next button
    // moves to the left edge.
    EXPECT_EQ(m_bar->buttonCategory()->x(), 0);
}

TEST_F(ZRFilterViewControllerTest, ANarrowRowShortensItsButtonsInsteadOfCuttingThemOff)
{
    showNode(ZRFilterNode::Kind::other, u"all"_s);
    QWidget *row = m_bar->buttonPeriod()->parentWidget();
    ASSERT_TRUE(row);
    // The buttons are collected anew on each call. Only direct children count, and isHidden() is
    // used because it tells whether a button itself was hidden, whatever the state of its parents.
    const auto visibleButtons = [row] {
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *button : row->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
            if (!button->isHidden())
                buttons.append(button);
        }
        return buttons;
    };
    ASSERT_GT(visibleButtons().size(), 2);
    // A row that is shown lays its buttons out again on each resize.
    row->window()->show();

    // With far more room than needed, the buttons take the width they ask for and do not stretch
    // to fill the row.
    row->resize(2000, 34);
    for (QAbstractButton *button : visibleButtons()) {
        EXPECT_EQ(button->width(), button->sizeHint().width());
        EXPECT_TRUE(button->toolTip().isEmpty());
    }

    // Narrower than the buttons want, as wide as their titles need: the style's widening of the short
    // ones goes, and every title shows whole.
    int titles = 6 * int(visibleButtons().size() - 1);
    // Adds the width each title needs to the gaps of 6 between neighbours. With five visible
    // buttons, for example, there are four gaps, so 24 is added to the five title widths.
    for (QAbstractButton *button : visibleButtons())
        titles += qobject_cast<ZRFilterButton *>(button)->titleWidth();
    row->resize(titles, 34);
    for (QAbstractButton *button : visibleButtons()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_GE(button->width(), qobject_cast<ZRFilterButton *>(button)->titleWidth());
        EXPECT_TRUE(button->toolTip().isEmpty());
    }
    const QAbstractButton *right = visibleButtons().constLast();
    // The right edge of the last button must stay inside the row, which shows that the space was
    // really taken from the wider buttons and nothing runs past the end.
    EXPECT_LE(right->x() + right->width(), titles);

    row->resize(260, 34);
    int shortened = 0;
    for (QAbstractButton *button : visibleButtons()) {
        EXPECT_LE(button->width(), button->sizeHint().width());
        // A button shrinks no further than three times the height of its font. One that asks for
        // less than that from the start keeps its own width, hence the smaller of the two.
        EXPECT_GE(button->width(), std::min(button->sizeHint().width(), button->fontMetrics().height() * 3));
        const auto *filterButton = qobject_cast<ZRFilterButton *>(button);
        ASSERT_TRUE(filterButton);
        const bool cut = button->width() < filterButton->titleWidth();
        shortened += cut ? 1 : 0;
        // The tool tip makes up for a shortened title by giving the full text. A button whose
        // title fits has none, so it must also be cleared when the row grows again.
        EXPECT_EQ(button->toolTip(), cut ? button->text() : QString());
    }
    // Makes sure that 260 is narrow enough to cut at least one title. Otherwise the loop above
    // would never have tested the tool tip of a shortened button.
    EXPECT_GT(shortened, 0);
    const QAbstractButton *last = visibleButtons().constLast();
    // The row's width may be exceeded by at most one pixel per visible button.
    EXPECT_LE(last->x() + last->width(), 260 + visibleButtons().size());
}

TEST(ZRFilterButtonTest, ItemsAndValues)
{
    ZRFilterButton button;
    // An empty title adds no item, even though a predicate comes with it.
    button.addItemWithTitle(QString(), QVariant::fromValue(Predicate()));
    EXPECT_TRUE(button.filterMenu()->isEmpty());
    // A null action is refused with false, and the button can still be used afterwards.
    EXPECT_FALSE(button.setValueWith(nullptr));
    // An item without a value becomes the "All" item: the menu shows "All", while the given title
    // is kept as the item's data. Choosing it puts that caption, not the word "All", on the
    // button.
    button.addItemWithTitle(u"Caption"_s, QVariant());
    button.addItemWithSeparator();
    button.addItemWithTitle(u"Starred"_s, QVariant::fromValue(Predicate::fromFormat(u"star == TRUE"_s)));
    const QList<QAction *> items = button.filterMenu()->actions();
    // The refused first item left nothing behind, so the menu holds the caption item, the
    // separator and the starred one. The assertion guards the reads by index below.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), zqLocalized(u"All"_s));
    EXPECT_EQ(items.at(0)->data().toString(), u"Caption");
    EXPECT_TRUE(button.setValueWith(items.at(0)));
    EXPECT_EQ(button.text(), u"Caption \u25be"_s);
    button.clearMenu();
    EXPECT_TRUE(button.filterMenu()->isEmpty());
}

} // namespace
