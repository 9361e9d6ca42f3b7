// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDateFormatter.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "list/PredicateEquality.h"
#include "list/ui/ZRFilterButton.h"
#include "list/ui/ZRFilterViewController.h"
#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DatePredicates.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace
{

// Fills the menus of the filter buttons, pairing titles with a Predicate that travels as the
// item's data. The setup methods share one course: beginMenu empties the menu and adds the "All"
// item, the method adds its own items, and finishMenu selects the first one. Dates come from the
// clock and calendar, records and the payment date setting from the managed object context.
// Without that context, or when a fetch throws, the menus are still built, with fewer items or
// with the setting taken as false.
QVariant item(const Predicate &predicate)
{
    return QVariant::fromValue(predicate);
}

// Goes through the overload above, so the data has exactly the type Predicate, which predicate()
// and selectFilter() test for before they use an item.
QVariant item(const QString &format, const QList<PredicateArgument> &arguments = {})
{
    return item(Predicate::fromFormat(format, arguments));
}

} // namespace

ZqCalendar ZRFilterViewController::calendar() const
{
    return m_calendar ? *m_calendar : ZqCalendar::current();
}

// Reads the flag that the month, quarter and year predicates are built with. No context, no
// settings record and a failed read all count as false, so the period menu never fails because of
// it.
bool ZRFilterViewController::paymentDateSignificant() const
{
    if (!m_moc)
        return false;
    FetchRequest request;
    request.entityName = QString::fromLatin1(SettingsSchema::entityName);
    request.includesSubentities = false;
    request.fetchLimit = 1;
    try {
        const QList<ManagedObject *> records = m_moc->fetch(request);
        return !records.isEmpty() && SettingsSchema(records.constFirst()).sPaymentDateSignificant();
    } catch (const std::exception &error) {
        zqLogWarning(u"#filter Cannot read the shared settings: "_s + QString::fromUtf8(error.what()));
        return false;
    }
}

// Returns false when there is no button. The caller must then stop, since finishMenu() uses the
// button unchecked.
bool ZRFilterViewController::beginMenu(ZRFilterButton *button, const QString &captionKey)
{
    if (!button)
        return false;
    button->clearMenu();
    // The invalid QVariant marks "no filter": predicate() skips it and selectFilter() never
    // matches it.
    button->addItemWithTitle(zqLocalized(captionKey), QVariant());
    button->addItemWithSeparator();
    return true;
}

void ZRFilterViewController::finishMenu(ZRFilterButton *button)
{
    // The first action is the "All" item that beginMenu() added, so a rebuilt menu starts without
    // a filter.
    const QList<QAction *> items = button->filterMenu()->actions();
    button->setValueWith(items.isEmpty() ? nullptr : items.constFirst());
}

void ZRFilterViewController::setupPeriodMenu()
{
    ZRFilterButton *button = m_buttonPeriod;
    if (!beginMenu(button, u"Period"_s))
        return;
    // Read once, so that all items refer to the same moment even if midnight passes meanwhile. The
    // bounds are fixed here: "Today" keeps meaning this day until the menu is built again.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    const ZqCalendar cal = calendar();
    const QDate today = cal.localDate(now);
    const auto dayStart = [&cal](QDate day) { return cal.startOfDay(day); };

    // The start is included and the end is not, so a document dated exactly at midnight belongs to
    // one day only. The end is the start of the next day rather than 24 hours later, which stays
    // right on days when the clocks change.
    button->addItemWithTitle(
        zqLocalized(u"Today"_s),
        item(u"date >= %@ AND date < %@"_s, {dayStart(today), dayStart(today.addDays(1))}));
    button->addItemWithTitle(
        zqLocalized(u"Yesterday"_s),
        item(u"date >= %@ AND date < %@"_s, {dayStart(today.addDays(-1)), dayStart(today)}));
    button->addItemWithSeparator();
    // These ranges have no upper bound, so later dates match as well. On 31 March, "30 days"
    // starts at the beginning of 1 March.
    button->addItemWithTitle(zqLocalized(u"30 days"_s),
                             item(u"date >= %@"_s, {dayStart(today.addDays(-30))}));
    button->addItemWithTitle(zqLocalized(u"90 days"_s),
                             item(u"date >= %@"_s, {dayStart(today.addDays(-90))}));
    // On 29 February the year before has no such day, and addYears() gives 28 February.
    button->addItemWithTitle(zqLocalized(u"12 months"_s),
                             item(u"date >= %@"_s, {dayStart(today.addYears(-1))}));

    // First single months, then quarters, each group with its own separator.
    addPeriodItems(button, now, 1);
    addPeriodItems(button, now, 3);

    button->addItemWithSeparator();
    // Kept in a variable because each call fetches from the store. The loop gives the current year
    // and the two before it: in 2024 these are 2024, 2023 and 2022.
    const bool paymentDate = paymentDateSignificant();
    for (int year = today.year(); year > today.year() - 3; --year)
        button->addItemWithTitle(QString::number(year), item(zqPredicateWithYear(year, paymentDate, cal)));
    finishMenu(button);
}

