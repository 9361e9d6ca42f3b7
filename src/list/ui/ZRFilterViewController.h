// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqCalendar.h"
#include "foundation/ZqNotificationObserver.h"
#include "foundation/ui/ZqViewController.h"
#include "list/ZRFilterNode.h"
#include "list/ui/ZRFilterButton.h"
#include "list/ui/ZRFilterView.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

// The filter bar above the document list: five pop-up buttons (period, features, contact, category, tag)
// whose chosen items AND into one filter predicate. A different node (the represented object, a
// ZRFilterNode) rebuilds every menu and resets every button to "All" without announcing it; choosing an
// item announces zq_didChangeSearchString. While a node is shown, zq_shouldSelectFilter with a Predicate
// in its user info under `predicateKey` chooses every item that carries an equal predicate; posted
// predicates are only compared, never applied themselves. Main thread.
class ZRFilterViewController : public ZqViewController
{
    Q_OBJECT

public:
    static const QString predicateKey;

    explicit ZRFilterViewController(QObject *parent = nullptr);
    ~ZRFilterViewController() override;

    ZRFilterView *filterView() const { return m_filterView; }

    ZRFilterButton *buttonPeriod() const { return m_buttonPeriod; }

    ZRFilterButton *buttonCategory() const { return m_buttonCategory; }

    ZRFilterButton *buttonContact() const { return m_buttonContact; }

    ZRFilterButton *buttonTag() const { return m_buttonTag; }

    ZRFilterButton *buttonAmount() const { return m_buttonAmount; }

    // The connected buttons in the order of the predicate: period, amount, contact, category, tag.
    QList<ZRFilterButton *> buttons() const;

    // The AND of the chosen predicates in button order, also of one alone; none when nothing is chosen.
    std::optional<Predicate> predicate() const;

    // The library's main context the category, contact and tag menus are read from, and its settings.
    void setManagedObjectContext(ManagedObjectContext *moc) { m_moc = moc; }

    // The clock and calendar of the period menu; the current time and calendar unless set.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void setCalendar(std::optional<ZqCalendar> calendar) { m_calendar = std::move(calendar); }

    void selectFilter(const Predicate &predicate);

    void setupPeriodMenu();
    void setupCategoryMenu();
    void setupContactMenu();
    void setupTagMenu();
    void setupFeaturesMenu();
    void addPeriodItems(ZRFilterButton *button, const QDateTime &date, int months);
    QString periodTitle(const QDateTime &date, int months) const;

protected:
    QWidget *loadView() override;
    void addRepresentedObjectObservers() override;
    void removeRepresentedObjectObservers() override;

private:
    ZqCalendar calendar() const;
    bool paymentDateSignificant() const;
    // Starts the menu: empties it and adds the "All" item of the caption and a separator.
    bool beginMenu(ZRFilterButton *button, const QString &captionKey);
    void finishMenu(ZRFilterButton *button);
    void setupRecordMenu(ZRFilterButton *button,
                         const QString &captionKey,
                         const QString &entityName,
                         const std::function<Predicate(const QString &uid)> &itemPredicate);

    QPointer<ZRFilterView> m_filterView;
    QPointer<ZRFilterButton> m_buttonPeriod;
    QPointer<ZRFilterButton> m_buttonCategory;
    QPointer<ZRFilterButton> m_buttonContact;
    QPointer<ZRFilterButton> m_buttonTag;
    QPointer<ZRFilterButton> m_buttonAmount;
    ZqNotificationObserver m_notificationObservers;
    QPointer<ManagedObjectContext> m_moc;
    std::function<QDateTime()> m_clock;
    std::optional<ZqCalendar> m_calendar;
};
