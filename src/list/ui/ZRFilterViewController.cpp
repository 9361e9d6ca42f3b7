// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRFilterViewController.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"
#include "list/PredicateEquality.h"
#include "list/ui/ZRFilterButton.h"
#include "list/ui/ZRFilterView.h"
#include "platform/store/ManagedObjectContext.h"

#include <QMenu>

using namespace Qt::StringLiterals;

// Builds the row of filter buttons and turns the items chosen in them into one predicate. loadView
// creates the buttons, addRepresentedObjectObservers fills their menus for the shown node and
// starts listening for zq_shouldSelectFilter, and removeRepresentedObjectObservers undoes both.
// The choice lives in the buttons themselves, as their represented objects, so predicate() keeps
// no state of its own and reads them afresh on each call.
const QString ZRFilterViewController::predicateKey = u"predicate"_s;

ZRFilterViewController::ZRFilterViewController(QObject *parent)
    : ZqViewController(parent)
    , m_notificationObservers(u"filter"_s)
{
}

ZRFilterViewController::~ZRFilterViewController()
{
    // Runs here, while the members and this class's overrides still exist; from the base
    // destructor a virtual call would no longer reach them.
    runTeardownOnce();
}

QWidget *ZRFilterViewController::loadView()
{
    m_filterView = new ZRFilterView;
    m_filterView->setObjectName(u"filterView"_s);
    const auto makeButton = [this](const QString &name, const QString &captionKey) {
        // The view is the parent and so owns the button; the QPointer members turn null when it
        // goes.
        auto *button = new ZRFilterButton(m_filterView);
        button->setObjectName(name);
        button->setText(zqLocalized(captionKey) + u" \u25be"_s);
        return button;
    };
    m_buttonPeriod = makeButton(u"buttonPeriod"_s, u"Period"_s);
    m_buttonCategory = makeButton(u"buttonCategory"_s, u"Category"_s);
    m_buttonContact = makeButton(u"buttonContact"_s, u"Contact"_s);
    m_buttonTag = makeButton(u"buttonTag"_s, u"Tag"_s);
    // The amount button is the one captioned "Features" and filled by setupFeaturesMenu().
    m_buttonAmount = makeButton(u"buttonAmount"_s, u"Features"_s);
    m_filterView->updateLayout();
    return m_filterView;
}

QList<ZRFilterButton *> ZRFilterViewController::buttons() const
{
    QList<ZRFilterButton *> result;
    // This order, not the one of creation, decides the order of the AND. Buttons that do not exist
    // are left out, so callers need no null check and get an empty list before loadView() has run.
    for (ZRFilterButton *button : {m_buttonPeriod.data(),
                                   m_buttonAmount.data(),
                                   m_buttonContact.data(),
                                   m_buttonCategory.data(),
                                   m_buttonTag.data()})
        if (button)
            result.append(button);
    return result;
}

std::optional<Predicate> ZRFilterViewController::predicate() const
{
    QList<Predicate> predicates;
    // The "All" item carries an invalid QVariant, so a button resting on it adds nothing. With
    // "Today" and one tag chosen and the rest on "All", two predicates are joined.
    for (ZRFilterButton *button : buttons())
        if (button->representedObject().metaType() == QMetaType::fromType<Predicate>())
            predicates.append(button->representedObject().value<Predicate>());
    if (predicates.isEmpty())
        return std::nullopt;
    return Predicate::andPredicate(predicates);
}

void ZRFilterViewController::addRepresentedObjectObservers()
{
    // The result is dropped: the call is here so that the buttons exist before they are read
    // below.
    view();
    if (buttons().size() < 2)
        zqLogError(u"Assertion failed: Filter buttons not yet connected"_s);

    const QVariant object = representedObject();
    const ZRFilterNode node = object.value<ZRFilterNode>();
    // Hides the button of the node's own kind and shows it again for other kinds: a category node
    // hides Category and leaves the other four.
    const auto show = [&node](ZRFilterButton *button, ZRFilterNode::Kind hiddenFor) {
        if (button)
            button->setHidden(node.kind == hiddenFor);
    };
    show(m_buttonPeriod, ZRFilterNode::Kind::period);
    show(m_buttonCategory, ZRFilterNode::Kind::category);
    show(m_buttonContact, ZRFilterNode::Kind::contact);
    show(m_buttonTag, ZRFilterNode::Kind::tag);
    if (m_buttonAmount)
        m_buttonAmount->setHidden(false);

    if (object.isValid()) {
        setupPeriodMenu();
        setupCategoryMenu();
        setupContactMenu();
        setupTagMenu();
        setupFeaturesMenu();
    }
    // Comes after the hiding and the menus, because hidden buttons take no room in the row.
    if (m_filterView)
        m_filterView->updateLayout();

    // The handler is given to the main queue and must not keep the controller alive or use it once
    // it is gone, hence the weak pointer and the check.
    QPointer<ZRFilterViewController> weakSelf(this);
    m_notificationObservers.addObserver(zq_shouldSelectFilter,
                                        &ZqOperationQueue::mainQueue(),
                                        [weakSelf](const ZqNotification &note) {
                                            if (!weakSelf)
                                                return;
                                            const QVariant value = note.userInfo.value(predicateKey);
                                            if (value.metaType() == QMetaType::fromType<Predicate>())
                                                weakSelf->selectFilter(value.value<Predicate>());
                                        });
}

void ZRFilterViewController::removeRepresentedObjectObservers()
{
    for (ZRFilterButton *button : buttons()) {
        button->clearMenu();
        // predicate() reads the represented object and not the menu, so it is reset as well.
        button->setRepresentedObject(QVariant());
    }
    m_notificationObservers.removeObservers();
}

void ZRFilterViewController::selectFilter(const Predicate &predicate)
{
    // Searches every button, hidden ones too, and does not stop at a match, so equal items in
    // several menus are all chosen. A predicate that no item carries changes nothing.
    for (ZRFilterButton *button : buttons()) {
        for (QAction *item : button->filterMenu()->actions()) {
            const QVariant value = item->data();
            if (value.metaType() == QMetaType::fromType<Predicate>()
                && zqPredicatesEqual(value.value<Predicate>(), predicate))
                button->doSetValue(item);
        }
    }
}
