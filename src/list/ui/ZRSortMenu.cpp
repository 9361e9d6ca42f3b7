// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRSortMenu.h"

#include "foundation/ZqActionNames.h"
#include "foundation/ZqLocalizedString.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace
{

// Two constant tables drive the menu: each row pairs an action name with a title key, and one
// helper turns a row into an entry. Row order is menu order. Entries leave here unchecked and
// unconnected.
struct SortItem {
    QLatin1StringView action;
    const char16_t *titleKey;
};

constexpr SortItem fieldItems[] = {
    {ZqAction::doSortByDate, u"Date"},
    {ZqAction::doSortByPaymentDate, u"Payment Date"},
    {ZqAction::doSortByGross, u"Amount"},
    {ZqAction::doSortByCurrency, u"Currency"},
    {ZqAction::doSortByProvider, u"Contact"},
    {ZqAction::doSortByCategory, u"Category"},
    {ZqAction::doSortByUpdated, u"Last Modified"},
};

constexpr SortItem directionItems[] = {
    {ZqAction::doSortAscending, u"Ascending"},
    {ZqAction::doSortDescending, u"Descending"},
};

void addItem(QMenu *menu, const SortItem &entry)
{
    QAction *item = menu->addAction(zqLocalized(QString::fromUtf16(entry.titleKey)));
    // The object name is the untranslated action name, so an entry can be found whatever language
    // its title is shown in.
    item->setObjectName(entry.action);
    item->setCheckable(true);
}

} // namespace

void zrAddSortItems(QMenu *menu)
{
    for (const SortItem &entry : fieldItems)
        addItem(menu, entry);
    menu->addSeparator();
    for (const SortItem &entry : directionItems)
        addItem(menu, entry);
}