// Adds the period that holds the date and the three before it. For 15 May 2024 and 3 months, the
// steps are 15 May, 15 February, 15 November 2023 and 15 August 2023, which fall into the second
// and first quarter of 2024 and the fourth and third of 2023.
void ZRFilterViewController::addPeriodItems(ZRFilterButton *button, const QDateTime &date, int months)
{
    button->addItemWithSeparator();
    const bool paymentDate = paymentDateSignificant();
    const ZqCalendar cal = calendar();
    // Moved into the calendar's time zone first, because around midnight at a month's end the same
    // moment can lie in another month elsewhere.
    QDateTime day = date.toTimeZone(cal.timeZone());
    for (int step = 0; step < 4; ++step) {
        button->addItemWithTitle(periodTitle(day, months),
                                 item(zqPredicateForDate(day, months, paymentDate, cal)));
        // addMonths() shortens the day where a month lacks it, so no month is skipped: 31 May
        // leads to 30 April, 30 March and then the end of February.
        const QDateTime before = day.addMonths(-months);
        if (before.isValid())
            day = before;
    }
}

QString ZRFilterViewController::periodTitle(const QDateTime &date, int months) const
{
    const auto names = zqPeriodNames().find(months);
    // An unknown period length gives an empty title. The test for less than 1 also protects the
    // division below.
    if (names == zqPeriodNames().end() || months < 1)
        return {};
    const QDate day = calendar().localDate(date);
    // Counts periods from 0 within the year: October gives (10 - 1) / 3 = 3, the fourth quarter,
    // and with single months 9, the tenth name.
    const qsizetype index = (day.month() - 1) / months;
    if (index < 0 || index >= names->second.size())
        return {};
    return names->second.at(index) + u' ' + QString::number(day.year());
}

void ZRFilterViewController::setupRecordMenu(
    ZRFilterButton *button,
    const QString &captionKey,
    const QString &entityName,
    const std::function<Predicate(const QString &uid)> &itemPredicate)
{
    if (!beginMenu(button, captionKey))
        return;
    // Without a context the menu holds just the "All" item and its separator.
    if (m_moc) {
        FetchRequest request;
        request.entityName = entityName;
        request.predicate = Predicate::fromFormat(u"(deleted_ <> TRUE)"_s);
        request.sortDescriptors = {{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}};
        QList<ManagedObject *> records;
        // A failed fetch leaves the list empty and is only logged; finishMenu() still runs, so the
        // button has a valid choice.
        try {
            records = m_moc->fetch(request);
        } catch (const std::exception &error) {
            zqLogError(u"#filter Cannot fetch "_s + entityName + u": "_s + QString::fromUtf8(error.what()));
        }
        for (ManagedObject *object : std::as_const(records)) {
            const BaseSchema record(object);
            // The predicate is built from the uid, so a record without one cannot be filtered by.
            if (record.uid().isEmpty())
                continue;
            button->addItemWithTitle(record.title(), item(itemPredicate(record.uid())));
        }
    }
    finishMenu(button);
}

// A document's category field holds the uid and not the title, so two categories of the same title
// remain separate filters.
void ZRFilterViewController::setupCategoryMenu()
{
    setupRecordMenu(m_buttonCategory,
                    u"Category"_s,
                    QString::fromLatin1(CategorySchema::entityName),
                    [](const QString &uid) { return Predicate::fromFormat(u"category == %@"_s, {uid}); });
}

void ZRFilterViewController::setupContactMenu()
{
    setupRecordMenu(m_buttonContact,
                    u"Contact"_s,
                    QString::fromLatin1(ContactSchema::entityName),
                    [](const QString &uid) { return Predicate::fromFormat(u"contact == %@"_s, {uid}); });
}

void ZRFilterViewController::setupTagMenu()
{
    setupRecordMenu(m_buttonTag, u"Tag"_s, QString::fromLatin1(TagSchema::entityName), zqTagContains);
}

void ZRFilterViewController::setupFeaturesMenu()
{
    ZRFilterButton *button = m_buttonAmount;
    if (!beginMenu(button, u"Features"_s))
        return;
    // Pairs of a caption key and a predicate format. The credit, debit and payment items also ask
    // for no doctype, so entries with a doctype match none of them. The button holds one choice at
    // a time, so items of different groups cannot be combined.
    const std::initializer_list<std::initializer_list<std::pair<const char16_t *, const char16_t *>>> groups{
        {{u"filter.documents", u"doctype <> nil"}, {u"filter.dorvane", u"doctype == nil"}},
        {{u"filter.credit", u"credit == TRUE AND doctype == nil"},
         {u"filter.debit", u"credit <> TRUE AND doctype == nil"}},
        {{u"Starred", u"star == TRUE"}, {u"Not Starred", u"star <> TRUE"}},
        {{u"Paid", u"(paymentDate <> nil AND doctype == nil)"},
         {u"Not Paid/filter", u"(paymentDate == nil AND doctype == nil)"}},
        {{u"Confirmed", u"confirmed == TRUE"}, {u"Not Confirmed", u"confirmed <> TRUE"}},
    };
    // beginMenu() has already put a separator after the "All" item, so the first group adds none.
    bool first = true;
    for (const auto &group : groups) {
        if (!first)
            button->addItemWithSeparator();
        first = false;
        for (const auto &[key, format] : group)
            button->addItemWithTitle(zqLocalized(QString::fromUtf16(key)), item(QString::fromUtf16(format)));
    }
    finishMenu(button);
}
